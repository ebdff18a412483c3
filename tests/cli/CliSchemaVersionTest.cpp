/*
 * Runs the rimo command against databases whose stored schema version, kept in NUM1 of the
 * M_SYSTEM row with CODE 90, is older than, equal to or newer than db::kSchemaVersion. The helpers
 * read and write that number directly through db::Database, so each test can move a database to
 * another version. One test checks that setup applies every step exactly once. Another checks that
 * ordinary commands refuse a mismatched version with a single error, and the last that setup
 * leaves a newer database as it found it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "db/Database.h"
#include "db/SchemaVersion.h"
#include "tests/support/RimoCli.h"

using namespace rimo;
using test::rimoCmd;

namespace {

// This exact progress line appears only when step 1 is applied, so its presence tells a first
// setup from a repeat.
const char* const kStep1Line = "更新手順1を適用しました（一覧と検索の索引）";
const char* const kOlder = "データベースの更新が必要です。セットアップを実行してください。";
const char* const kNewer =
    "データベースがこの端末のプログラムより新しい版です。この端末のプログラムを更新してください。";

int version(const std::string& conninfo)
{
    const auto r = db::Database(conninfo).exec("SELECT \"NUM1\" FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = 90");
    // Gives -1 when no CODE 90 row exists, so a missing row fails the equality checks instead of
    // throwing.
    return r.empty() ? -1 : r[0][0].as<int>();
}

void setVersion(const std::string& conninfo, int v)
{
    // The value is bound to the named parameter :V through db::Params.
    db::Database(conninfo).exec("UPDATE \"RIMO\".\"M_SYSTEM\" SET \"NUM1\" = :V WHERE \"CODE\" = 90",
                                db::Params().set("V", v));
}

} // namespace

TEST(CliSchemaVersion, SetupUpgradesTheOriginalLayoutOnceAndSaysSo)
{
    auto& cluster = test::TestCluster::instance();
    // For people: the step's line among the progress lines.
    const std::string text = cluster.createOriginalDatabase("cliver");
    const auto first = rimoCmd("--dsn " + test::shellQuoted(text) + " setup");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find(std::string(kStep1Line) + "\n"), std::string::npos) << first.out;
    EXPECT_EQ(version(text), db::kSchemaVersion);
    const auto second = rimoCmd("--dsn " + test::shellQuoted(text) + " setup");
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(second.out.find(kStep1Line), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("適用する更新手順はありませんでした。\n"), std::string::npos) << second.out;

    // With --json: the numbers applied.
    const std::string json = cluster.createOriginalDatabase("cliverj");
    // Lists the steps a first run must report: 1 through kSchemaVersion, for example [1, 2, 3]
    // when the version is 3.
    nlohmann::json every = nlohmann::json::array(); // every step of the program
    for (int n = 1; n <= db::kSchemaVersion; ++n) every.push_back(n);
    // Runs setup twice on the same database. The first run must report every step and print step
    // 1's line once; the second must report an empty list and never print that line.
    for (const auto& expected : {every, nlohmann::json::array()}) {
        const auto run = rimoCmd("--dsn " + test::shellQuoted(json) + " --json setup");
        ASSERT_EQ(run.status, 0) << run.out;
        const auto j = nlohmann::json::parse(run.out);
        EXPECT_EQ(j["applied_steps"], expected);
        const auto& progress = j["progress"];
        EXPECT_EQ(std::count(progress.begin(), progress.end(), kStep1Line), expected.empty() ? 0 : 1);
        // Upgrading the original layout counts no rows written, on either run.
        EXPECT_EQ(j["rows_written"], 0);
    }
    EXPECT_EQ(version(json), db::kSchemaVersion);
}

TEST(CliSchemaVersion, CommandsRefuseADatabaseOfAnotherVersion)
{
    const std::string conninfo = test::TestCluster::instance().createSetupDatabase("cliother");
    const std::string dsn = test::shellQuoted(conninfo);
    struct Case {
        int version;
        const char* text;
    };
    // Version 0 is older than the program and kSchemaVersion + 1 is newer. Each command must then
    // exit 1 with a single error carrying the matching text and no rows key.
    for (const Case c : {Case{0, kOlder}, Case{db::kSchemaVersion + 1, kNewer}}) {
        setVersion(conninfo, c.version);
        for (const char* command : {"schedules", "day --date 2024-04-01", "patient search --kana ｱ"}) {
            const auto run = rimoCmd("--dsn " + dsn + " --json " + command);
            EXPECT_EQ(run.status, 1) << command << "\n" << run.out;
            const auto j = nlohmann::json::parse(run.out);
            EXPECT_FALSE(j["ok"]);
            ASSERT_EQ(j["messages"].size(), 1u) << run.out;
            EXPECT_EQ(j["messages"][0]["kind"], "error");
            EXPECT_EQ(j["messages"][0]["text"], c.text) << command;
            EXPECT_FALSE(j.contains("rows")) << command;
        }
    }
    // The program's own version again: the same commands work.
    setVersion(conninfo, db::kSchemaVersion);
    EXPECT_EQ(rimoCmd("--dsn " + dsn + " --json schedules").status, 0);
}

TEST(CliSchemaVersion, SetupRefusesANewerDatabaseAndWritesNothing)
{
    const std::string conninfo = test::TestCluster::instance().createSetupDatabase("clinewer");
    // Emptying M_USER makes any row that setup writes there show up in the count at the end.
    setVersion(conninfo, db::kSchemaVersion + 1);
    db::Database(conninfo).exec("DELETE FROM \"RIMO\".\"M_USER\"");
    const auto run = rimoCmd("--dsn " + test::shellQuoted(conninfo) + " --json setup");
    EXPECT_EQ(run.status, 1) << run.out;
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_FALSE(j["ok"]);
    EXPECT_EQ(j["messages"].back()["kind"], "warning");
    EXPECT_EQ(j["messages"].back()["title"], "小児ワクチンスケジュール");
    EXPECT_EQ(j["messages"].back()["text"], kNewer);
    // No step is applied, the version stays newer, and M_USER stays empty.
    EXPECT_EQ(j["applied_steps"], nlohmann::json::array());
    EXPECT_EQ(version(conninfo), db::kSchemaVersion + 1);
    EXPECT_EQ(db::Database(conninfo).exec("SELECT count(*) FROM \"RIMO\".\"M_USER\"")[0][0].as<int>(), 0);
}
