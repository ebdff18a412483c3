/*
 * Drives the setup command end to end through rimoCmd and parses the JSON envelope it prints with
 * --json. One test checks that a first setup writes many rows and a second writes none. Another
 * checks the exit statuses: 0 for success, 1 for a failure while running, 2 for a usage error. The
 * last checks the close-days choice that a new database requires, and the closed days it writes
 * into M_CALNNO for three years from today, read back with SQL and through CalendarFill.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "db/Database.h"
#include "masters/CalendarFill.h"
#include "tests/support/RimoCli.h"

using namespace rimo;
using test::rimoCmd;

namespace {

std::string quoted(const std::string& s)
{
    return test::shellQuoted(s);
}

} // namespace

TEST(CliSetup, CreatesEverythingThenReportsNothingToDo)
{
    const std::string dsn = test::TestCluster::instance().createDatabase("cli");
    // --no-close-days answers the choice that a new database requires; without a choice, setup
    // stops (see the last test).
    auto first = rimoCmd("--dsn " + quoted(dsn) + " setup --no-close-days --json");
    ASSERT_EQ(first.status, 0) << first.out;
    auto j = nlohmann::json::parse(first.out);
    EXPECT_TRUE(j["ok"]);
    // More than 100 rows is only a loose lower bound on what the first setup writes.
    EXPECT_GT(j["rows_written"].get<int>(), 100);
    EXPECT_EQ(j["messages"][0]["text"], "実行します。よろしいですか？");
    // The confirmation prompt is the first message, and its answer is recorded as yes.
    EXPECT_EQ(j["messages"][0]["answer"], "yes");
    EXPECT_EQ(j["messages"].back()["text"], "正常に終了しました。");
    EXPECT_EQ(j["progress"].back(), "正常終了");

    // Options may also follow the command name: here --dsn and --json come after "setup".
    auto second = rimoCmd("setup --dsn " + quoted(dsn) + " --json");
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(nlohmann::json::parse(second.out)["rows_written"], 0);
}

TEST(CliSetup, ExitStatusesFollowTheContract)
{
    // An unreachable server is a failure while running (exit 1, ending in a warning), not a usage
    // error.
    const auto unreachable = rimoCmd("--dsn 'host=/nonexistent port=1 dbname=x' setup --json");
    EXPECT_EQ(unreachable.status, 1);
    const auto j = nlohmann::json::parse(unreachable.out);
    EXPECT_FALSE(j["ok"]);
    EXPECT_EQ(j["messages"].back()["kind"], "warning");
    EXPECT_EQ(j["messages"].back()["text"], "データベースに接続できません。\nデータソースを確認してください。");

    EXPECT_EQ(rimoCmd("no-such-command").status, 2);
    EXPECT_EQ(rimoCmd("setup --no-such-option").status, 2);
    // Dates outside 1900 to 2099 are usage errors before anything connects.
    for (const char* args : {"plan auto --patient 1 --start 2100-01-01 --vaccines 10",
                             "plan custom --patient 1 --start 1899-12-31 --pattern 1",
                             "postpone --kno 1 --from 2020-01-01 --to 2100-01-01", "day --date 1899-12-31",
                             "holidays --from 1899-01-01 --to 1900-01-01"})
        EXPECT_EQ(rimoCmd(std::string("--dsn 'host=/nonexistent dbname=x' ") + args).status, 2) << args;
}

TEST(CliSetup, ANewDatabaseAsksWhetherToCloseSundaysHolidaysAndTheYearEnd)
{
    const std::string dsn = test::TestCluster::instance().createDatabase("cliclose");
    // Neither choice: refused before anything is written.
    const auto asked = rimoCmd("--dsn " + quoted(dsn) + " setup --json");
    EXPECT_EQ(asked.status, 1) << asked.out;
    EXPECT_NE(nlohmann::json::parse(asked.out)["messages"].back()["text"].get<std::string>().find("--close-days"),
              std::string::npos);
    db::Database db(dsn);
    EXPECT_EQ(db.exec("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'RIMO'")[0][0].as<int>(), 0);
    // Giving both flags together is a usage error.
    EXPECT_EQ(rimoCmd("--dsn " + quoted(dsn) + " setup --close-days --no-close-days").status, 2);

    ASSERT_EQ(rimoCmd("--dsn " + quoted(dsn) + " setup --close-days").status, 0);
    // Three years from today: every Sunday and every day from 29 December to
    // 3 January is closed, and nothing outside the period.
    const auto openDays = [&](const std::string& where) {
        return db
            .exec("SELECT count(*) FROM generate_series(CURRENT_DATE, CURRENT_DATE + interval '3 years'"
                  " - interval '1 day', interval '1 day') g WHERE ("
                  + where + ") AND CAST(g AS date) NOT IN (SELECT \"DTE\" FROM \"RIMO\".\"M_CALNNO\")")[0][0]
            .as<int>();
    };
    EXPECT_EQ(openDays("EXTRACT(ISODOW FROM g) = 7"), 0);
    EXPECT_EQ(openDays("(EXTRACT(MONTH FROM g) = 12 AND EXTRACT(DAY FROM g) >= 29)"
                       " OR (EXTRACT(MONTH FROM g) = 1 AND EXTRACT(DAY FROM g) <= 3)"),
              0);
    // No closed day lies before today or on or after the three-year mark.
    EXPECT_EQ(db.exec("SELECT count(*) FROM \"RIMO\".\"M_CALNNO\" WHERE \"DTE\" < CURRENT_DATE"
                      " OR \"DTE\" >= CURRENT_DATE + interval '3 years'")[0][0]
                  .as<int>(),
              0);
    // A weekday holiday inside the period (Marine Day, the third Monday of July).
    EXPECT_GT(db.exec("SELECT count(*) FROM \"RIMO\".\"M_CALNNO\" WHERE EXTRACT(MONTH FROM \"DTE\") = 7"
                      " AND EXTRACT(ISODOW FROM \"DTE\") = 1 AND EXTRACT(DAY FROM \"DTE\") BETWEEN 15 AND 21")[0][0]
                  .as<int>(),
              0);
    // The period is recorded, so the calendar screen proposes the next one.
    ScriptedPrompter prompter;
    const auto period = CalendarFill(db, prompter).lastPeriod();
    ASSERT_TRUE(period.has_value());
    // The recorded period ends one day before three years from its start, for example 2026-05-10
    // to 2029-05-09.
    EXPECT_EQ(period->second, period->first.addYears(3).addDays(-1));

    // A database in use is not new: no choice needed, nothing closed again.
    const auto again = rimoCmd("--dsn " + quoted(dsn) + " --json setup");
    EXPECT_EQ(again.status, 0) << again.out;
    // A second setup needs no choice and writes 0 rows.
    EXPECT_EQ(nlohmann::json::parse(again.out)["rows_written"], 0);
}
