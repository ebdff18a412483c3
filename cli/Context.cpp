/*
 * Checks command-line dates and numbers, and opens the database connection that every command's
 * run step uses. optionDate and dateValidator share one test, inRange: the text must parse and the
 * date must be storable. numberValidator is built on decimalNumber. requireDecimalNumbers walks
 * the whole command tree and adds that validator to each integer option that does not already
 * carry one, found by the name kNumberCheck. Context::connect picks the data source, opens the
 * database, checks the schema version, checks the --user ID and sets the audit user; any failure
 * is reported through the prompter and gives a null pointer.
 */
#include "cli/Commands.h"

#include <pwd.h>
#include <unistd.h>

#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "db/Failure.h"
#include "db/SchemaVersion.h"
#include "schedule/ClosedDays.h"

namespace rimo::cli {

namespace {

// Message for every rejected date, used by both optionDate and dateValidator; the check itself is
// isStorableDate, so the range quoted here is only what users are told.
const char* const kDateRule = "日付は 1900-01-01 から 2099-12-31 の yyyy-mm-dd で指定してください";
// Name given to every validator from numberValidator; requireDecimalNumbers looks for this name to
// tell whether an option already has a number check.
const char* const kNumberCheck = "DECIMAL";

// A failed parse gives an empty optional, which is false before isStorableDate is ever called.
bool inRange(const std::optional<Date>& d)
{
    return d && isStorableDate(*d);
}

} // namespace

// For dates read in a subcommand callback: throwing CLI::ValidationError with the option name (for
// example "--from") makes CLI11 report it like any other usage error.
Date optionDate(const std::string& text, const char* option)
{
    const auto d = Date::parse(text);
    if (!inRange(d)) throw CLI::ValidationError(option, kDateRule);
    return *d;
}

CLI::Validator dateValidator()
{
    return CLI::Validator(
        [](std::string& s) {
            // CLI11 treats an empty string as success and any other string as the error message;
            // the rejected text has its control characters escaped before it is echoed back.
            return inRange(Date::parse(s)) ? std::string() : std::string(kDateRule) + ": " + escapeControlCharacters(s);
        },
        "YYYY-MM-DD");
}

std::string systemUser()
{
    // Name of the effective user from the password database; with no entry, the numeric uid as
    // text, for example "1000".
    if (const passwd* pw = getpwuid(geteuid())) return pw->pw_name;
    return std::to_string(geteuid());
}

std::optional<long long> decimalNumber(const std::string& text, long long max)
{
    // Only bare decimal digits pass: no sign, spaces or leading zeros, so "+5", " 5" and "007" all
    // give nullopt while "0" gives 0. At most 18 digits keeps the value below 10^18, inside long
    // long, so stoll cannot throw.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    if (text.size() > 1 && text[0] == '0') return std::nullopt;
    const long long value = std::stoll(text);
    // Only the upper bound is checked here; callers test the lower bound themselves, as
    // numberValidator does.
    if (value > max) return std::nullopt;
    return value;
}

CLI::Validator numberValidator(long long max, long long min)
{
    // Inclusive range, for example max 99 and min 1: "0" fails on min, "100" on max, "1.5" on the
    // digit test.
    const std::string range = std::to_string(min) + " - " + std::to_string(max);
    CLI::Validator v(
        [max, min](std::string& s) {
            if (const auto n = decimalNumber(s, max); n && *n >= min) return std::string();
            return "数値は " + std::to_string(min) + " から " + std::to_string(max)
                + " までの10進数字で指定してください: " + escapeControlCharacters(s);
        },
        // The help shows a range narrower than the column's.
        max == kMaxOptionNumber && min == 0 ? std::string() : range);
    // This name is what requireDecimalNumbers searches for on each option.
    v.name(kNumberCheck);
    return v;
}

void requireDecimalNumbers(CLI::App& app)
{
    for (CLI::Option* option : app.get_options()) {
        const std::string type = option->get_type_name();
        // Skips flags, whose type size is not positive, and any option whose type name does not
        // start with INT or UINT; rfind(x, 0) == 0 is a prefix test, and UINT is tested separately
        // because it does not start with INT.
        if (option->get_type_size() <= 0 || (type.rfind("INT", 0) != 0 && type.rfind("UINT", 0) != 0)) continue;
        try {
            // get_validator throws OptionNotFound when no validator has this name; only then is
            // the default check added, so an option given its own narrower numberValidator keeps
            // only that one.
            option->get_validator(kNumberCheck);
        } catch (const CLI::OptionNotFound&) {
            option->check(numberValidator());
        }
    }
    // An empty filter returns every subcommand, so nested groups are covered by the recursion.
    for (CLI::App* sub : app.get_subcommands({})) requireDecimalNumbers(*sub);
}

std::string Context::dataSource() const
{
    // --dsn wins; otherwise SOURCE in the RIMODB section of the per-user settings, which may
    // itself be empty.
    if (!dsn.empty()) return dsn;
    return Settings(perUserFolder()).readStr("RIMODB", "SOURCE");
}

std::unique_ptr<db::Database> Context::connect(Prompter& prompter) const
{
    // Steps run in a fixed order: data source, connection, schema check, log identity, user check,
    // audit user. The caller owns the returned database; every failure path reports first and then
    // returns null.
    const std::string source = dataSource();
    // An empty source stops here, before any connection is tried.
    if (source.empty()) {
        prompter.message(MsgKind::Error, "rimo", "データソースが未設定です。--dsn で指定してください。");
        return nullptr;
    }
    std::unique_ptr<db::Database> db;
    // Declared outside the try so the schema result is still there after the block.
    db::SchemaCheck schema;
    try {
        db = std::make_unique<db::Database>(source);
        schema = db::checkSchemaVersion(*db);
    } catch (const db::ConnectionError& e) {
        // A server that does not answer is said so; the data source is not
        // what is wrong then.
        prompter.message(MsgKind::Error, "rimo",
                         e.unreachable() ? db::failureText(e)
                                         : "データベースに接続できません。\r\nデータソースを確認してください。");
        return nullptr;
    } catch (const std::exception& e) {
        // Any other failure, including one thrown by the schema check, goes through reportFailure.
        db::reportFailure(prompter, MsgKind::Error, "rimo", e);
        return nullptr;
    }
    // Set once the connection works, so both the OS and database role names are known; this
    // happens even when the schema check then refuses.
    log::setIdentity("os=" + systemUser() + " role=" + db->raw().username());
    // A database of another schema version is left alone: an older one
    // needs the setup first, a newer one a newer program.
    if (schema.state != db::SchemaState::Current) {
        prompter.message(MsgKind::Error, "rimo", schema.text);
        return nullptr;
    }
    // The writes are made for the user named by --user, who must be in the
    // user master, or else for the system user.
    try {
        // With no --user the lookup is skipped; otherwise an empty result set means the ID is not
        // in M_USER.
        if (!user.empty()
            && db->exec("SELECT 1 FROM \"RIMO\".\"M_USER\" WHERE \"USERID\" = :USERID",
                        db::Params().set("USERID", user))
                   .empty()) {
            prompter.message(MsgKind::Error, "rimo",
                             "ユーザーID「" + escapeControlCharacters(user) + "」は登録されていません。");
            return nullptr;
        }
        // Without --user, audits are written under db::kSystemUser.
        db->setAuditUser(user.empty() ? db::kSystemUser : user);
    } catch (const std::exception& e) {
        db::reportFailure(prompter, MsgKind::Error, "rimo", e);
        return nullptr;
    }
    return db;
}

void tellWhenNoDayIsClosed(db::Database& db, Prompter& prompter, const std::string& title, Date start)
{
    // Only an informational message and never a stop: it shows when the schedule finds no closed
    // day from start onward, and names the calendar fill command that sets them.
    if (schedule::noClosedDayFrom(db, start))
        prompter.message(MsgKind::Information, title,
                         std::string(schedule::kNoClosedDaysText) + "\n「rimo calendar fill」で設定できます。");
}

} // namespace rimo::cli
