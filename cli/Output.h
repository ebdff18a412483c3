#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "core/Prompter.h"

namespace rimo::cli {

// Exit statuses of the command-line contract.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// The prompter of `rimo`: the command's own confirmation counts as given,
// every further question is answered No unless --yes was given.
class CliPrompter : public ScriptedPrompter {
public:
    explicit CliPrompter(bool yesToAll) : ScriptedPrompter({true}, yesToAll) {}
};

// Collects a command's result and prints it: Japanese text for people, or
// with --json one object {"ok", "messages", ...data}.
class Output {
public:
    explicit Output(bool json) : json_(json) {}

    nlohmann::json& data() { return data_; }
    // Lines printed after the messages in the text form.
    void addLine(const std::string& line) { lines_.push_back(line); }
    // Prints everything and returns the exit status.
    int finish(bool ok, const ScriptedPrompter& prompter);

private:
    bool json_;
    nlohmann::json data_ = nlohmann::json::object();
    std::vector<std::string> lines_;
};

} // namespace rimo::cli
