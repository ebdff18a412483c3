#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace rimo {

// The icon a message or question carries.
enum class MsgKind { Warning, Information, Error, Confirmation };

const char* kindName(MsgKind kind); // "warning", "information", "error", "confirmation"

// How window-free logic speaks to the user: a message with an OK button, and
// a Yes/No question. Screens show message boxes; tests and the command-line
// tool answer from a script.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void message(MsgKind kind, const std::string& title, const std::string& text) = 0;
    // True for Yes.
    virtual bool ask(MsgKind kind, const std::string& title, const std::string& text) = 0;
};

// One thing said to the user, as a scripted prompter records it.
struct PromptRecord {
    MsgKind kind;
    std::string title;
    std::string text;
    std::optional<bool> answer; // set on questions only
};

// Answers questions from a queue of answers; once the queue is empty, every
// further question gets `fallback`. Records everything it was shown.
class ScriptedPrompter : public Prompter {
public:
    explicit ScriptedPrompter(std::deque<bool> answers = {}, bool fallback = false)
        : answers_(std::move(answers)), fallback_(fallback)
    {
    }

    void message(MsgKind kind, const std::string& title, const std::string& text) override;
    bool ask(MsgKind kind, const std::string& title, const std::string& text) override;

    void queueAnswer(bool yes) { answers_.push_back(yes); }
    void setFallback(bool yes) { fallback_ = yes; }
    const std::vector<PromptRecord>& records() const { return records_; }
    void clear() { records_.clear(); }
    // The text of the last record, or empty.
    std::string lastText() const { return records_.empty() ? std::string() : records_.back().text; }
    bool saw(const std::string& text) const;

private:
    std::deque<bool> answers_;
    bool fallback_;
    std::vector<PromptRecord> records_;
};

} // namespace rimo
