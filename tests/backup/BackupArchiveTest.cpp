#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/backup/BackupFixture.h"

using namespace rimo;
using test::fileMode;
using test::fileText;
namespace fs = std::filesystem;

namespace {

using BackupArchive = test::BackupFixture;

const DateTime kNoon{Date::fromYmd(2024, 5, 1), 12 * 3600};

} // namespace

TEST_F(BackupArchive, ConnectionEntriesNameWhatTheProgramWorksOn)
{
    const BackupEntries e = connectionEntries(*db);
    EXPECT_EQ(e.server, test::TestCluster::instance().folder());
    EXPECT_EQ(e.port, "5432");
    EXPECT_EQ(e.database, dbname);
    EXPECT_EQ(e.user, "postgres");
    EXPECT_EQ(e.password, "");
}

// A database without schema "RIMO" (the server's maintenance database, or
// an empty one) dumps without an error, but the archive would hold nothing
// of this system: no "finished", and no file is kept.
TEST_F(BackupArchive, AnArchiveWithoutRimoIsNoBackup)
{
    const std::string empty = test::TestCluster::instance().createDatabase("norimo");
    for (const std::string& database : {std::string("postgres"), empty.substr(empty.rfind("dbname=") + 7)}) {
        BackupEntries e = entries;
        e.database = database;
        ScriptedPrompter prompter;
        const ToolResult result = backupWith(prompter, e, kNoon);
        EXPECT_FALSE(result.ok) << database;
        EXPECT_EQ(result.exitCode, 0) << database << result.output; // the dump itself went well
        EXPECT_FALSE(prompter.saw("バックアップ終了しました。")) << database;
        EXPECT_EQ(prompter.records().back().kind, MsgKind::Warning);
        EXPECT_EQ(prompter.lastText(),
                  "DataBase「" + database
                      + "」にはRIMOのデータがありません。\r\n"
                        "DataBaseの指定を確認してください。\r\nバックアップファイルは保存していません。");
        EXPECT_TRUE(outFiles().empty()) << database;
    }

    // The program's own database holds it, and the listing shows it.
    ScriptedPrompter prompter;
    const ToolResult result = backup(prompter, kNoon);
    ASSERT_TRUE(result.ok) << result.output;
    EXPECT_EQ(prompter.lastText(), "バックアップ終了しました。");
    EXPECT_TRUE(BackupJob::listingHasSchema(listing(result.file), "RIMO"));
}

