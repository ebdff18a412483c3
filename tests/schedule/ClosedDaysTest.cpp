#include <gtest/gtest.h>

#include "schedule/ClosedDays.h"
#include "tests/schedule/ScheduleFixture.h"

using namespace rimo;
using namespace rimo::schedule;
using test::day;

namespace {

constexpr const char* kNoDay = "100日以上先まで接種可能日がありません。次回日付取得できませんでした。";

class ClosedDaysTest : public test::ScheduleDbTest {};

} // namespace

TEST_F(ClosedDaysTest, NextOpenDaySkipsClosedDaysUpToOneHundred)
{
    test::closeDays(db(), day("2021-01-02"), day("2021-01-03")); // Saturday and Sunday
    test::closeDays(db(), day("2021-03-01"), day("2021-06-08")); // 100 days
    test::closeDays(db(), day("2022-03-01"), day("2022-06-07")); // 99 days
    test::closeDays(db(), day("2023-03-01"), day("2023-07-28")); // 150 days

    for (int kind = 0; kind < 2; ++kind) {
        DailyClosedDays daily(db());
        RangeClosedDays ranged(db());
        ClosedDaySource& caln = kind == 0 ? static_cast<ClosedDaySource&>(daily) : ranged;
        ScriptedPrompter prompter;

        EXPECT_EQ(caln.Func_GetNext(day("2021-01-01"), prompter, kApplicationTitle), day("2021-01-01"));
        EXPECT_EQ(caln.Func_GetNext(day("2021-01-02"), prompter, kApplicationTitle), day("2021-01-04"));
        EXPECT_EQ(caln.Func_GetNext(day("2022-03-01"), prompter, kApplicationTitle), day("2022-06-08"));
        EXPECT_TRUE(prompter.records().empty());

        EXPECT_EQ(caln.Func_GetNext(day("2021-03-01"), prompter, kApplicationTitle), day("2021-03-01"));
        ASSERT_EQ(prompter.records().size(), 1u);
        EXPECT_EQ(prompter.records()[0].kind, MsgKind::Warning);
        EXPECT_EQ(prompter.records()[0].title, "小児ワクチン接種スケジュール");
        EXPECT_EQ(prompter.records()[0].text, kNoDay);

        EXPECT_EQ(caln.Func_GetNextUnbounded(day("2023-03-01")), day("2023-07-29"));
        EXPECT_EQ(prompter.records().size(), 1u);
        EXPECT_TRUE(caln.Func_ChkCaln(day("2021-01-03")));
        EXPECT_FALSE(caln.Func_ChkCaln(day("2021-01-04")));
    }
}

// The ranged source must give the per-day answers for every day, whatever
// the time of day stored and however the walk crosses its ranges.
TEST_F(ClosedDaysTest, RangesAnswerLikeOneQueryPerDay)
{
    test::closeDays(db(), day("2020-01-01"), day("2020-12-31"), true);
    test::closeDays(db(), day("2020-05-01"), day("2020-05-06"));
    db().exec(
        "INSERT INTO \"RIMO\".\"M_CALNNO\" (\"DTE\") VALUES ('2020-07-15 23:30:00+09'), ('2020-08-19 00:00:00+09')");

    DailyClosedDays daily(db());
    RangeClosedDays ranged(db(), 10); // small ranges so the walk extends them often
    // Forward from mid-year, then back to the start of the year.
    for (Date d = day("2020-06-15"); d <= day("2020-09-30"); d = d.addDays(1))
        ASSERT_EQ(ranged.Func_ChkCaln(d), daily.Func_ChkCaln(d)) << d.iso();
    for (Date d = day("2020-01-01"); d <= day("2020-12-31"); d = d.addDays(3))
        ASSERT_EQ(ranged.Func_ChkCaln(d), daily.Func_ChkCaln(d)) << d.iso();
    EXPECT_TRUE(ranged.Func_ChkCaln(day("2020-07-15")));
    EXPECT_FALSE(ranged.Func_ChkCaln(day("2020-07-16")));
}

TEST_F(ClosedDaysTest, ARangeCostsOneStatementHoweverManyDaysAreAsked)
{
    test::closeDays(db(), day("2020-01-01"), day("2025-12-31"), true);
    RangeClosedDays ranged(db());
    const auto before = db().statementCount();
    for (Date d = day("2020-06-01"); d < day("2024-06-01"); d = d.addDays(1)) ranged.Func_ChkCaln(d);
    EXPECT_EQ(db().statementCount() - before, 1);
    // Walking past the range loads the next one with one more statement.
    ranged.Func_ChkCaln(day("2026-01-10"));
    EXPECT_EQ(db().statementCount() - before, 2);
}

TEST_F(ClosedDaysTest, APlanWithoutAnyClosedDayAheadIsNoticed)
{
    EXPECT_TRUE(noClosedDayFrom(db(), day("2024-04-01"))); // an empty calendar
    test::closeDays(db(), day("2024-03-31"), day("2024-03-31"));
    EXPECT_TRUE(noClosedDayFrom(db(), day("2024-04-01"))); // only days before the start
    EXPECT_FALSE(noClosedDayFrom(db(), day("2024-03-31"))); // the start itself
    EXPECT_FALSE(noClosedDayFrom(db(), day("2023-01-01"))); // a day later on
}
