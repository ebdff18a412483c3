/*
 * Drives BackupJob through the fixture's backup and restore helpers against a seeded test
 * database, and compares whole-table snapshots. The snapshots show that a restore returns the data
 * to its state at backup time and that a failed run leaves the data unchanged. Other tests call
 * Func_ChkBef directly to check which refusal comes first and which field gets the focus. They
 * also call Proc_PostPass to check how the password file line is written and replaced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/backup/BackupFixture.h"

using namespace rimo;
namespace fs = std::filesystem;

namespace {

class BackupTest : public test::BackupFixture {
protected:
    // Restores with a copy of the fixture's entries, so a password given for one call never alters
    // `entries` for later steps.
    bool restore(ScriptedPrompter& prompter, const fs::path& file, const std::string& password = "secret")
    {
        BackupEntries e = entries;
        e.password = password;
        return restoreWith(prompter, e, file).ok;
    }
};

} // namespace

TEST_F(BackupTest, RestoreBringsBackEveryRowAsItWasAtTheBackup)
{
    const std::string before = snapshot();
    ScriptedPrompter prompter;
    const ToolResult result = backup(prompter);
    const fs::path file = result.file;
    ASSERT_TRUE(result.ok) << prompter.lastText() << result.output;
    EXPECT_EQ(prompter.lastText(), "バックアップ終了しました。");
    EXPECT_TRUE(fs::exists(file));
    // Only the length is compared, because the name holds the server's time: RIMO, fourteen digits
    // and .backup.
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
    // Wrong password: no archive, a warning in Japanese; the tool's own
    // error stays in the result for the log.
    entries.password = "wrong";
    ScriptedPrompter wrong;
    const ToolResult refused = backup(wrong);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(wrong.records().back().kind, MsgKind::Warning);
    EXPECT_EQ(wrong.lastText().rfind("バックアップに失敗しました。", 0), 0u) << wrong.lastText();
    // The message shown to the user carries no text from the tool, while the tool's own output in
    // the result does mention the password.
    EXPECT_EQ(wrong.lastText().find("password"), std::string::npos) << wrong.lastText();
    EXPECT_NE(refused.output.find("password"), std::string::npos) << refused.output;
    EXPECT_FALSE(fs::exists(refused.file));

    // Unreachable server.
    entries.password = "secret";
    // A socket folder that does not exist, so the tool cannot connect at all.
    entries.server = "/nonexistent-socket-folder";
    ScriptedPrompter unreachable;
    EXPECT_FALSE(backup(unreachable).ok);

    // A damaged archive: the restore fails as a whole and the data stays.
    entries.server = test::TestCluster::instance().folder();
    ScriptedPrompter good;
    const ToolResult written = backup(good);
    ASSERT_TRUE(written.ok) << written.output;
    const fs::path archive = written.file;
    {
        std::fstream f(archive, std::ios::in | std::ios::out | std::ios::binary);
        // Overwrites 4000 bytes starting two thirds into the archive; for a 30000-byte archive
        // that is bytes 20000 to 23999.
        f.seekp(std::streamoff(fs::file_size(archive) * 2 / 3));
        const std::string garbage(4000, '\x5a');
        f.write(garbage.data(), std::streamsize(garbage.size()));
    }
    // This row is added after the backup, so a restore that ran even partly would lose it and the
    // snapshot would differ.
    db->exec("INSERT INTO \"RIMO\".\"M_CALNNO\" VALUES ('2020-07-01')");
    const std::string changed = snapshot();
    db.reset();
    ScriptedPrompter damaged;
    EXPECT_FALSE(restore(damaged, archive));
    EXPECT_EQ(damaged.lastText().rfind("リストアーに失敗しました。", 0), 0u) << damaged.lastText();
    db = std::make_unique<db::Database>(conninfo);
    EXPECT_EQ(snapshot(), changed);
    // Guards the check above: if nothing had changed, a restore that was applied would also give
    // an equal snapshot.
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
    // Called twice with the same entries; the file must still hold the line only once.
    job.Proc_PostPass(entries);
    job.Proc_PostPass(entries);
    std::ifstream in(work / "pgpass");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string line = entries.server + ":5432:" + dbname + ":rimo_pw:secret\n";
    EXPECT_EQ(text, line);
    struct stat st {};
    ASSERT_EQ(::stat((work / "pgpass").c_str(), &st), 0);
    // The private mode holds although the fixture set umask 022.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(BackupChecks, RefusalsInTheirOrder)
{
    const std::string tool = defaultToolPath("pg_dump");
    ASSERT_FALSE(tool.empty());
    BackupEntries ok;
    ok.server = "localhost";
    ok.database = "rimo";
    ok.port = "5432";
    ok.user = "postgres";
    ok.password = "x";
    ok.toolPath = tool;
    ok.outPath = fs::temp_directory_path().string();
    struct Case {
        const char* what;
        BackupEntries e;
        const char* text;
        BackupField focus;
    };
    BackupEntries noDb = ok, badPort = ok, noDbBadPort = ok, noTool = ok, wrongTool = ok, noFolder = ok,
                  missingFolder = ok;
    // A blank counts as not entered.
    noDb.database = " ";
    badPort.port = "54a2";
    // Both the database and the port are wrong here, and the database refusal is expected, so the
    // database is checked first.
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
        // Func_ChkBef reports the first refusal through the prompter and sets the field that
        // should take the focus.
        EXPECT_FALSE(job.Func_ChkBef(c.e, &focus)) << c.what;
        EXPECT_EQ(prompter.lastText(), c.text) << c.what;
        EXPECT_EQ(prompter.records().back().title, "バックアップ") << c.what;
        EXPECT_EQ(focus, c.focus) << c.what;
    }
    ScriptedPrompter prompter;
    EXPECT_TRUE(BackupJob(BackupMode::Backup, prompter).Func_ChkBef(ok));
    // 9*3600+5*60+7 is 32707 seconds, written as 090507 after the date; the folder's trailing
    // slash is not doubled.
    EXPECT_EQ(BackupJob::backupFileName("/data/backup/", {*Date::parse("2014-12-01"), 9 * 3600 + 5 * 60 + 7}).string(),
              "/data/backup/RIMO20141201090507.backup");
}

TEST_F(BackupTest, ANewPasswordReplacesTheOldLineForTheSameDatabase)
{
    ScriptedPrompter prompter;
    BackupJob job(BackupMode::Backup, prompter);
    // The line for another server stays in place. The line for this server, port, database and
    // user is rewritten with the new password rather than added a second time.
    std::ofstream(work / "pgpass") << "other:5432:db:u:p\n";
    entries.password = "wrong";
    job.Proc_PostPass(entries);
    entries.password = "secret";
    job.Proc_PostPass(entries);
    std::ifstream in(work / "pgpass");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "other:5432:db:u:p\n" + entries.server + ":5432:" + dbname + ":rimo_pw:secret\n");
}
