/*
 * Tests the calendar fill against a database. Each test sets CalendarFillOptions (a date range
 * plus rule boxes), runs execute, and checks four things: the closed days in M_CALNNO, the value
 * execute returns, the prompter's messages and the stored period. The tests expect execute to
 * return the number of days it closed when it succeeds, and an empty optional when it is refused
 * or fails. One CalendarFill may run several times within a test, and later runs see the rows that
 * earlier ones left.
 */
#include <gtest/gtest.h>

#include <set>

#include "db/Row.h"
#include "masters/CalendarFill.h"
#include "tests/support/DbTest.h"

using namespace rimo;

namespace {

// Dereferences the parse result unchecked, so each literal passed in must be a valid ISO date.
Date d(const char* iso)
{
    return *Date::parse(iso);
}

class CalendarFillTest : public test::DbTest {
protected:
    // The fallback answer true lets the confirmation question asked before a run go through with
    // the shared prompter; a test that needs a No builds its own ScriptedPrompter.
    CalendarFillTest() : DbTest(DatabasePer::Test, "caln") { prompter.setFallback(true); }

    std::set<std::string> closedDays()
    {
        std::set<std::string> out;
        // Dates come back as YYYY-MM-DD text so they compare directly with the literals, and the
        // set makes the check ignore row order.
        for (const auto& r : db().exec("SELECT TO_CHAR(\"DTE\",'YYYY-MM-DD') FROM \"RIMO\".\"M_CALNNO\""))
            out.insert(db::textOf(r[0]));
        return out;
    }
    void close(const char* iso) { test::closeDay(db(), d(iso)); }
};

} // namespace

TEST_F(CalendarFillTest, YearEndWindowClosesExactlyItsDays)
{
    CalendarFillOptions o;
    o.from = d("2020-11-01");
    o.to = d("2021-02-28");
    o.yearEnd = true;
    CalendarFill fill(db(), prompter);
    // The window spans the turn from 2020 to 2021, so 29–31 December and 1–3 January make 6 days,
    // and the rest of November and February stays open.
    EXPECT_EQ(fill.execute(o), 6);
    EXPECT_EQ(
        closedDays(),
        (std::set<std::string>{"2020-12-29", "2020-12-30", "2020-12-31", "2021-01-01", "2021-01-02", "2021-01-03"}));
    EXPECT_EQ(prompter.records().front().text, "実行します。よろしいですか？");
    EXPECT_EQ(prompter.lastText(), "設定完了しました。");
}

TEST_F(CalendarFillTest, HolidaysWeekdaysAndClearing)
{
    close("2021-05-12"); // a Wednesday closed by hand, inside the period
    CalendarFillOptions o;
    o.from = d("2021-05-01");
    o.to = d("2021-05-31");
    o.sundaysAndHolidays = true; // Saturday 2021-05-01 is no holiday, 3-5 May are
    CalendarFill fill(db(), prompter);
    ASSERT_TRUE(fill.execute(o).has_value());
    auto days = closedDays();
    EXPECT_TRUE(days.count("2021-05-03") && days.count("2021-05-04") && days.count("2021-05-05"));
    EXPECT_TRUE(days.count("2021-05-02") && days.count("2021-05-30")); // Sundays
    EXPECT_FALSE(days.count("2021-05-01")); // Saturday, box unticked
    EXPECT_TRUE(days.count("2021-05-12")); // never removed without clearing
    // The 3 holidays of 3–5 May, the 5 Sundays (2, 9, 16, 23 and 30 May) and the hand-closed 12th.
    EXPECT_EQ(days.size(), 3u + 5u + 1u);

    // A Saturday holiday is closed with the holiday box even without Saturdays.
    o.from = d("2020-02-01");
    o.to = d("2020-02-29");
    ASSERT_TRUE(fill.execute(o).has_value());
    EXPECT_TRUE(closedDays().count("2020-02-11"));
    EXPECT_TRUE(closedDays().count("2020-02-24")); // substitute for Sunday 23 February

    // Clearing first removes the hand-closed day, then adds by the rules.
    o.from = d("2021-05-01");
    o.to = d("2021-05-31");
    o.clearFirst = true;
    o.sundaysAndHolidays = false;
    o.weekdays[3] = true; // Wednesdays
    // The Wednesdays of May 2021 are the 5th, 12th, 19th and 26th. The 12th counts again because
    // clearing removed it first, the 5th is closed as a Wednesday, and the 3rd, a holiday only,
    // stays open.
    ASSERT_EQ(fill.execute(o), 4);
    days = closedDays();
    EXPECT_TRUE(days.count("2021-05-12"));
    EXPECT_FALSE(days.count("2021-05-03"));
    EXPECT_TRUE(days.count("2020-02-11")); // outside the period: untouched
}

