#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "backup/BackupJob.h"
#include "db/Row.h"
#include "db/ServerClock.h"
#include "tests/support/TestCluster.h"

using namespace rimo;
namespace fs = std::filesystem;

namespace {

// A role that must give its password, a database with data of every kind,
// and a private password file and backup folder for each test.
class BackupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto& cluster = test::TestCluster::instance();
        db::Database admin(cluster.adminConninfo());
        admin.exec("CREATE ROLE rimo_pw LOGIN SUPERUSER PASSWORD 'secret'");
        const fs::path hba = fs::path(cluster.folder()) / "data" / "pg_hba.conf";
        std::ifstream in(hba);
        const std::string old((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(hba) << "local all rimo_pw scram-sha-256\n" << old;
        admin.exec("SELECT pg_reload_conf()");
    }

    void SetUp() override
    {
        conninfo = test::TestCluster::instance().createSetupDatabase("bk");
        dbname = conninfo.substr(conninfo.rfind("dbname=") + 7);
        db = std::make_unique<db::Database>(conninfo);
        db->exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\",\"BIKO\") VALUES"
                 " (1,'ﾔﾏﾀﾞ','山田 花子',1,'2020-04-01','O''Brien 100%'), (2,'ｽｽﾞｷ','鈴木',0,'2019-12-31',NULL)");
        db->exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" VALUES (1,1,'2020-05-01',0,NULL,'メモ',1,0,0,'2020-06-01')");
        db->exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" VALUES (1,10,1,'2020-06-01',1,NULL,10), (1,10,2,'2020-06-29',0,NULL,10)");
        db->exec("INSERT INTO \"RIMO\".\"M_CALNNO\" VALUES ('2020-06-06'), ('2020-06-07')");
        work = fs::temp_directory_path() / ("rimo-backup-" + std::to_string(::getpid()) + "-" + dbname);
        fs::remove_all(work);
        fs::create_directories(work / "out");
        setenv("PGPASSFILE", (work / "pgpass").c_str(), 1);

        entries.server = test::TestCluster::instance().folder();
        entries.port = "5432";
        entries.database = dbname;
        entries.user = "rimo_pw";
        entries.password = "secret";
        entries.outPath = (work / "out").string();
    }
    void TearDown() override
    {
        unsetenv("PGPASSFILE");
        fs::remove_all(work);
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

    fs::path backup(ScriptedPrompter& prompter, bool* ok = nullptr)
    {
        BackupJob job(BackupMode::Backup, prompter);
        BackupEntries e = entries;
        e.toolPath = defaultToolPath("pg_dump");
        job.Proc_PostPass(e);
        const fs::path file = BackupJob::backupFileName(e.outPath, db::Func_GetServerDtm(*db));
        const ToolResult r = job.Proc_BackUp(e, file);
        if (ok) *ok = r.ok;
        return file;
    }
    bool restore(ScriptedPrompter& prompter, const fs::path& file, const std::string& password = "secret")
    {
        BackupJob job(BackupMode::Restore, prompter);
        BackupEntries e = entries;
        e.password = password;
        e.toolPath = defaultToolPath("pg_restore");
        e.backupFile = file.string();
        job.Proc_PostPass(e);
        return job.Proc_BackUp(e, file).ok;
    }

    std::string conninfo, dbname;
    std::unique_ptr<db::Database> db;
    fs::path work;
    BackupEntries entries;
};

} // namespace

