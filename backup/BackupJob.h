#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/Prompter.h"

namespace rimo {

// What the backup and restore screens ask for.
struct BackupEntries {
    std::string server, database = "postgres", port = "5432", user, password;
    std::string toolPath;   // pg_dump or pg_restore
    std::string outPath;    // backup: the folder for the file
    std::string backupFile; // restore: the file to load
};

enum class BackupMode { Backup, Restore };

enum class BackupField { None, Server, Database, Port, User, Password, Tool, OutPath, BackupFile };

// The installed PostgreSQL tool of that name (the newest version), or empty.
std::string defaultToolPath(const std::string& tool);

// The user's PostgreSQL password file: $PGPASSFILE, else ~/.pgpass.
std::filesystem::path passwordFilePath();

// What a finished tool run reports.
struct ToolResult {
    bool ok = false;
    int exitCode = -1;
    std::string output; // everything the tool wrote (verbose lines and errors)
};

// Backup and restore through the PostgreSQL tools, without any window: the
// checks, the password file line, the command line, the run and its report.
class BackupJob {
public:
    BackupJob(BackupMode mode, Prompter& prompter) : mode_(mode), prompter_(prompter) {}

    const char* title() const { return mode_ == BackupMode::Backup ? "バックアップ" : "リストア"; }

    // Func_ChkBef: the checks in their order; `focus` names the entry at fault.
    bool Func_ChkBef(const BackupEntries& e, BackupField* focus = nullptr);
    // The confirmation before the run.
    bool confirm();
    // Proc_PostPass: adds "server:port:database:user:password" to the password
    // file unless it holds it already; a line for the same server, port,
    // database and user with another password is replaced, since libpq uses
    // the first match. The file keeps mode 0600, which libpq requires.
    void Proc_PostPass(const BackupEntries& e);

    // The backup file: folder, "/RIMO", server time as yyyymmddhhnnss, ".backup".
    static std::filesystem::path backupFileName(const std::string& folder, const DateTime& serverNow);
    // The tool's arguments. The tools never ask for a password (-w): the line
    // in the password file supplies it, and a wrong one fails at once.
    std::vector<std::string> arguments(const BackupEntries& e, const std::filesystem::path& file) const;

    // Runs the tool and waits, calling `onOutput` with each chunk it writes
    // (and regularly while it is silent) so a screen can stay responsive.
    // Reports the outcome: "バックアップ終了しました。" / "リストアー終了しました。"
    // only when the tool succeeded, otherwise a warning with its own errors.
    ToolResult Proc_BackUp(const BackupEntries& e, const std::filesystem::path& file,
                           const std::function<void(const std::string&)>& onOutput = {});

private:
    BackupMode mode_;
    Prompter& prompter_;
};

} // namespace rimo
