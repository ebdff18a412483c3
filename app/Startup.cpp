#include "app/Startup.h"

#include "core/Text.h"
#include "db/Failure.h"
#include "db/SchemaVersion.h"

namespace rimo {

bool resolveDataSource(Session& session, const Settings& settings,
                       const std::function<std::optional<std::string>()>& askDataSource)
{
    session.FstrAPPath = settings.folder();
    session.FstrSource = settings.readStr("RIMODB", "SOURCE");
    if (!session.FstrSource.empty()) return true;
    const auto typed = askDataSource();
    if (!typed) return false;
    session.FstrSource = *typed;
    session.FstrPass.clear();
    settings.Func_UpdIniStr("RIMODB", "SOURCE", session.FstrSource);
    return true;
}

bool Func_CheckDataSource(const std::string& typed, const Settings& settings, Prompter& prompter)
{
    ensureFolder(settings.folder());
    if (trimmedRight(typed).empty()) {
        prompter.message(MsgKind::Warning, "データベース設定", "データソースが未設定です。");
        return false;
    }
    return true;
}

namespace {

// A data source that names no server, or one that refused us, is asked for
// again at the next start. One whose server did not answer is kept: a server
// that is rebooting must not make every workstation forget it.
void forgetDataSource(Session& session, const Settings& settings)
{
    try {
        settings.Func_UpdIniStr("RIMODB", "SOURCE", "");
        settings.Func_UpdIniStr("RIMODB", "PASS", "");
    } catch (const std::exception&) {
        // The warning still tells the user; the next start asks again only
        // if the file could be written.
    }
    session.FstrSource.clear();
}

} // namespace

std::unique_ptr<db::Database> openConnection(Session& session, const Settings& settings, Prompter& prompter)
{
    ensureFolder(settings.folder());
    try {
        return std::make_unique<db::Database>(session.FstrSource);
    } catch (const db::ConnectionError& e) {
        if (!e.unreachable()) forgetDataSource(session, settings);
        prompter.message(MsgKind::Warning, "ログイン",
                         e.unreachable() ? std::string("データベースに障害が発生しました。\r\n") + db::failureText(e)
                                         : std::string("データベースに障害が発生しました。"));
        return nullptr;
    } catch (const std::exception&) {
        forgetDataSource(session, settings);
        prompter.message(MsgKind::Warning, "ログイン", "データベースに障害が発生しました。");
        return nullptr;
    }
}

bool Func_ChkSchemaVersion(db::Database& db, Prompter& prompter)
{
    std::string refusal;
    try {
        refusal = db::checkSchemaVersion(db).text;
    } catch (const std::exception&) {
        refusal = "データベースに障害が発生しました。";
    }
    if (refusal.empty()) return true;
    prompter.message(MsgKind::Warning, kApplicationTitle, refusal);
    return false;
}

} // namespace rimo
