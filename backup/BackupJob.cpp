#include "backup/BackupJob.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "core/Log.h"
#include "core/Text.h"
#include "db/Database.h"

namespace rimo {

namespace fs = std::filesystem;

namespace {

const char* const kBackupFailed = "バックアップに失敗しました。\r\n"
                                  "サーバー名・DataBase・Port・ユーザーID・パスワードを\r\n確認してください。";
const char* const kRestoreFailed = "リストアーに失敗しました。データベースは変更されていません。\r\n"
                                   "サーバー名・DataBase・Port・ユーザーID・パスワードと\r\n"
                                   "バックアップファイルを確認してください。";

struct ChildRun {
    bool started = false;
    int exitCode = -1; // -1 when it did not start or did not end normally
    std::string out; // standard output (with the errors when merged)
    std::string err; // standard error when kept apart
};

// Runs a program and waits for it, calling `onOutput` with each chunk of its
// output when `showOutput` is set, and with nothing every 100 ms anyway, so
// that a screen can go on painting meanwhile.
ChildRun runChild(const std::string& program, const std::vector<std::string>& args, const QProcessEnvironment& env,
                  bool showOutput, const BackupJob::OutputFn& onOutput)
{
    ChildRun run;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(showOutput ? QProcess::MergedChannels : QProcess::SeparateChannels);
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    process.start(QString::fromStdString(program), list);
    if (!process.waitForStarted(10000)) {
        run.err = process.errorString().toStdString();
        return run;
    }
    run.started = true;
    const auto take = [&] {
        const QByteArray chunk = process.readAllStandardOutput();
        run.out += chunk.toStdString();
        if (!showOutput) run.err += process.readAllStandardError().toStdString();
        return showOutput ? chunk.toStdString() : std::string();
    };
    while (!process.waitForFinished(100)) {
        const std::string chunk = take();
        if (onOutput) onOutput(chunk);
        if (process.state() == QProcess::NotRunning) break;
    }
    const std::string rest = take();
    if (onOutput && !rest.empty()) onOutput(rest);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// The tools' environment: the run's own password file, and nothing that
// would supply another password behind the one the user typed (PGPASSWORD
// and a service file's password both come before the password file).
QProcessEnvironment toolEnvironment(const fs::path& passFile)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    env.remove(QStringLiteral("PGSERVICE"));
    env.insert(QStringLiteral("PGPASSFILE"), QString::fromStdString(passFile.string()));
    return env;
}

std::string quotedValue(const std::string& value)
{
    std::string out = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

} // namespace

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

BackupEntries connectionEntries(db::Database& db)
{
    BackupEntries e;
    const auto text = [](const char* s) { return s ? std::string(s) : std::string(); };
    try {
        pqxx::connection& c = db.raw();
        e.server = text(c.hostname());
        e.port = text(c.port());
        e.database = text(c.dbname());
        e.user = text(c.username());
    } catch (const std::exception&) {
        // A lost connection names nothing; the entries stay empty.
    }
    return e;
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
    if (tool.empty())
        return refuse(backup ? "pg_dump.exeが未指定です。" : "pg_restore.exeが未指定です。", BackupField::Tool);
    std::error_code ec;
    if (!fs::is_regular_file(tool, ec))
        return refuse(backup ? "pg_dump.exeの指定が間違っています。" : "pg_restore.exeの指定が間違っています。",
                      BackupField::Tool);
    if (backup) {
        const std::string folder = trimmed(e.outPath);
        if (folder.empty()) return refuse("バックアップ保存先を指定してください。", BackupField::OutPath);
        if (!fs::is_directory(folder, ec)) return refuse("バックアップ保存先が存在しません。", BackupField::OutPath);
    } else {
        const std::string file = trimmed(e.backupFile);
        if (file.empty()) return refuse("バックアップファイルが未指定です。", BackupField::BackupFile);
        if (!fs::is_regular_file(file, ec))
            return refuse("バックアップファイルの指定が間違っています。", BackupField::BackupFile);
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
    storePassword(passwordFilePath(),
                  {trimmed(e.server), trimmed(e.port), trimmed(e.database), trimmed(e.user), e.password});
}

fs::path BackupJob::backupFileName(const std::string& folder, const DateTime& now, int number)
{
    std::string dir = trimmed(folder);
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%s%02d%02d%02d", now.date.compact().c_str(), now.secondsOfDay / 3600,
                  now.secondsOfDay / 60 % 60, now.secondsOfDay % 60);
    const std::string suffix = number > 1 ? "-" + std::to_string(number) : std::string();
    return fs::path(dir) / ("RIMO" + std::string(stamp) + suffix + ".backup");
}

fs::path BackupJob::createBackupFile(const std::string& folder, const DateTime& now)
{
    // O_EXCL: two backups of the same second (or a file put there by anyone
    // else) each get a name of their own, and neither can touch the other's.
    for (int number = 1; number < 1000; ++number) {
        const fs::path file = backupFileName(folder, now, number);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600); // whatever the umask, the owner can write it and nobody else read it
            ::close(fd);
            return file;
        }
        if (errno != EEXIST) throw std::system_error(errno, std::generic_category(), file.string());
    }
    throw std::system_error(EEXIST, std::generic_category(), backupFileName(folder, now).string());
}