TEST(BackupListing, OnlyTheSchemaEntryOfThatNameCounts)
{
    struct Case {
        const char* line;
        bool holds;
    };
    const Case cases[] = {
        {"5; 2615 16386 SCHEMA - RIMO postgres", true},
        {"5; 2615 16386 SCHEMA - RIMO rimo owner", true}, // an owner with a space
        {"5; 2615 16386 SCHEMA - RIMO ", true},
        {"5; 2615 16386 SCHEMA - RIMO2 postgres", false},
        {"5; 2615 16386 SCHEMA - rimo postgres", false},
        {"5; 2615 16386 SCHEMA - public postgres", false},
        {"215; 1259 16390 TABLE RIMO M_KANJA postgres", false},
        {";     dbname: RIMO", false},
        {"; SCHEMA - RIMO postgres", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupJob::listingHasSchema(std::string(";\n; Archive created\n") + c.line + "\n", "RIMO"), c.holds)
            << c.line;
}

// Names go to the second. A backup that fails right after a good one of the
// same second, a second good one, and a file someone else put there: each
// run creates a file of its own, exclusively and owner-only, and removes
// nothing but its own.
TEST_F(BackupArchive, BackupsOfOneSecondNeverTouchEachOther)
{
    const std::string first = "RIMO20240501120000.backup";
    ScriptedPrompter good;
    const ToolResult one = backup(good, kNoon);
    ASSERT_TRUE(one.ok) << one.output;
    EXPECT_EQ(one.file, work / "out" / first);
    EXPECT_EQ(fileMode(one.file), 0600u);
    const std::string kept = fileText(one.file);
    ASSERT_FALSE(kept.empty());

    entries.password = "wrong";
    ScriptedPrompter failing;
    EXPECT_FALSE(backup(failing, kNoon).ok);
    EXPECT_EQ(outFiles(), std::vector<std::string>{first});
    EXPECT_EQ(fileText(one.file), kept);

    entries.password = "secret";
    ScriptedPrompter again;
    const ToolResult two = backup(again, kNoon);
    ASSERT_TRUE(two.ok) << two.output;
    EXPECT_EQ(two.file, work / "out" / "RIMO20240501120000-2.backup");
    EXPECT_EQ(fileMode(two.file), 0600u);
    EXPECT_EQ(fileText(one.file), kept);
    EXPECT_TRUE(BackupJob::listingHasSchema(listing(two.file), "RIMO"));

    const fs::path foreign = work / "out" / "RIMO20240501120000-3.backup";
    std::ofstream(foreign) << "someone else's file\n";
    for (const char* password : {"wrong", "secret"}) {
        entries.password = password;
        ScriptedPrompter prompter;
        backup(prompter, kNoon);
    }
    EXPECT_EQ(fileText(foreign), "someone else's file\n");
    EXPECT_EQ(fileText(one.file), kept);
    EXPECT_EQ(outFiles(),
              (std::vector<std::string>{"RIMO20240501120000-2.backup", "RIMO20240501120000-3.backup",
                                        "RIMO20240501120000-4.backup", first}));
}

TEST_F(BackupArchive, AFolderThatTakesNoFileIsReportedInJapanese)
{
    entries.outPath = (work / "out" / "missing").string();
    ScriptedPrompter prompter;
    const ToolResult result = backup(prompter, kNoon);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(prompter.lastText(), "バックアップファイルを作成できません。\r\nバックアップ保存先を確認してください。");
    EXPECT_FALSE(result.output.empty());
}

// Database names that look like options, connection keywords or quoting
// reach the tools as names: the right database is dumped and restored, and
// nothing is written where an option would have sent it.
TEST_F(BackupArchive, NoEntryBecomesAnOptionOfTheTools)
{
    const fs::path evil = work / "evil.backup";
    const std::vector<std::string> names{"-f" + evil.string(), "--file=" + evil.string(), "x=1 host=/nonexistent",
                                         "it's a \\ back:slash"};
    db::Database admin(test::TestCluster::instance().adminConninfo());
    for (const std::string& name : names) {
        std::string ident = "\"";
        for (char c : name) ident += c == '"' ? std::string("\"\"") : std::string(1, c);
        ident += "\"";
        admin.exec("CREATE DATABASE " + ident);
        {
            db::Database weird(test::connTo(name));
            weird.exec("CREATE SCHEMA \"RIMO\"");
            weird.exec("CREATE TABLE \"RIMO\".\"MARK\" (v text)");
            weird.exec("INSERT INTO \"RIMO\".\"MARK\" VALUES ('before')");
        }
        BackupEntries e = entries;
        e.database = name;
        ScriptedPrompter prompter;
        const ToolResult result = backupWith(prompter, e, kNoon);
        ASSERT_TRUE(result.ok) << name << "\n" << prompter.lastText() << "\n" << result.output;
        const std::string toc = listing(result.file);
        EXPECT_NE(toc.find(";     dbname: " + name + "\n"), std::string::npos) << name << "\n" << toc;
        EXPECT_NE(toc.find("TABLE RIMO MARK"), std::string::npos) << name;
        EXPECT_FALSE(fs::exists(evil)) << name;

        {
            db::Database weird(test::connTo(name));
            weird.exec("UPDATE \"RIMO\".\"MARK\" SET v = 'after'");
        }
        ScriptedPrompter restoring;
        const ToolResult back = restoreWith(restoring, e, result.file);
        EXPECT_TRUE(back.ok) << name << "\n" << back.output;
        db::Database weird(test::connTo(name));
        EXPECT_EQ(weird.exec("SELECT v FROM \"RIMO\".\"MARK\"")[0][0].as<std::string>(), "before") << name;
        fs::remove(result.file);
    }
}
