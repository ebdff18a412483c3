#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/Output.h"
#include "core/Date.h"
#include "db/Database.h"

namespace rimo::cli {

// What every command gets: the global options and a way to connect.
struct Context {
    std::string dsn; // --dsn, or else the settings file's SOURCE
    bool json = false;
    bool yes = false;
    std::string user; // --user: whom the writes are made for (checked against the user master)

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

// A number option: decimal digits only, from 0 (or `min`) to `max`. A sign,
// blanks, hexadecimal ("0x10"), a leading zero (read as octal otherwise) or
// a value out of range is refused. decimalNumber gives the value or nullopt (also
// used for the items of a list); numberValidator checks an option as it is
// parsed, before CLI11's own conversion could read "0x10" as 16.
inline constexpr long long kMaxOptionNumber = 2147483647; // every number column is an integer
std::optional<long long> decimalNumber(const std::string& text, long long max = kMaxOptionNumber);
CLI::Validator numberValidator(long long max = kMaxOptionNumber, long long min = 0);
// Gives every integer option of `app` and of its subcommands the number
// check, unless it has one of its own (another `max`). Run once after every
// command has been added, so that no integer option is left without it.
void requireDecimalNumbers(CLI::App& app);

// After a plan from `start` on: when no day from there on is closed, tells
// that the plan also uses Sundays and holidays and how to close them.
void tellWhenNoDayIsClosed(db::Database& db, Prompter& prompter, const std::string& title, Date start);

// Each area registers its subcommands; the callback it stores runs the
// command and returns the exit status.
using Runner = std::function<int()>;
void addSetupCommand(CLI::App& app, Context& ctx, Runner& run);
void addMastersCommand(CLI::App& app, Context& ctx, Runner& run);
void addPlanAutoCommand(CLI::App& app, Context& ctx, Runner& run);
void addScheduleShowCommand(CLI::App& app, Context& ctx, Runner& run);
void addRecordCommand(CLI::App& app, Context& ctx, Runner& run);
void addHistoryCommand(CLI::App& app, Context& ctx, Runner& run);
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
void addLotsCommand(CLI::App& app, Context& ctx, Runner& run);
void addExportCommands(CLI::App& app, Context& ctx, Runner& run);
void addReportCommands(CLI::App& app, Context& ctx, Runner& run);
void addClinicCommand(CLI::App& app, Context& ctx, Runner& run);

// The command group `name` (such as "plan"), created on first use, so that
// several areas can add their subcommands to it.
CLI::App& commandGroup(CLI::App& app, const std::string& name, const std::string& description);

} // namespace rimo::cli
