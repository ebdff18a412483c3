#pragma once
#include <string>

#include <CLI/CLI.hpp>

namespace rimo::cli {

// A command-line error in Japanese: what was wrong with the command line.
std::string usageText(const CLI::ParseError& e);

// Japanese headings and help texts for the help screens of `app` and all
// its commands (call after every command was added).
void japaneseHelp(CLI::App& app);

} // namespace rimo::cli