TEST_F(BackupTest, RestoreBringsBackEveryRowAsItWasAtTheBackup)
{
    const std::string before = snapshot();
    ScriptedPrompter prompter;
    bool ok = false;
    const fs::path file = backup(prompter, &ok);
    ASSERT_TRUE(ok) << prompter.lastText();
    EXPECT_EQ(prompter.lastText(), "バックアップ終了しました。");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(file.filename().string().size(), std::string("RIMO20201201090507.backup").size());

    db->exec("DELETE FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = 2");
    db->exec("UPDATE \"RIMO\".\"D_VAKZINMSC\" SET \"JFLG\" = 1");
    db->exec("INSERT INTO \"RIMO\".\"M_CALNNO\" VALUES ('2020-06-13')");
    db->exec("DELETE FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = 150");
    ASSERT_NE(snapshot(), before);

    db.reset(); // the restore drops and re-creates the tables
    ScriptedPrompter restoring;
    ASSERT_TRUE(restore(restoring, file)) << restoring.lastText();
    EXPECT_EQ(restoring.lastText(), "リストアー終了しました。");
    db = std::make_unique<db::Database>(conninfo);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BackupTest, FailuresAreReportedAndChangeNothing)
{
    const std::string before = snapshot();
    // Wrong password: no archive, a warning with the tool's error.
    entries.password = "wrong";
    ScriptedPrompter wrong;
    bool ok = true;
    const fs::path file = backup(wrong, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(wrong.records().back().kind, MsgKind::Warning);
    EXPECT_EQ(wrong.lastText().rfind("バックアップに失敗しました。", 0), 0u) << wrong.lastText();
    EXPECT_NE(wrong.lastText().find("password"), std::string::npos) << wrong.lastText();
    EXPECT_FALSE(fs::exists(file));

    // Unreachable server.
    entries.password = "secret";
    entries.server = "/nonexistent-socket-folder";
    ScriptedPrompter unreachable;
    backup(unreachable, &ok);
    EXPECT_FALSE(ok);

    // A damaged archive: the restore fails as a whole and the data stays.
    entries.server = test::TestCluster::instance().folder();
    ScriptedPrompter good;
    const fs::path archive = backup(good, &ok);
    ASSERT_TRUE(ok);
    {
        std::fstream f(archive, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(fs::file_size(archive) * 2 / 3));
        const std::string garbage(4000, '\x5a');
        f.write(garbage.data(), std::streamsize(garbage.size()));
    }
    db->exec("INSERT INTO \"RIMO\".\"M_CALNNO\" VALUES ('2020-07-01')");
    const std::string changed = snapshot();
    db.reset();
    ScriptedPrompter damaged;
    EXPECT_FALSE(restore(damaged, archive));
    EXPECT_EQ(damaged.lastText().rfind("リストアーに失敗しました。", 0), 0u) << damaged.lastText();
    db = std::make_unique<db::Database>(conninfo);
    EXPECT_EQ(snapshot(), changed);
    EXPECT_NE(changed, before);

    // A wrong password on restore changes nothing either.
    db.reset();
    ScriptedPrompter wrongRestore;
    EXPECT_FALSE(restore(wrongRestore, archive, "wrong"));
    db = std::make_unique<db::Database>(conninfo);
    EXPECT_EQ(snapshot(), changed);
}

TEST_F(BackupTest, PasswordFileLineIsAddedOnceWithPrivateMode)
{
    ScriptedPrompter prompter;
    BackupJob job(BackupMode::Backup, prompter);
    job.Proc_PostPass(entries);
    job.Proc_PostPass(entries);
    std::ifstream in(work / "pgpass");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string line = entries.server + ":5432:" + dbname + ":rimo_pw:secret\n";
    EXPECT_EQ(text, line);
    struct stat st {};
    ASSERT_EQ(::stat((work / "pgpass").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(BackupChecks, RefusalsInTheirOrder)
{
    const std::string tool = defaultToolPath("pg_dump");
    ASSERT_FALSE(tool.empty());
    BackupEntries ok;
    ok.server = "localhost";
    ok.user = "postgres";
    ok.password = "x";
    ok.toolPath = tool;
    ok.outPath = fs::temp_directory_path().string();
    struct Case { const char* what; BackupEntries e; const char* text; BackupField focus; };
    BackupEntries noDb = ok, badPort = ok, noDbBadPort = ok, noTool = ok, wrongTool = ok, noFolder = ok, missingFolder = ok;
    noDb.database = " ";
    badPort.port = "54a2";
    noDbBadPort.database = "";
    noDbBadPort.port = "54a2";
    noTool.toolPath = "";
    wrongTool.toolPath = "/nonexistent/pg_dump";
    noFolder.outPath = "";
    missingFolder.outPath = "/nonexistent/folder";
    const Case cases[] = {
        {"no database", noDb, "DataBaseが未入力です。", BackupField::Database},
        {"port", badPort, "Portが数値以外です。", BackupField::Port},
        {"database before port", noDbBadPort, "DataBaseが未入力です。", BackupField::Database},
        {"no tool", noTool, "pg_dump.exeが未指定です。", BackupField::Tool},
        {"wrong tool", wrongTool, "pg_dump.exeの指定が間違っています。", BackupField::Tool},
        {"no folder", noFolder, "バックアップ保存先を指定してください。", BackupField::OutPath},
        {"missing folder", missingFolder, "バックアップ保存先が存在しません。", BackupField::OutPath},
    };
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        BackupJob job(BackupMode::Backup, prompter);
        BackupField focus = BackupField::None;
        EXPECT_FALSE(job.Func_ChkBef(c.e, &focus)) << c.what;
        EXPECT_EQ(prompter.lastText(), c.text) << c.what;
        EXPECT_EQ(prompter.records().back().title, "バックアップ") << c.what;
        EXPECT_EQ(focus, c.focus) << c.what;
    }
    ScriptedPrompter prompter;
    EXPECT_TRUE(BackupJob(BackupMode::Backup, prompter).Func_ChkBef(ok));
    EXPECT_EQ(BackupJob::backupFileName("/data/backup/", {*Date::parse("2014-12-01"), 9 * 3600 + 5 * 60 + 7}).string(),
              "/data/backup/RIMO20141201090507.backup");
}

TEST_F(BackupTest, ANewPasswordReplacesTheOldLineForTheSameDatabase)
{
    ScriptedPrompter prompter;
    BackupJob job(BackupMode::Backup, prompter);
    std::ofstream(work / "pgpass") << "other:5432:db:u:p\n";
    entries.password = "wrong";
    job.Proc_PostPass(entries);
    entries.password = "secret";
    job.Proc_PostPass(entries);
    std::ifstream in(work / "pgpass");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "other:5432:db:u:p\n" + entries.server + ":5432:" + dbname + ":rimo_pw:secret\n");
}
