#include "backup/BackupJob.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "core/Text.h"

namespace rimo {

namespace fs = std::filesystem;

std::string defaultToolPath(const std::string& tool)
{
    std::error_code ec;
    fs::path best;
    int bestVersion = -1;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const fs::path candidate = entry.path() / "bin" / tool;
        int version = 0;
        try {
            version = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        if (version > bestVersion && fs::exists(candidate, ec)) {
            best = candidate;
            bestVersion = version;
        }
    }
    if (!best.empty()) return best.string();
    for (const char* dir : {"/usr/bin", "/usr/local/bin"})
        if (fs::exists(fs::path(dir) / tool, ec)) return (fs::path(dir) / tool).string();
    return {};
}

fs::path passwordFilePath()
{
    if (const char* env = std::getenv("PGPASSFILE"); env && *env) return env;
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".pgpass";
}

bool BackupJob::Func_ChkBef(const BackupEntries& e, BackupField* focus)
{
    const auto refuse = [&](const std::string& text, BackupField field) {
        prompter_.message(MsgKind::Warning, title(), text);
        if (focus) *focus = field;
        return false;
    };
    const bool backup = mode_ == BackupMode::Backup;
    if (trimmed(e.server).empty()) return refuse("サーバー名が未入力です。", BackupField::Server);
    if (trimmed(e.database).empty()) return refuse("DataBaseが未入力です。", BackupField::Database);
    if (trimmed(e.port).empty()) return refuse("Portが未入力です。", BackupField::Port);
    if (!IsNumeric(e.port)) return refuse("Portが数値以外です。", BackupField::Port);
    if (trimmed(e.user).empty()) return refuse("ユーザーIDが未入力です。", BackupField::User);
    if (trimmed(e.password).empty()) return refuse("パスワードが未入力です。", BackupField::Password);
    const std::string tool = trimmed(e.toolPath);
    if (tool.empty()) return refuse(backup ? "pg_dump.exeが未指定です。" : "pg_restore.exeが未指定です。", BackupField::Tool);
    std::error_code ec;
    if (!fs::is_regular_file(tool, ec))
        return refuse(backup ? "pg_dump.exeの指定が間違っています。" : "pg_restore.exeの指定が間違っています。", BackupField::Tool);
    if (backup) {
        const std::string folder = trimmed(e.outPath);
        if (folder.empty()) return refuse("バックアップ保存先を指定してください。", BackupField::OutPath);
        if (!fs::is_directory(folder, ec)) return refuse("バックアップ保存先が存在しません。", BackupField::OutPath);
    } else {
        const std::string file = trimmed(e.backupFile);
        if (file.empty()) return refuse("バックアップファイルが未指定です。", BackupField::BackupFile);
        if (!fs::is_regular_file(file, ec)) return refuse("バックアップファイルの指定が間違っています。", BackupField::BackupFile);
    }
    return true;
}

bool BackupJob::confirm()
{
    if (mode_ == BackupMode::Backup) return prompter_.ask(MsgKind::Information, title(), "実行してよろしいですか？");
    return prompter_.ask(MsgKind::Warning, title(), "全てのデータが置き換えられます。実行してよろしいですか？");
}

void BackupJob::Proc_PostPass(const BackupEntries& e)
{
    const fs::path file = passwordFilePath();
    const std::string key = trimmed(e.server) + ":" + trimmed(e.port) + ":" + trimmed(e.database) + ":"
        + trimmed(e.user) + ":";
    const std::string line = key + trimmed(e.password);
    std::vector<std::string> lines;
    bool present = false, replaced = false;
    {
        std::ifstream in(file, std::ios::binary);
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (l == line) present = true;
            // libpq takes the first matching line: an older password for the
            // same server, database and user would shadow the new one forever.
            else if (l.rfind(key, 0) == 0 && !present && !replaced) {
                l = line;
                replaced = true;
            }
            lines.push_back(l);
        }
    }
    if (!present || replaced) {
        if (!present && !replaced) lines.push_back(line);
        std::error_code ec;
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
        const fs::path temp = file.string() + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            for (const auto& l : lines) out << l << "\n";
            out.close();
            if (!out) throw std::runtime_error("cannot write " + temp.string());
        }
        ::chmod(temp.c_str(), 0600);
        fs::rename(temp, file);
    }
    ::chmod(file.c_str(), 0600);
}

fs::path BackupJob::backupFileName(const std::string& folder, const DateTime& now)
{
    std::string dir = trimmed(folder);
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%s%02d%02d%02d", now.date.compact().c_str(), now.secondsOfDay / 3600,
                  now.secondsOfDay / 60 % 60, now.secondsOfDay % 60);
    return fs::path(dir) / ("RIMO" + std::string(stamp) + ".backup");
}

std::vector<std::string> BackupJob::arguments(const BackupEntries& e, const fs::path& file) const
{
    const std::string host = trimmed(e.server), port = trimmed(e.port), user = trimmed(e.user), db = trimmed(e.database);
    if (mode_ == BackupMode::Backup)
        return {"-w", "-h", host, "-p", port, "-U", user, "-F", "c", "-b", "-v", "-f", file.string(), db};
    // Everything or nothing: the old objects are dropped and the archive
    // restored in one transaction, so a failure leaves the database as it was.
    return {"-c", "--if-exists", "--single-transaction", "-w", "-h", host, "-p", port, "-U", user, "-d", db, "-v",
            file.string()};
}

ToolResult BackupJob::Proc_BackUp(const BackupEntries& e, const fs::path& file,
                                  const std::function<void(const std::string&)>& onOutput)
{
    ToolResult result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args;
    for (const auto& a : arguments(e, file)) args << QString::fromStdString(a);
    process.start(QString::fromStdString(trimmed(e.toolPath)), args);
    if (!process.waitForStarted(10000)) {
        result.output = process.errorString().toStdString();
    } else {
        while (!process.waitForFinished(100)) {
            const QByteArray chunk = process.readAll();
            if (!chunk.isEmpty()) result.output += chunk.toStdString();
            if (onOutput) onOutput(chunk.toStdString());
            if (process.state() == QProcess::NotRunning) break;
        }
        const QByteArray rest = process.readAll();
        result.output += rest.toStdString();
        if (onOutput && !rest.isEmpty()) onOutput(rest.toStdString());
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.ok = result.exitCode == 0;
    }
    const bool backup = mode_ == BackupMode::Backup;
    if (result.ok) {
        prompter_.message(MsgKind::Information, title(), backup ? "バックアップ終了しました。" : "リストアー終了しました。");
        return result;
    }
    // A failed backup leaves no half-written archive behind.
    std::error_code ec;
    if (backup) fs::remove(file, ec);
    // The tool's own error lines say what went wrong; the verbose progress lines do not.
    std::string errors;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("error") != std::string::npos || line.find("エラー") != std::string::npos
            || line.find("FATAL") != std::string::npos || line.find("致命的") != std::string::npos)
            errors += line + "\r\n";
    if (errors.empty()) errors = result.output.size() > 2000 ? result.output.substr(result.output.size() - 2000) : result.output;
    prompter_.message(MsgKind::Warning, title(),
                      std::string(backup ? "バックアップに失敗しました。" : "リストアーに失敗しました。データベースは変更されていません。")
                          + "\r\n" + errors);
    return result;
}

} // namespace rimo
