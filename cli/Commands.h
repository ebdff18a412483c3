#pragma once
#include <functional>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/Output.h"
#include "core/Date.h"
#include "db/Database.h"

namespace rimo::cli {

// What every command gets: the global options and a way to connect.
struct Context {
    std::string dsn;  // --dsn, or else the settings file's SOURCE
    bool json = false;
    bool yes = false;

    // The data source to use; empty when none is configured.
    std::string dataSource() const;
    // Connects and checks the database's schema version, reporting a failure
    // or another version through the prompter; null then. (setup, backup and
    // restore connect on their own: they must work on any version.)
    std::unique_ptr<db::Database> connect(Prompter& prompter) const;
};

// The system user running rimo, for the log.
std::string systemUser();

// A date option: yyyy-mm-dd between 1900 and 2099. optionDate throws a usage
// error for anything else; dateValidator checks an option as it is parsed.
Date optionDate(const std::string& text, const char* option);
CLI::Validator dateValidator();

// Each area registers its subcommands; the callback it stores runs the
// command and returns the exit status.
using Runner = std::function<int()>;
void addSetupCommand(CLI::App& app, Context& ctx, Runner& run);
void addPlanAutoCommand(CLI::App& app, Context& ctx, Runner& run);
void addScheduleShowCommand(CLI::App& app, Context& ctx, Runner& run);
void addRecordCommand(CLI::App& app, Context& ctx, Runner& run);
void addHolidaysCommand(CLI::App& app, Context& ctx, Runner& run);
void addCalendarCommand(CLI::App& app, Context& ctx, Runner& run);
void addPatientCommand(CLI::App& app, Context& ctx, Runner& run);
void addDayCommand(CLI::App& app, Context& ctx, Runner& run);
void addSchedulesCommand(CLI::App& app, Context& ctx, Runner& run);
void addBackupCommands(CLI::App& app, Context& ctx, Runner& run);
void addPostponeCommand(CLI::App& app, Context& ctx, Runner& run);
void addPrintCommands(CLI::App& app, Context& ctx, Runner& run);
void addPlanCustomCommand(CLI::App& app, Context& ctx, Runner& run);
void addPlanSingleCommand(CLI::App& app, Context& ctx, Runner& run);

// The command group `name` (such as "plan"), created on first use, so that
// several areas can add their subcommands to it.
CLI::App& commandGroup(CLI::App& app, const std::string& name, const std::string& description);

} // namespace rimo::cli
