#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backup/PasswordFile.h"
#include "core/DateTime.h"
#include "core/Prompter.h"

namespace rimo {

namespace db {
class Database;
}

// What the backup and restore screens ask for.
struct BackupEntries {
    std::string server, database, port, user, password;
    std::string toolPath; // pg_dump or pg_restore
    std::string outPath; // backup: the folder for the file
    std::string backupFile; // restore: the file to load
};

enum class BackupMode { Backup, Restore };

enum class BackupField { None, Server, Database, Port, User, Password, Tool, OutPath, BackupFile };

// The installed PostgreSQL tool of that name (the newest version), or empty.
std::string defaultToolPath(const std::string& tool);

// The server (host name or socket folder), port, database and user of an
// open connection: what the program works on, and so what a backup should
// save. The password is never taken from it.
BackupEntries connectionEntries(db::Database& db);

// What a finished tool run reports.
struct ToolResult {
    bool ok = false;
    int exitCode = -1;
    std::string output; // everything the tools wrote (verbose lines and errors), for the log
    std::filesystem::path file; // the archive written (backup) or read (restore)
};

// Backup and restore through the PostgreSQL tools, without any window: the
// checks, the command line, the run, the check of the archive and the
// report. The tools get the password through a password file of their own
// for the run; the user's password file gets the line only after a tool has
// connected with it, so a mistyped password is never kept.
class BackupJob {
public:
    using OutputFn = std::function<void(const std::string&)>;

    BackupJob(BackupMode mode, Prompter& prompter) : mode_(mode), prompter_(prompter) {}

    const char* title() const { return mode_ == BackupMode::Backup ? "バックアップ" : "リストア"; }

    // Func_ChkBef: the checks in their order; `focus` names the entry at fault.
    bool Func_ChkBef(const BackupEntries& e, BackupField* focus = nullptr);
    // The confirmation before the run.
    bool confirm();
    // Proc_PostPass: writes "server:port:database:user:password" (escaped)
    // into the user's password file, replacing an older password for the
    // same server, port, database and user. Throws when it cannot write.
    void Proc_PostPass(const BackupEntries& e);

    // The backup file: folder, "/RIMO", server time as yyyymmddhhnnss, then
    // "-2", "-3", … for the second and later file of the same second, and
    // ".backup".
    static std::filesystem::path backupFileName(const std::string& folder, const DateTime& serverNow, int number = 1);
    // Creates the first free one of those names exclusively, owner-only
    // (0600), and returns it: an existing file is never reused. Throws
    // std::system_error when the folder takes no new file.
    static std::filesystem::path createBackupFile(const std::string& folder, const DateTime& serverNow);

    // The connection string the tools get as --dbname: every value quoted,
    // so none is read as an option or as another keyword.
    static std::string toolConninfo(const BackupEntries& e);
    // The tool's arguments. Every value is joined to its option ("--x=…") or
    // is an absolute path, so no entry can become an option. The tools never
    // ask for a password (--no-password): the run's password file supplies
    // it, and a wrong one fails at once.
    std::vector<std::string> arguments(const BackupEntries& e, const std::filesystem::path& file) const;
    // Whether the table of contents that `pg_restore --list` prints has the
    // entry of that schema.
    static bool listingHasSchema(const std::string& listing, const std::string& schema);

    // Proc_BackUp: runs the tool and waits, calling `onOutput` with each
    // chunk it writes (and regularly while it is silent) so a screen can
    // stay responsive. A backup creates its file by createBackupFile in
    // e.outPath named by `serverNow`; a restore reads e.backupFile and
    // ignores `serverNow`. "バックアップ終了しました。" only when the tool
    // succeeded and the archive holds schema "RIMO" (otherwise the file this
    // run created is removed); "リストアー終了しました。" only when the
    // restore succeeded; otherwise a warning in Japanese, the tool's own
    // lines staying in the result.
    ToolResult Proc_BackUp(const BackupEntries& e, const DateTime& serverNow, const OutputFn& onOutput = {});

private:
    // Lists the archive with pg_restore beside the dump tool: whether it
    // holds schema "RIMO", or nothing when it could not be listed.
    std::optional<bool> archiveHoldsRimo(const BackupEntries& e, const std::filesystem::path& file,
                                         ToolResult& result) const;
    // Shows the warning and returns the result as failed.
    ToolResult failed(ToolResult result, const std::string& text);

    BackupMode mode_;
    Prompter& prompter_;
};

} // namespace rimo
