/*
 * Runs the holidays and calendar fill commands through the CLI and checks the JSON they print.
 * Arguments that fail parsing give exit status 2, and a period the checks refuse gives status 1.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/RimoCli.h"

using namespace rimo;
using test::rimoCmd;

TEST(CliCalendar, HolidaysAndFillFollowTheContract)
{
    auto days = rimoCmd("holidays --from 2014-05-03 --to 2014-05-07 --json");
    ASSERT_EQ(days.status, 0) << days.out;
    const auto j = nlohmann::json::parse(days.out);
    ASSERT_EQ(j["days"].size(), 5u);
    // Index 3 of the five days from 2014-05-03 to 2014-05-07 is 05-06, a substitute holiday; the
    // last day has KFLG 0.
    EXPECT_EQ(j["days"][3]["date"], "2014-05-06");
    EXPECT_EQ(j["days"][3]["KFLG"], 3);
    EXPECT_EQ(j["days"][3]["SYUK"], "振替休日");
    EXPECT_EQ(j["days"][4]["KFLG"], 0);

    const std::string dsn = test::shellQuoted(test::TestCluster::instance().createSetupDatabase("clicaln"));
    auto fill = rimoCmd("--dsn " + dsn + " calendar fill --from 2020-12-01 --to 2021-01-31 --year-end 29-3 --json");
    ASSERT_EQ(fill.status, 0) << fill.out;
    EXPECT_EQ(nlohmann::json::parse(fill.out)["closed"], 6);
    // Filling the same period again closes nothing new.
    fill = rimoCmd("--dsn " + dsn + " calendar fill --from 2020-12-01 --to 2021-01-31 --year-end 29-3 --json");
    EXPECT_EQ(nlohmann::json::parse(fill.out)["closed"], 0);

    // A weekday of 7, a 30 February, a missing --to and a year-end window without its end are
    // usage errors.
    for (const char* bad : {"calendar fill --from 2020-01-01 --to 2020-12-31 --weekdays 7",
                            "calendar fill --from 2020-02-30 --to 2020-12-31", "calendar fill --from 2020-01-01",
                            "calendar fill --from 2020-01-01 --to 2020-12-31 --year-end 29"})
        EXPECT_EQ(rimoCmd("--dsn " + dsn + " " + bad).status, 2) << bad;
    // A start after the end parses but is refused, with the warning as the first JSON message.
    const auto reversed = rimoCmd("--dsn " + dsn + " calendar fill --from 2021-01-01 --to 2020-01-01 --json");
    EXPECT_EQ(reversed.status, 1);
    EXPECT_EQ(nlohmann::json::parse(reversed.out)["messages"][0]["text"], "期間が開始日＞終了日となっています。");
}
