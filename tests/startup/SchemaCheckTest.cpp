/*
 * Tests Func_ChkSchemaVersion, which returns true only when the database carries this program's
 * version and otherwise gives one warning under the application title. An older version, no
 * version row, the original layout or no schema at all asks for setup; a newer version asks for a
 * program update. The second test checks that a refusal leaves the stored data source and the
 * session's source untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Startup.h"
#include "db/SchemaVersion.h"
#include "tests/support/TestCluster.h"

using namespace rimo;
namespace fs = std::filesystem;

namespace {

const char* const kOlder = "データベースの更新が必要です。セットアップを実行してください。";
const char* const kNewer =
    "データベースがこの端末のプログラムより新しい版です。この端末のプログラムを更新してください。";

} // namespace

TEST(SchemaCheck, TheDailyProgramGoesOnOnlyWithItsOwnVersion)
{
    auto& cluster = test::TestCluster::instance();
    // One setup database serves the first four cases and each statement changes it for the cases
    // after it, so the order matters: deleting the rows first would leave the later updates
    // nothing to change.
    const std::string setupDb = cluster.createSetupDatabase("chk");
    struct Case {
        const char* name;
        std::string conninfo;
        const char* sql; // how the database differs from a fresh setup
        const char* refusal; // nullptr: goes on
    };
    const Case cases[] = {
        {"current", setupDb, nullptr, nullptr},
        {"version 0", setupDb, "UPDATE \"RIMO\".\"M_SYSTEM\" SET \"NUM1\" = 0 WHERE \"CODE\" = 90", kOlder},
        {"newer", setupDb, "UPDATE \"RIMO\".\"M_SYSTEM\" SET \"NUM1\" = 99 WHERE \"CODE\" = 90", kNewer},
        {"no version row", setupDb, "DELETE FROM \"RIMO\".\"M_SYSTEM\"", kOlder},
        {"original layout", cluster.createOriginalDatabase("chkorig"), nullptr, kOlder},
        {"no schema", cluster.createDatabase("chkempty"), nullptr, kOlder},
    };
    for (const auto& c : cases) {
        db::Database db(c.conninfo);
        if (c.sql) db.exec(c.sql);
        ScriptedPrompter prompter;
        EXPECT_EQ(Func_ChkSchemaVersion(db, prompter), c.refusal == nullptr) << c.name;
        // A refusal must come with exactly one message; going on must say nothing.
        if (c.refusal) {
            ASSERT_EQ(prompter.records().size(), 1u) << c.name;
            EXPECT_EQ(prompter.records()[0].kind, MsgKind::Warning);
            EXPECT_EQ(prompter.records()[0].title, kApplicationTitle);
            EXPECT_EQ(prompter.records()[0].text, c.refusal) << c.name;
        } else {
            EXPECT_TRUE(prompter.records().empty()) << c.name;
        }
    }
}

TEST(SchemaCheck, ARefusedDatabaseKeepsTheDataSource)
{
    const std::string conninfo = test::TestCluster::instance().createSetupDatabase("chkkeep");
    db::Database(conninfo).exec("UPDATE \"RIMO\".\"M_SYSTEM\" SET \"NUM1\" = 99 WHERE \"CODE\" = 90");
    // The settings live in a per-process temporary folder, removed before and after so that no
    // earlier run leaves a source behind.
    const auto folder = fs::temp_directory_path() / ("rimo-chk-" + std::to_string(::getpid())) / "RIMOPLAN";
    fs::remove_all(folder.parent_path());
    Settings settings(folder);
    ensureFolder(settings.folder());
    settings.Func_UpdIniStr("RIMODB", "SOURCE", conninfo);
    Session session;
    // The callback would cancel, so success shows the stored source was found without asking.
    ASSERT_TRUE(resolveDataSource(session, settings, [] { return std::optional<std::string>(); }));
    ScriptedPrompter prompter;
    auto db = openConnection(session, settings, prompter);
    ASSERT_NE(db, nullptr);
    EXPECT_FALSE(Func_ChkSchemaVersion(*db, prompter));
    EXPECT_EQ(prompter.lastText(), kNewer);
    EXPECT_EQ(settings.readStr("RIMODB", "SOURCE"), conninfo);
    EXPECT_EQ(session.FstrSource, conninfo);
    fs::remove_all(folder.parent_path());
}
