/*
 * Tests the numbered schema upgrade steps that DatabaseSetup applies. The step list must match
 * kSchemaVersion, each database gets its pending steps once, a newer database is refused and left
 * as it is, a failing step is rolled back, later steps commit one by one, and two setups at once
 * apply a step once. The stored version is NUM1 of M_SYSTEM's CODE 90 row, which setVersion
 * overwrites to fake older or newer databases. Tests needing steps past the program's own copy
 * upgradeSteps(), append steps made by step(), and install them with setSteps before calling
 * Func_UpdateTABLE.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "core/Prompter.h"
#include "db/SchemaVersion.h"
#include "setup/DatabaseSetup.h"
#include "tests/support/TestCluster.h"

using namespace rimo;
using db::Database;

namespace {

// The progress line of step 1, counted per run: once when the step applies, never when it is not
// pending.
const char* const kStep1Line = "更新手順1を適用しました（一覧と検索の索引）";

int count(Database& db, const std::string& sql)
{
    return db.exec(sql)[0][0].as<int>();
}

// names is a ready SQL list of quoted literals inserted as is, e.g. kStep1Indexes; the result is
// how many of those indexes exist in schema RIMO.
int indexCount(Database& db, const std::string& names)
{
    return count(db, "SELECT count(*) FROM pg_indexes WHERE schemaname = 'RIMO' AND indexname IN (" + names + ")");
}

// The six indexes step 1 must leave in place; D_VAKZINMSC_SDTE_idx is not among them because step
// 1 drops it.
const char* const kStep1Indexes = "'D_VAKZINMSC_DAY_idx', 'D_VAKZINMSC_OVERDUE_idx', 'D_VAKZINMSC_WCD_idx',"
                                  " 'D_VAKZINHSC_ID_idx', 'M_VAKZIN_WSYU_idx', 'M_KANJA_KANA_trgm_idx'";

// If the CODE 90 row is missing the UPDATE changes nothing, so this works only on a database that
// already has a version row.
void setVersion(Database& db, int version)
{
    db.exec("UPDATE \"RIMO\".\"M_SYSTEM\" SET \"NUM1\" = :V WHERE \"CODE\" = 90", db::Params().set("V", version));
}

// A step of a later program, for the tests of several steps.
setup::UpgradeStep step(int number, std::function<void(Database&)> apply)
{
    // The description is "テスト" plus the number, e.g. テスト5; the expected progress lines below are
    // built from it.
    return {number, "テスト" + std::to_string(number), std::move(apply)};
}

} // namespace

TEST(SchemaUpgrade, TheProgramsStepsAreNumberedOneUpToItsVersion)
{
    // A step added without raising the version (or the other way round)
    // would make every program refuse the databases its setup made.
    const auto& steps = setup::upgradeSteps();
    // The count equals the version, and the loop requires step i to carry number i + 1, so the
    // last step's number is kSchemaVersion.
    ASSERT_EQ(int(steps.size()), db::kSchemaVersion);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].number, int(i) + 1);
        EXPECT_FALSE(steps[i].description.empty());
    }
}

// Each case runs the full setup twice: the first run applies the listed steps, the second applies
// none and shows no step-1 line. After both runs the version is kSchemaVersion, all six step-1
// indexes exist, and the old SDTE index is gone.
TEST(SchemaUpgrade, EachDatabaseGetsThePendingStepsOnceAndThenNothing)
{
    struct Case {
        const char* name;
        std::function<std::string()> make;
        std::vector<int> applied;
    };
    auto& cluster = test::TestCluster::instance();
    std::vector<int> all; // every step of the program
    for (int n = 1; n <= db::kSchemaVersion; ++n) all.push_back(n);
    const Case cases[] = {
        {"empty database", [&] { return cluster.createDatabase("upempty"); }, all},
        {"original layout", [&] { return cluster.createOriginalDatabase("uporig"); }, all},
        // A database of an earlier build of this program: the indexes (and an
        // old one that step 1 drops) but a version of 0.
        {"version 0 with the indexes",
         [&] {
             const std::string c = cluster.createSetupDatabase("upzero");
             Database db(c);
             // Run 1 still applies every step here, so step 1 succeeds with its indexes already
             // present and drops the old SDTE index.
             setVersion(db, 0);
             db.exec("CREATE INDEX \"D_VAKZINMSC_SDTE_idx\" ON \"RIMO\".\"D_VAKZINMSC\" (\"SDTE\")");
             return c;
         },
         all},
        {"current", [&] { return cluster.createSetupDatabase("upcur"); }, {}},
    };
    for (const auto& c : cases) {
        Database db(c.make());
        for (int run = 1; run <= 2; ++run) {
            ScriptedPrompter prompter;
            std::vector<std::string> progress;
            setup::DatabaseSetup setup(db, prompter, [&](const std::string& s) { progress.push_back(s); });
            ASSERT_TRUE(setup.Func_Execute()) << c.name << ": " << prompter.lastText();
            const auto expected = run == 1 ? c.applied : std::vector<int>{};
            EXPECT_EQ(setup.appliedSteps(), expected) << c.name << " run " << run;
            EXPECT_EQ(std::count(progress.begin(), progress.end(), kStep1Line), expected.empty() ? 0 : 1)
                << c.name << " run " << run;
            EXPECT_EQ(db::storedSchemaVersion(db), db::kSchemaVersion) << c.name;
            EXPECT_EQ(indexCount(db, kStep1Indexes), 6) << c.name;
            EXPECT_EQ(indexCount(db, "'D_VAKZINMSC_SDTE_idx'"), 0) << c.name;
        }
    }
}

// The version is one above the program's: the run stops after the schema check with one warning,
// and the table, row and index removed beforehand stay missing.
TEST(SchemaUpgrade, ANewerDatabaseIsRefusedAndLeftAsItIs)
{
    Database db(test::TestCluster::instance().createSetupDatabase("upnew"));
    setVersion(db, db::kSchemaVersion + 1);
    // Things the setup would otherwise restore.
    db.exec("DROP TABLE \"RIMO\".\"M_CALNNO\"");
    db.exec("DELETE FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = 150");
    db.exec("DROP INDEX \"RIMO\".\"D_VAKZINMSC_DAY_idx\"");

    ScriptedPrompter prompter;
    std::vector<std::string> progress;
    setup::DatabaseSetup setup(db, prompter, [&](const std::string& s) { progress.push_back(s); });
    EXPECT_FALSE(setup.Func_Execute());
    ASSERT_EQ(prompter.records().size(), 1u);
    EXPECT_EQ(prompter.records()[0].kind, MsgKind::Warning);
    EXPECT_EQ(prompter.records()[0].title, "小児ワクチンスケジュール");
    EXPECT_EQ(prompter.records()[0].text,
              "データベースがこの端末のプログラムより新しい版です。この端末のプログラムを更新してください。");
    EXPECT_EQ(progress, std::vector<std::string>{"スキーマ存在チェック中"});
    EXPECT_TRUE(setup.appliedSteps().empty());

    EXPECT_EQ(db::storedSchemaVersion(db), db::kSchemaVersion + 1);
    EXPECT_EQ(count(db, "SELECT count(*) FROM information_schema.tables WHERE table_name = 'M_CALNNO'"), 0);
    EXPECT_EQ(count(db, "SELECT count(*) FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = 150"), 0);
    EXPECT_EQ(indexCount(db, "'D_VAKZINMSC_DAY_idx'"), 0);
}

// Without the WSYU column step 1 fails. Its transaction is undone as a whole, so the SDTE index it
// dropped earlier is back, none of its indexes remain, and M_SYSTEM stays empty.
TEST(SchemaUpgrade, AFailingStepIsUndoneAndLeavesTheVersion)
{
    Database db(test::TestCluster::instance().createOriginalDatabase("upfail"));
    // A damaged layout on which step 1's last index cannot be made, and an
    // old index that the step drops before that.
    db.exec("ALTER TABLE \"RIMO\".\"M_VAKZIN\" DROP COLUMN \"WSYU\"");
    db.exec("CREATE INDEX \"D_VAKZINMSC_SDTE_idx\" ON \"RIMO\".\"D_VAKZINMSC\" (\"SDTE\")");
    ScriptedPrompter prompter;
    setup::DatabaseSetup setup(db, prompter);
    EXPECT_FALSE(setup.Func_Execute());
    EXPECT_EQ(prompter.lastText(), "テーブル作成に失敗しました。");
    EXPECT_EQ(prompter.records().back().title, "小児ワクチンスケジュール");
    EXPECT_TRUE(setup.appliedSteps().empty());
    // With no CODE 90 row, storedSchemaVersion reports 0.
    EXPECT_EQ(db::storedSchemaVersion(db), 0);
    EXPECT_EQ(count(db, "SELECT count(*) FROM \"RIMO\".\"M_SYSTEM\""), 0);
    EXPECT_EQ(indexCount(db, kStep1Indexes), 0);
    EXPECT_EQ(indexCount(db, "'D_VAKZINMSC_SDTE_idx'"), 1);
    // The failed step leaves no transaction open on the connection.
    EXPECT_FALSE(db.inTransaction());
}

// Step b inserts its row and then divides by zero, so it fails after a write, between two steps
// that succeed.
TEST(SchemaUpgrade, LaterStepsApplyInOrderEachInItsOwnTransaction)
{
    Database db(test::TestCluster::instance().createSetupDatabase("upsteps"));
    db.exec("CREATE TABLE \"RIMO\".\"X_STEPS\" (\"N\" integer)");
    const auto insert = [](int n) {
        return [n](Database& d) { d.exec("INSERT INTO \"RIMO\".\"X_STEPS\" VALUES (:N)", db::Params().set("N", n)); };
    };
    // Three steps after the program's own last one.
    const int a = db::kSchemaVersion + 1, b = a + 1, c = a + 2;
    auto steps = setup::upgradeSteps();
    steps.push_back(step(a, insert(a)));
    steps.push_back(step(b, [&](Database& d) {
        insert(b)(d);
        d.exec("SELECT 1 / 0");
    }));
    steps.push_back(step(c, insert(c)));

    ScriptedPrompter prompter;
    std::vector<std::string> progress;
    setup::DatabaseSetup setup(db, prompter, [&](const std::string& s) { progress.push_back(s); });
    setup.setSteps(steps);
    // Runs the upgrade steps alone, in number order, each committed before the next begins.
    EXPECT_FALSE(setup.Func_UpdateTABLE());
    EXPECT_EQ(prompter.lastText(), "テーブル作成に失敗しました。");
    // Step a stays, step b is undone as a whole, step c was not tried.
    const auto n = [](int v) { return std::to_string(v); };
    // Step a committed before b began, so a's row and version a remain; b's insert is rolled back
    // with it and c never starts. Progress shows a begun and done, and b only begun.
    EXPECT_EQ(setup.appliedSteps(), std::vector<int>{a});
    EXPECT_EQ(db::storedSchemaVersion(db), a);
    EXPECT_EQ(db.exec("SELECT string_agg(\"N\"::text, ',') FROM \"RIMO\".\"X_STEPS\"")[0][0].as<std::string>(), n(a));
    EXPECT_EQ(progress,
              (std::vector<std::string>{"更新手順" + n(a) + "適用中（テスト" + n(a) + "）",
                                        "更新手順" + n(a) + "を適用しました（テスト" + n(a) + "）",
                                        "更新手順" + n(b) + "適用中（テスト" + n(b) + "）"}));

    // b is replaced by a succeeding version; the stored version is a, so this run applies b then
    // c, leaving 3 rows.
    steps[steps.size() - 2] = step(b, insert(b));
    setup.setSteps(steps);
    EXPECT_TRUE(setup.Func_UpdateTABLE()) << prompter.lastText();
    EXPECT_EQ(setup.appliedSteps(), (std::vector<int>{b, c}));
    EXPECT_EQ(db::storedSchemaVersion(db), c);
    EXPECT_EQ(count(db, "SELECT count(*) FROM \"RIMO\".\"X_STEPS\""), 3);

    // The program that knows only the first step now meets a newer database.
    ScriptedPrompter older;
    // Without setSteps the program's own steps are used, and their last number is below c, so the
    // run refuses the database and leaves version c.
    setup::DatabaseSetup olderSetup(db, older);
    EXPECT_FALSE(olderSetup.Func_Execute());
    EXPECT_EQ(older.lastText(), db::kSchemaNewerText);
    EXPECT_EQ(db::storedSchemaVersion(db), c);
}

// Both threads open their own connection and run the same extra step. The 0.5 s sleep keeps the
// first transaction open while the second reads the version. Both succeed, only one reports the
// step, and the table gets one row.
TEST(SchemaUpgrade, TwoSetupsAtOnceApplyAStepOnce)
{
    const std::string conninfo = test::TestCluster::instance().createSetupDatabase("upboth");
    {
        Database db(conninfo);
        db.exec("CREATE TABLE \"RIMO\".\"X_RUNS\" (\"N\" integer)");
    }
    // The next step takes long enough that the second setup has read the
    // version before the first one commits.
    const int next = db::kSchemaVersion + 1;
    auto steps = setup::upgradeSteps();
    steps.push_back(step(next, [](Database& d) {
        d.exec("SELECT pg_sleep(0.5)");
        d.exec("INSERT INTO \"RIMO\".\"X_RUNS\" VALUES (1)");
    }));
    struct Run {
        bool ok = false;
        std::vector<int> applied;
        std::string error;
    };
    Run runs[2];
    std::vector<std::thread> threads;
    for (Run& run : runs)
        threads.emplace_back([&] {
            try {
                Database db(conninfo);
                ScriptedPrompter prompter;
                setup::DatabaseSetup setup(db, prompter);
                setup.setSteps(steps);
                run.ok = setup.Func_UpdateTABLE();
                run.applied = setup.appliedSteps();
                run.error = prompter.lastText();
            } catch (const std::exception& e) {
                run.error = e.what();
            }
        });
    // Threads are joined before the Run results are read.
    for (auto& t : threads) t.join();

    for (const Run& run : runs) EXPECT_TRUE(run.ok) << run.error;
    EXPECT_EQ(runs[0].applied.size() + runs[1].applied.size(), 1u);
    Database db(conninfo);
    EXPECT_EQ(count(db, "SELECT count(*) FROM \"RIMO\".\"X_RUNS\""), 1);
    EXPECT_EQ(db::storedSchemaVersion(db), next);
}
