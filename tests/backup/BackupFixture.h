#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "backup/BackupJob.h"
#include "db/Database.h"
#include "db/ServerClock.h"
#include "tests/support/TestCluster.h"

namespace rimo::test {

// A value in single quotes for a connection string.
inline std::string connValue(const std::string& v)
{
    std::string out = "'";
    for (char c : v) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// A text literal for SQL (standard strings: only the quote is doubled).
inline std::string sqlText(const std::string& v)
{
    std::string out = "'";
    for (char c : v) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// A connection string to a database of the test cluster as its superuser.
inline std::string connTo(const std::string& database)
{
    return "host=" + connValue(TestCluster::instance().folder())
        + " port=5432 user=postgres dbname=" + connValue(database);
}

inline std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline unsigned fileMode(const std::filesystem::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

// The test cluster trusts every socket connection, so no password would
// ever be checked. Members of rimo_password_login must give theirs
// (scram-sha-256); this adds the rule once per cluster and the login role.
inline void createPasswordRole(const std::string& role, const std::string& password)
{
    auto& cluster = TestCluster::instance();
    db::Database admin(cluster.adminConninfo());
    static const bool ruled = [&] {
        admin.exec("DO $$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'rimo_password_login') THEN"
                   " CREATE ROLE rimo_password_login NOLOGIN; END IF; END$$");
        const std::filesystem::path hba = std::filesystem::path(cluster.folder()) / "data" / "pg_hba.conf";
        const std::string old = fileText(hba);
        std::ofstream(hba) << "local all +rimo_password_login scram-sha-256\n" << old;
        admin.exec("SELECT pg_reload_conf()");
        return true;
    }();
    (void)ruled;
    admin.exec("SET password_encryption = 'scram-sha-256'");
    const std::string name = "\"" + role + "\"";
    if (admin.exec("SELECT 1 FROM pg_roles WHERE rolname = :R", db::Params().set("R", role)).empty())
        admin.exec("CREATE ROLE " + name + " LOGIN SUPERUSER IN ROLE rimo_password_login");
    admin.exec("ALTER ROLE " + name + " PASSWORD " + sqlText(password));
}

// A database with data of every kind that only rimo_pw (password "secret")
// may reach with its password, and a private folder for each test: HOME,
// PGPASSFILE and TMPDIR point into it, so the user's own password file is
// never touched and every file a run leaves behind shows.
class BackupFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { createPasswordRole("rimo_pw", "secret"); }

    void SetUp() override
    {
        conninfo = TestCluster::instance().createSetupDatabase("bk");
        dbname = conninfo.substr(conninfo.rfind("dbname=") + 7);
        db = std::make_unique<db::Database>(conninfo);
        db->exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\",\"BIKO\") VALUES"
                 " (1,'ﾔﾏﾀﾞ','山田 花子',1,'2020-04-01','O''Brien 100%'), (2,'ｽｽﾞｷ','鈴木',0,'2019-12-31',NULL)");
        db->exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" VALUES (1,1,'2020-05-01',0,NULL,'メモ',1,0,0,'2020-06-01')");
        db->exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" VALUES (1,10,1,'2020-06-01',1,NULL,10), "
                 "(1,10,2,'2020-06-29',0,NULL,10)");
        db->exec("INSERT INTO \"RIMO\".\"M_CALNNO\" VALUES ('2020-06-06'), ('2020-06-07')");
        work = std::filesystem::temp_directory_path() / ("rimo-backup-" + std::to_string(::getpid()) + "-" + dbname);
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work / "out");
        std::filesystem::create_directories(work / "tmp");
        for (const char* name : {"HOME", "PGPASSFILE", "TMPDIR", "PGPASSWORD"})
            if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
        setenv("HOME", work.c_str(), 1);
        setenv("PGPASSFILE", (work / "pgpass").c_str(), 1);
        setenv("TMPDIR", (work / "tmp").c_str(), 1);
        unsetenv("PGPASSWORD");
        oldMask = ::umask(022); // the usual one, under which files were readable by all

        entries.server = TestCluster::instance().folder();
        entries.port = "5432";
        entries.database = dbname;
        entries.user = "rimo_pw";
        entries.password = "secret";
        entries.outPath = (work / "out").string();
    }
    void TearDown() override
    {
        ::umask(oldMask);
        for (const char* name : {"HOME", "PGPASSFILE", "TMPDIR", "PGPASSWORD"}) unsetenv(name);
        for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
        std::filesystem::remove_all(work);
    }

    // Every row of every table, in key order, as one text.
    std::string snapshot()
    {
        std::string all;
        for (const char* t : {"M_KANJA", "D_VAKZINHSC", "D_VAKZINMSC", "M_CALNNO", "M_VAKZIN", "M_VAKZINPTN",
                              "M_VAKZINSC", "M_VAKZINSYU", "M_DYSCH", "M_DYSCM", "M_USER", "M_SYSTEM"})
            for (const auto& r : db->exec(std::string("SELECT t::text FROM \"RIMO\".\"") + t + "\" t ORDER BY 1"))
                all += std::string(t) + r[0].as<std::string>() + "\n";
        return all;
    }

    // A backup with `e` at the server's time unless another is given.
    ToolResult backupWith(ScriptedPrompter& prompter, BackupEntries e, std::optional<DateTime> now = std::nullopt)
    {
        e.toolPath = defaultToolPath("pg_dump");
        BackupJob job(BackupMode::Backup, prompter);
        return job.Proc_BackUp(e, now ? *now : db::Func_GetServerDtm(*db));
    }
    ToolResult backup(ScriptedPrompter& prompter, std::optional<DateTime> now = std::nullopt)
    {
        return backupWith(prompter, entries, now);
    }
    ToolResult restoreWith(ScriptedPrompter& prompter, BackupEntries e, const std::filesystem::path& file)
    {
        e.toolPath = defaultToolPath("pg_restore");
        e.backupFile = file.string();
        BackupJob job(BackupMode::Restore, prompter);
        return job.Proc_BackUp(e, {});
    }

    // The files in the backup folder, by name.
    std::vector<std::string> outFiles() const
    {
        std::vector<std::string> names;
        for (const auto& f : std::filesystem::directory_iterator(work / "out")) names.push_back(f.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // What `pg_restore --list` prints for the archive.
    static std::string listing(const std::filesystem::path& file)
    {
        return runCommand(defaultToolPath("pg_restore") + " --list '" + file.string() + "'");
    }

    std::string conninfo, dbname;
    std::unique_ptr<db::Database> db;
    std::filesystem::path work;
    BackupEntries entries;
    std::vector<std::pair<std::string, std::string>> saved;
    mode_t oldMask = 022;
};

} // namespace rimo::test
