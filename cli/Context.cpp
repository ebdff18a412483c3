#include "cli/Commands.h"

#include <pwd.h>
#include <unistd.h>

#include "core/Log.h"
#include "core/Settings.h"
#include "db/Failure.h"
#include "db/SchemaVersion.h"

namespace rimo::cli {

namespace {

const char* const kDateRule = "日付は 1900-01-01 から 2099-12-31 の yyyy-mm-dd で指定してください";

bool inRange(const std::optional<Date>& d)
{
    return d && isStorableDate(*d);
}

} // namespace

Date optionDate(const std::string& text, const char* option)
{
    const auto d = Date::parse(text);
    if (!inRange(d)) throw CLI::ValidationError(option, kDateRule);
    return *d;
}

CLI::Validator dateValidator()
{
    return CLI::Validator(
        [](std::string& s) { return inRange(Date::parse(s)) ? std::string() : std::string(kDateRule) + ": " + s; },
        "YYYY-MM-DD");
}

std::string systemUser()
{
    if (const passwd* pw = getpwuid(geteuid())) return pw->pw_name;
    return std::to_string(geteuid());
}

std::string Context::dataSource() const
{
    if (!dsn.empty()) return dsn;
    return Settings(perUserFolder()).readStr("RIMODB", "SOURCE");
}

std::unique_ptr<db::Database> Context::connect(Prompter& prompter) const
{
    const std::string source = dataSource();
    if (source.empty()) {
        prompter.message(MsgKind::Error, "rimo", "データソースが未設定です。--dsn で指定してください。");
        return nullptr;
    }
    std::unique_ptr<db::Database> db;
    db::SchemaCheck schema;
    try {
        db = std::make_unique<db::Database>(source);
        schema = db::checkSchemaVersion(*db);
    } catch (const db::ConnectionError& e) {
        // A server that does not answer is said so; the data source is not
        // what is wrong then.
        prompter.message(MsgKind::Error, "rimo",
            e.unreachable() ? db::failureText(e) : "データベースに接続できません。\r\nデータソースを確認してください。");
        return nullptr;
    } catch (const std::exception& e) {
        db::reportFailure(prompter, MsgKind::Error, "rimo", e);
        return nullptr;
    }
    log::setIdentity("os=" + systemUser() + " role=" + db->raw().username());
    // A database of another schema version is left alone: an older one
    // needs the setup first, a newer one a newer program.
    if (schema.state != db::SchemaState::Current) {
        prompter.message(MsgKind::Error, "rimo", schema.text);
        return nullptr;
    }
    return db;
}

} // namespace rimo::cli
