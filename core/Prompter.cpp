/*
 * Names the message kinds and implements the scripted prompter, which records every message and
 * question and answers questions from its queue.
 */
#include "core/Prompter.h"

namespace rimo {

const char* kindName(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Warning: return "warning";
    case MsgKind::Information: return "information";
    case MsgKind::Error: return "error";
    case MsgKind::Confirmation: return "confirmation";
    }
    // Reached only by a value outside the enum's four cases.
    return "information";
}

void ScriptedPrompter::message(MsgKind kind, const std::string& title, const std::string& text)
{
    records_.push_back({kind, title, text, std::nullopt});
}

bool ScriptedPrompter::ask(MsgKind kind, const std::string& title, const std::string& text)
{
    // fallback_ is read at each question, so setFallback affects only questions asked after it.
    bool yes = fallback_;
    if (!answers_.empty()) {
        yes = answers_.front();
        answers_.pop_front();
    }
    records_.push_back({kind, title, text, yes});
    return yes;
}

bool ScriptedPrompter::saw(const std::string& text) const
{
    for (const auto& r : records_)
        if (r.text == text) return true;
    return false;
}

} // namespace rimo
