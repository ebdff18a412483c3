#include "cli/Output.h"

#include <iostream>

#include "core/Text.h"

namespace rimo::cli {
namespace {

std::string oneLine(std::string text)
{
    for (size_t pos; (pos = text.find("\r\n")) != std::string::npos;) text.replace(pos, 2, "\n");
    return text;
}

// A message as the terminal shows it: its line breaks kept, any other
// control character (from a name or a note quoted in it) as an escape.
std::string shown(const std::string& text)
{
    return escapeControlCharacters(oneLine(text), "\n");
}

// The JSON library writes U+0000 to U+001F as escapes but DEL and the C1
// controls (U+0080 to U+009F) raw; written as \u escapes they read back the
// same and reach no terminal as controls. Outside strings JSON has only
// ASCII signs, so every such character is inside a string.
std::string escapeRemainingControls(const std::string& json)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
        const auto c = static_cast<unsigned char>(json[i]);
        const auto next = i + 1 < json.size() ? static_cast<unsigned char>(json[i + 1]) : 0;
        if (c == 0x7F) {
            out += "\\u007f";
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            out += {'\\', 'u', '0', '0', hex[next >> 4], hex[next & 0xF]};
            ++i;
        } else {
            out += char(c);
        }
    }
    return out;
}

void print(const PromptRecord& r)
{
    const bool problem = (r.kind == MsgKind::Warning || r.kind == MsgKind::Error) && !r.answer;
    std::ostream& os = problem ? std::cerr : std::cout;
    os << "[" << shown(r.title) << "] " << shown(r.text);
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
    if (!json_) std::cout << escapeControlCharacters(line) << std::endl;
}

void Output::addRow(const std::vector<std::string>& fields)
{
    if (json_) return;
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + escapeControlCharacters(fields[i]);
    std::cout << line << std::endl;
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
        std::cout << escapeRemainingControls(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
                  << std::endl;
    }
    return ok ? kExitOk : kExitRefused;
}

} // namespace rimo::cli
