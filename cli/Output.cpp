#include "cli/Output.h"

#include <iostream>

namespace rimo::cli {
namespace {

std::string oneLine(std::string text)
{
    for (size_t pos; (pos = text.find("\r\n")) != std::string::npos;) text.replace(pos, 2, "\n");
    return text;
}

} // namespace

int Output::finish(bool ok, const ScriptedPrompter& prompter)
{
    if (json_) {
        nlohmann::json out = nlohmann::json::object();
        out["ok"] = ok;
        nlohmann::json messages = nlohmann::json::array();
        for (const auto& r : prompter.records()) {
            nlohmann::json m = {{"kind", kindName(r.kind == MsgKind::Confirmation ? MsgKind::Information : r.kind)},
                                {"title", r.title},
                                {"text", oneLine(r.text)}};
            if (r.answer) m["answer"] = *r.answer ? "yes" : "no";
            messages.push_back(std::move(m));
        }
        out["messages"] = std::move(messages);
        for (auto it = data_.begin(); it != data_.end(); ++it) out[it.key()] = it.value();
        std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
    } else {
        for (const auto& r : prompter.records()) {
            std::ostream& os = (r.kind == MsgKind::Warning || r.kind == MsgKind::Error) && !r.answer ? std::cerr : std::cout;
            os << "[" << r.title << "] " << oneLine(r.text);
            if (r.answer) os << " → " << (*r.answer ? "はい" : "いいえ");
            os << "\n";
        }
        for (const auto& line : lines_) std::cout << line << "\n";
        std::cout.flush();
    }
    return ok ? kExitOk : kExitRefused;
}

} // namespace rimo::cli
