#include "cli/Output.h"

#include <iostream>

namespace rimo::cli {
namespace {

std::string oneLine(std::string text)
{
    for (size_t pos; (pos = text.find("\r\n")) != std::string::npos;) text.replace(pos, 2, "\n");
    return text;
}

void print(const PromptRecord& r)
{
    const bool problem = (r.kind == MsgKind::Warning || r.kind == MsgKind::Error) && !r.answer;
    std::ostream& os = problem ? std::cerr : std::cout;
    os << "[" << r.title << "] " << oneLine(r.text);
    if (r.answer) os << " → " << (*r.answer ? "はい" : "いいえ");
    os << std::endl;
}

} // namespace

void CliPrompter::message(MsgKind kind, const std::string& title, const std::string& text)
{
    ScriptedPrompter::message(kind, title, text);
    if (echo_) print(records().back());
}

bool CliPrompter::ask(MsgKind kind, const std::string& title, const std::string& text)
{
    const bool yes = ScriptedPrompter::ask(kind, title, text);
    if (echo_) print(records().back());
    return yes;
}

void Output::addLine(const std::string& line)
{
    if (!json_) std::cout << line << std::endl;
}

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
    }
    return ok ? kExitOk : kExitRefused;
}

} // namespace rimo::cli
