#include <gtest/gtest.h>

#include "masters/MonthCalendar.h"
#include "tests/support/TestCluster.h"

using namespace rimo;

TEST(MonthCalendar, SwitchesADayBothWaysAndReadsTheMonth)
{
    db::Database db(test::TestCluster::instance().createSetupDatabase("mcal"));
    ScriptedPrompter prompter;
    MonthCalendar caln(db, prompter);
    const auto count = [&] { return db.exec("SELECT count(*) FROM \"RIMO\".\"M_CALNNO\"")[0][0].as<int>(); };

    // The first and last day of a month and a day of the next month.
    EXPECT_TRUE(caln.switchDay(Date::fromYmd(2024, 2, 1), true));
    EXPECT_TRUE(caln.switchDay(Date::fromYmd(2024, 2, 29), true));
    EXPECT_TRUE(caln.switchDay(Date::fromYmd(2024, 3, 1), true));
    EXPECT_EQ(caln.closedDays(2024, 2), (std::set<int>{1, 29}));
    EXPECT_EQ(caln.closedDays(2024, 3), (std::set<int>{1}));

    // Closing a day that another workstation closed meanwhile is no failure.
    EXPECT_TRUE(caln.switchDay(Date::fromYmd(2024, 2, 29), true));
    EXPECT_EQ(count(), 3);

    EXPECT_TRUE(caln.switchDay(Date::fromYmd(2024, 2, 29), false));
    EXPECT_EQ(caln.closedDays(2024, 2), (std::set<int>{1}));
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(prompter.records().empty());

    // A failed write is rolled back and reported.
    db.exec("ALTER TABLE \"RIMO\".\"M_CALNNO\" ADD CONSTRAINT no_june CHECK (EXTRACT(MONTH FROM \"DTE\") <> 6)");
    EXPECT_FALSE(caln.switchDay(Date::fromYmd(2024, 6, 3), true));
    EXPECT_EQ(prompter.lastText(), "設定に失敗しました。");
    EXPECT_EQ(prompter.records().back().title, "小児ワクチン接種スケジュール");
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), 2);

    // Empty cells before day 1: 2024-02-01 was a Thursday, 2024-09-01 a Sunday.
    EXPECT_EQ(MonthCalendar::Func_StrDay(2024, 2), 4);
    EXPECT_EQ(MonthCalendar::Func_StrDay(2024, 9), 0);
}
