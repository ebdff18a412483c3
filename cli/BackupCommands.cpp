/*
 * Registers the backup and restore subcommands, each with its own shared BackupEntries that CLI11
 * fills from the options. A subcommand's callback only stores a runner. When that runner runs,
 * runJob fills in the tool path and any left-out connection entries from the data source, and has
 * BackupJob check the entries and confirm. For a backup it also asks the server for its current
 * time, over a connection built from those entries. It then runs the job, streams the tool's
 * output to stderr unless JSON is wanted, and reports the file.
 */
#include <iostream>

#include "backup/BackupJob.h"
#include "cli/Commands.h"
#include "db/ServerClock.h"

namespace rimo::cli {
namespace {

void addConnectionOptions(CLI::App* cmd, BackupEntries& e)
{
    cmd->add_option("--server", e.server, "サーバー名（ソケットのフォルダも可。省略時は --dsn の接続先）");
    cmd->add_option("--port", e.port, "Port（省略時は --dsn の接続先）")->check(numberValidator(65535));
    cmd->add_option("--db", e.database, "DataBase（省略時は --dsn の接続先）");
    cmd->add_option("--user", e.user, "ユーザーID（省略時は --dsn の接続先）");
    cmd->add_option("--password", e.password, "パスワード")->required();
}

// Single-quotes a value for a keyword/value connection string, putting a backslash before each
// quote and backslash. For example, it's becomes 'it\'s'.
std::string quoted(const std::string& v)
{
    std::string out = "'";
    for (char c : v) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// The server's clock, asked with the backup's own entries.
std::optional<DateTime> serverTime(const BackupEntries& e)
{
    // Any failure to connect or to read the time yields nullopt, which runJob reports as a
    // connection warning.
    try {
        db::Database db("host=" + quoted(e.server) + " port=" + quoted(e.port) + " dbname=" + quoted(e.database)
                        + " user=" + quoted(e.user) + " password=" + quoted(e.password));
        return db::Func_GetServerDtm(db);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Server, port, database and user left out are those of the data source
// (--dsn or the settings file), as the screens pre-fill them. False when
// one is missing and the data source cannot be reached.
bool fillFromDataSource(const Context& ctx, BackupEntries& e, Prompter& prompter, const char* title)
{
    // When all four entries are given, there is nothing to fill and the data source is never
    // opened.
    if (!e.server.empty() && !e.port.empty() && !e.database.empty() && !e.user.empty()) return true;
    const std::string source = ctx.dataSource();
    BackupEntries current;
    try {
        // With no data source configured, current stays empty. The missing entries then stay
        // empty, and the function still returns true.
        if (!source.empty()) {
            db::Database db(source);
            current = connectionEntries(db);
        }
    } catch (const std::exception&) {
        prompter.message(MsgKind::Error, title, "データベースに接続できません。\r\nデータソースを確認してください。");
        return false;
    }
    for (auto [field, value] : {std::pair{&e.server, &current.server}, std::pair{&e.port, &current.port},
                                std::pair{&e.database, &current.database}, std::pair{&e.user, &current.user}})
        if (field->empty()) *field = *value;
    return true;
}

int runJob(const Context& ctx, BackupMode mode, BackupEntries e)
{
    CliPrompter prompter(ctx.yes, ctx.json);
    Output out(ctx.json);
    BackupJob job(mode, prompter);
    if (e.toolPath.empty()) e.toolPath = defaultToolPath(mode == BackupMode::Backup ? "pg_dump" : "pg_restore");
    if (!fillFromDataSource(ctx, e, prompter, job.title())) return out.finish(false, prompter);
    if (!job.Func_ChkBef(e) || !job.confirm()) return out.finish(false, prompter);
    DateTime now;
    // Only a backup needs the server's time. A restore passes a default-constructed DateTime.
    if (mode == BackupMode::Backup) {
        const auto serverNow = serverTime(e);
        if (!serverNow) {
            prompter.message(MsgKind::Warning, job.title(),
                             "データベースに接続できません。\r\n接続先を確認してください。");
            return out.finish(false, prompter);
        }
        now = *serverNow;
    }
    const ToolResult result = job.Proc_BackUp(e, now, [&ctx](const std::string& chunk) {
        if (!ctx.json) std::cerr << chunk;
    });
    // A file is put in the data even for a failed restore, but for a backup only when it
    // succeeded.
    if (!result.file.empty() && (result.ok || mode == BackupMode::Restore)) out.data()["file"] = result.file.string();
    if (result.ok && mode == BackupMode::Backup) out.addLine(result.file.string());
    return out.finish(result.ok, prompter);
}

} // namespace

// rimo backup / rimo restore: the whole database through pg_dump / pg_restore.
void addBackupCommands(CLI::App& app, Context& ctx, Runner& run)
{
    auto backup = std::make_shared<BackupEntries>();
    auto* b = app.add_subcommand("backup", "データベースをバックアップします");
    addConnectionOptions(b, *backup);
    b->add_option("--out", backup->outPath, "バックアップファイル保存先フォルダ")->required();
    b->add_option("--pg-dump", backup->toolPath, "pg_dump のパス");
    // The options fill *backup during parsing. The runner reads *backup when it runs, and holding
    // it by shared_ptr keeps it alive after this function returns.
    b->callback([&ctx, &run, backup] { run = [&ctx, backup] { return runJob(ctx, BackupMode::Backup, *backup); }; });

    auto restore = std::make_shared<BackupEntries>();
    auto* r = app.add_subcommand("restore", "バックアップファイルからデータベースを戻します（全データ置換）");
    addConnectionOptions(r, *restore);
    r->add_option("--file", restore->backupFile, "バックアップファイル")->required();
    r->add_option("--pg-restore", restore->toolPath, "pg_restore のパス");
    r->callback(
        [&ctx, &run, restore] { run = [&ctx, restore] { return runJob(ctx, BackupMode::Restore, *restore); }; });
}

} // namespace rimo::cli