std::string BackupJob::toolConninfo(const BackupEntries& e)
{
    return "host=" + quotedValue(trimmed(e.server)) + " port=" + quotedValue(trimmed(e.port))
        + " dbname=" + quotedValue(trimmed(e.database)) + " user=" + quotedValue(trimmed(e.user));
}

std::vector<std::string> BackupJob::arguments(const BackupEntries& e, const fs::path& file) const
{
    const std::string path = fs::absolute(file).string();
    if (mode_ == BackupMode::Backup)
        return {"--no-password", "--format=custom", "--blobs",
                "--verbose",     "--file=" + path,  "--dbname=" + toolConninfo(e)};
    // Everything or nothing: the old objects are dropped and the archive
    // restored in one transaction, so a failure leaves the database as it was.
    return {
        "--clean", "--if-exists", "--single-transaction", "--no-password", "--verbose", "--dbname=" + toolConninfo(e),
        path};
}

bool BackupJob::listingHasSchema(const std::string& listing, const std::string& schema)
{
    // An entry reads "<id>; <catalog oid> <oid> SCHEMA - <name> <owner>";
    // the owner may itself hold a space, so the name is what follows "- "
    // up to a space or the end.
    const std::string marker = " SCHEMA - " + schema;
    const std::regex entry("^\\d+; \\d+ \\d+ SCHEMA - .*");
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!std::regex_match(line, entry)) continue;
        const size_t at = line.find(marker);
        const size_t end = at + marker.size();
        if (at != std::string::npos && (end == line.size() || line[end] == ' ')) return true;
    }
    return false;
}

ToolResult BackupJob::Proc_BackUp(const BackupEntries& e, const DateTime& serverNow, const OutputFn& onOutput)
{
    ToolResult result;
    const bool backup = mode_ == BackupMode::Backup;
    if (backup) {
        try {
            result.file = createBackupFile(e.outPath, serverNow);
        } catch (const std::exception& ex) {
            result.output = ex.what();
            return failed(std::move(result),
                          "バックアップファイルを作成できません。\r\nバックアップ保存先を確認してください。");
        }
    } else {
        result.file = trimmed(e.backupFile);
    }
    // Only the file this run created is ever removed.
    const auto dropOwnFile = [&] {
        std::error_code ec;
        if (backup) fs::remove(result.file, ec);
    };

    std::optional<RunPasswordFile> passFile;
    try {
        passFile.emplace(e.password);
    } catch (const std::exception& ex) {
        result.output = ex.what();
        dropOwnFile();
        return failed(std::move(result), backup ? kBackupFailed : kRestoreFailed);
    }
    const ChildRun run = runChild(trimmed(e.toolPath), arguments(e, result.file), toolEnvironment(passFile->path()),
                                  true, onOutput);
    passFile.reset();
    result.output = run.out + run.err;
    result.exitCode = run.exitCode;
    if (run.exitCode != 0) {
        dropOwnFile();
        return failed(std::move(result), backup ? kBackupFailed : kRestoreFailed);
    }
    // The tool connected with these entries: the password is right, and only
    // now does the user's password file keep it. Failing to write it spoils
    // nothing of the run; the reason stays in the output for the log.
    try {
        Proc_PostPass(e);
    } catch (const std::exception& ex) {
        result.output += std::string("\n") + ex.what() + "\n";
    }
    if (backup) {
        const std::optional<bool> holds = archiveHoldsRimo(e, result.file, result);
        if (!holds) {
            dropOwnFile();
            return failed(std::move(result),
                          "バックアップファイルを確認できません。\r\n"
                          "pg_dump.exeと同じフォルダにpg_restore.exeがあるか\r\n確認してください。");
        }
        if (!*holds) {
            dropOwnFile();
            return failed(std::move(result),
                          "DataBase「" + trimmed(e.database)
                              + "」にはRIMOのデータがありません。\r\n"
                                "DataBaseの指定を確認してください。\r\nバックアップファイルは保存していません。");
        }
    }
    result.ok = true;
    prompter_.message(MsgKind::Information, title(),
                      backup ? "バックアップ終了しました。" : "リストアー終了しました。");
    return result;
}

std::optional<bool> BackupJob::archiveHoldsRimo(const BackupEntries& e, const fs::path& file, ToolResult& result) const
{
    std::error_code ec;
    std::string lister = (fs::path(trimmed(e.toolPath)).parent_path() / "pg_restore").string();
    if (!fs::is_regular_file(lister, ec)) lister = defaultToolPath("pg_restore");
    if (lister.empty()) {
        result.output += "\npg_restore not found\n";
        return std::nullopt;
    }
    const ChildRun run = runChild(lister, {"--list", fs::absolute(file).string()},
                                  QProcessEnvironment::systemEnvironment(), false, {});
    result.output += run.err;
    if (run.exitCode != 0) return std::nullopt;
    return listingHasSchema(run.out, "RIMO");
}

ToolResult BackupJob::failed(ToolResult result, const std::string& text)
{
    result.ok = false;
    // The tool's own words are for the log; the user reads the Japanese.
    log::failure(title(),
                 result.output.size() > 4000 ? result.output.substr(result.output.size() - 4000) : result.output);
    prompter_.message(MsgKind::Warning, title(), text);
    return result;
}

} // namespace rimo
