#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Prompter.h"

namespace rimo::cli {

// Exit statuses of the command-line contract.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// The prompter of `rimo`: the command's own confirmation (the first question
// of a command that starts with one) counts as given, every further question
// is answered No unless --yes was given. In the text form each message is
// printed the moment it is shown.
class CliPrompter : public ScriptedPrompter {
public:
    CliPrompter(bool yesToAll, bool json, bool startsWithConfirmation = true)
        : ScriptedPrompter(startsWithConfirmation ? std::deque<bool>{true} : std::deque<bool>{}, yesToAll), echo_(!json)
    {
    }

    void message(MsgKind kind, const std::string& title, const std::string& text) override;
    bool ask(MsgKind kind, const std::string& title, const std::string& text) override;

private:
    bool echo_;
};

// Collects a command's result and prints it: Japanese text for people, or
// with --json one object {"ok", "messages", ...data}.
class Output {
public:
    explicit Output(bool json) : json_(json) {}

    nlohmann::json& data() { return data_; }
    // A line for people (text form only), printed at once, with every
    // control character (from a name or a note) as a visible escape.
    void addLine(const std::string& line);
    // A row of a list for people: the fields separated by tabs, every
    // control character inside a field (a tab too) printed as an escape.
    void addRow(const std::vector<std::string>& fields);
    // Prints everything and returns the exit status.
    int finish(bool ok, const ScriptedPrompter& prompter);

private:
    bool json_;
    nlohmann::json data_ = nlohmann::json::object();
};

} // namespace rimo::cli
