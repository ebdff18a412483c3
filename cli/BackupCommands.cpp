#include <iostream>

#include "backup/BackupJob.h"
#include "cli/Commands.h"
#include "db/ServerClock.h"

namespace rimo::cli {
namespace {

void addConnectionOptions(CLI::App* cmd, BackupEntries& e)
{
    cmd->add_option("--server", e.server, "サーバー名（ソケットのフォルダも可）")->required();
    cmd->add_option("--port", e.port, "Port")->required();
    cmd->add_option("--db", e.database, "DataBase")->required();
    cmd->add_option("--user", e.user, "ユーザーID")->required();
    cmd->add_option("--password", e.password, "パスワード")->required();
}

// The server's clock, asked with the backup's own entries.
std::optional<DateTime> serverTime(const BackupEntries& e)
{
    const auto quote = [](const std::string& v) {
        std::string out = "'";
        for (char c : v) {
            if (c == '\'' || c == '\\') out += '\\';
            out += c;
        }
        return out + "'";
    };
    try {
        db::Database db("host=" + quote(e.server) + " port=" + quote(e.port) + " dbname=" + quote(e.database)
                        + " user=" + quote(e.user) + " password=" + quote(e.password));
        return db::Func_GetServerDtm(db);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int runJob(const Context& ctx, BackupMode mode, BackupEntries e)
{
    CliPrompter prompter(ctx.yes, ctx.json);
    Output out(ctx.json);
    BackupJob job(mode, prompter);
    if (e.toolPath.empty()) e.toolPath = defaultToolPath(mode == BackupMode::Backup ? "pg_dump" : "pg_restore");
    if (!job.Func_ChkBef(e) || !job.confirm()) return out.finish(false, prompter);
    job.Proc_PostPass(e);
    std::filesystem::path file = e.backupFile;
    if (mode == BackupMode::Backup) {
        const auto now = serverTime(e);
        if (!now) {
            prompter.message(MsgKind::Warning, job.title(), "データベースに接続できません。\r\n接続先を確認してください。");
            return out.finish(false, prompter);
        }
        file = BackupJob::backupFileName(e.outPath, *now);
    }
    const ToolResult result = job.Proc_BackUp(e, file, [&ctx](const std::string& chunk) {
        if (!ctx.json) std::cerr << chunk;
    });
    out.data()["file"] = file.string();
    if (result.ok && mode == BackupMode::Backup) out.addLine(file.string());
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
    b->callback([&ctx, &run, backup] { run = [&ctx, backup] { return runJob(ctx, BackupMode::Backup, *backup); }; });

    auto restore = std::make_shared<BackupEntries>();
    auto* r = app.add_subcommand("restore", "バックアップファイルからデータベースを戻します（全データ置換）");
    addConnectionOptions(r, *restore);
    r->add_option("--file", restore->backupFile, "バックアップファイル")->required();
    r->add_option("--pg-restore", restore->toolPath, "pg_restore のパス");
    r->callback([&ctx, &run, restore] { run = [&ctx, restore] { return runJob(ctx, BackupMode::Restore, *restore); }; });
}

} // namespace rimo::cli
