#pragma once
#include <functional>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/Output.h"
#include "db/Database.h"

namespace rimo::cli {

// What every command gets: the global options and a way to connect.
struct Context {
    std::string dsn;  // --dsn, or else the settings file's SOURCE
    bool json = false;
    bool yes = false;

    // The data source to use; empty when none is configured.
    std::string dataSource() const;
    // Connects, reporting a failure through the prompter; null on failure.
    std::unique_ptr<db::Database> connect(Prompter& prompter) const;
};

// Each area registers its subcommands; the callback it stores runs the
// command and returns the exit status.
using Runner = std::function<int()>;
void addSetupCommand(CLI::App& app, Context& ctx, Runner& run);
void addRecordCommand(CLI::App& app, Context& ctx, Runner& run);
void addHolidaysCommand(CLI::App& app, Context& ctx, Runner& run);
void addCalendarCommand(CLI::App& app, Context& ctx, Runner& run);

} // namespace rimo::cli