TEST_F(CalendarFillTest, RunningTwiceUpdatesThePeriodRecord)
{
    CalendarFill fill(db(), prompter);
    CalendarFillOptions o;
    o.from = d("2022-01-01");
    o.to = d("2022-12-31");
    o.weekdays[6] = true;
    // 2022 starts on a Saturday and has 365 days, so it holds 53 Saturdays; weekdays counts from
    // Sunday as 0, so index 6 is Saturday and index 3 Wednesday.
    EXPECT_EQ(fill.execute(o), 53);
    EXPECT_EQ(fill.lastPeriod(), std::make_pair(d("2022-01-01"), d("2022-12-31")));
    o.from = d("2023-01-01");
    o.to = d("2023-06-30");
    EXPECT_TRUE(fill.execute(o).has_value());
    // The second run replaces the stored period instead of adding a new one.
    EXPECT_EQ(fill.lastPeriod(), std::make_pair(d("2023-01-01"), d("2023-06-30")));
    // One period row; the only other row is the schema version.
    EXPECT_EQ(db().exec("SELECT count(*) FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" <> 90")[0][0].as<int>(), 1);
}

TEST_F(CalendarFillTest, RefusalsAndFailuresChangeNothing)
{
    close("2021-05-12");
    CalendarFill fill(db(), prompter);
    CalendarFillOptions o;
    o.from = d("2021-06-01");
    o.to = d("2021-05-01");
    // A from later than to is refused before any question is asked or any row is written.
    EXPECT_FALSE(fill.execute(o).has_value());
    EXPECT_EQ(prompter.lastText(), "期間が開始日＞終了日となっています。");

    // Answers the confirmation question with No.
    ScriptedPrompter no{{false}};
    CalendarFill declined(db(), no);
    o.from = d("2021-05-01");
    o.to = d("2021-05-31");
    o.clearFirst = true;
    o.weekdays[1] = true;
    // Declining returns empty even with clearFirst set, and the hand-closed 12 May survives.
    EXPECT_FALSE(declined.execute(o).has_value());
    EXPECT_EQ(closedDays(), std::set<std::string>{"2021-05-12"});

    // The last statement of the run fails: the clearing and the inserts are undone.
    db().exec(
        "CREATE FUNCTION \"RIMO\".fail_sys() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'x'; END$$");
    db().exec("CREATE TRIGGER fail_sys BEFORE INSERT ON \"RIMO\".\"M_SYSTEM\" FOR EACH ROW EXECUTE FUNCTION "
              "\"RIMO\".fail_sys()");
    // The trigger makes writing the period row fail after the days were already cleared and
    // closed, so the whole run rolls back. lastPeriod stays empty because no earlier run in this
    // test stored a period.
    EXPECT_FALSE(fill.execute(o).has_value());
    EXPECT_EQ(prompter.lastText(), "自動設定に失敗しました。処理を終了します。");
    EXPECT_EQ(closedDays(), std::set<std::string>{"2021-05-12"});
    EXPECT_FALSE(fill.lastPeriod().has_value());
}
