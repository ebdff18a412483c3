// rimo on the current master set: a new database plans today's national
// schedule, and masters add-current brings a database of the first
// release's masters over.
#include <map>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "db/Database.h"
#include "tests/support/RimoCli.h"

namespace rimo {
namespace {

using test::rimoCmd;
using test::shellQuoted;

TEST(CliCurrentMasters, ANewDatabasePlansTodaysSchedule)
{
    // A plain database is created and the test runs setup itself.
    const std::string dsn = shellQuoted(test::TestCluster::instance().createDatabase("clicur"));
    ASSERT_EQ(rimoCmd("--dsn " + dsn + " setup --no-close-days").status, 0);
    ASSERT_EQ(rimoCmd("--dsn " + dsn + " patient add --id 1 --name 予防花子 --birth 2026-01-05").status, 0);

    // With --dry-run and --json, the planned doses come back in "doses" rather than being stored.
    const auto run = rimoCmd("--dsn " + dsn
                             + " --json plan auto --patient 1 --start 2026-03-05"
                               " --vaccines 300,310,320,330,350,360,380 --douji --dry-run");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto j = nlohmann::json::parse(run.out);
    std::map<std::pair<int, int>, std::string> dates;
    // The map is keyed by (WCD, RNO). A missing dose reads back as an empty string, so the
    // comparison fails instead of throwing.
    for (const auto& d : j["doses"]) dates[{d["WCD"].get<int>(), d["RNO"].get<int>()}] = d["SDTE"];
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    // The second doses follow: 300 after 21 days (03-05 to 03-26), the others after 28 days (to
    // 04-02). Dose 3 of 320 comes 112 days after dose 2, and 350 starts 91 days after the start
    // date.
    for (int wcd : {300, 310, 320, 330}) EXPECT_EQ((dates[{wcd, 1}]), "2026-03-05") << wcd;
    EXPECT_EQ((dates[{300, 2}]), "2026-03-26");
    for (int wcd : {310, 320, 330}) EXPECT_EQ((dates[{wcd, 2}]), "2026-04-02") << wcd;
    EXPECT_EQ((dates[{320, 3}]), "2026-07-23");
    EXPECT_EQ((dates[{350, 1}]), "2026-06-04");
}

TEST(CliCurrentMasters, AddCurrentTellsWhatItDoesAndDoesItOnce)
{
    const std::string dsn = shellQuoted(test::TestCluster::instance().createSetupDatabase("cliadd"));
    const auto dry = rimoCmd("--dsn " + dsn + " --json masters add-current --dry-run");
    ASSERT_EQ(dry.status, 0) << dry.out;
    auto j = nlohmann::json::parse(dry.out);
    EXPECT_TRUE(j["dry_run"]);
    // The dry run reports 18 vaccines to add while writing no rows.
    EXPECT_EQ(j["added"]["vaccines"], 18);
    EXPECT_EQ(j["rows_written"], 0);
    // Entry 2 shows that one seed code can map to two current codes, with a note saying which
    // applies.
    EXPECT_EQ(j["seed_to_current"][2],
              (nlohmann::json{
                  {"seed", 30}, {"current", {300, 430}}, {"note", "新たに始める子は300、４種混合で始めた子は430"}}));

    const auto text = rimoCmd("--dsn " + dsn + " masters add-current");
    ASSERT_EQ(text.status, 0) << text.out;
    EXPECT_NE(text.out.find("ワクチンを18件追加しました。\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  150 → 390\n"), std::string::npos) << text.out;

    // Running again after the text run writes no rows.
    j = nlohmann::json::parse(rimoCmd("--dsn " + dsn + " --json masters add-current").out);
    EXPECT_EQ(j["rows_written"], 0);
    EXPECT_FALSE(j["law_age_reckoning_turned_on"]);
}

} // namespace
} // namespace rimo
