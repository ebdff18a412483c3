// Plans of the automatic creation checked date by date.
#include <gtest/gtest.h>

#include "tests/schedule/ScheduleFixture.h"

using namespace rimo;
using namespace rimo::schedule;
using test::day;

namespace {

using Dates = std::vector<std::string>;

class AutoScheduleExamples : public test::ScheduleDbTest {
protected:
    void SetUp() override
    {
        ScheduleDbTest::SetUp();
        test::addPatient(db(), 1, day("2020-04-01"));
    }
};

const Dates kHib = {"2020-06-01", "2020-06-29", "2020-07-27", "2021-04-01"};

} // namespace

// The child born 2020-04-01, planned from 2020-06-01 (month age 2), no closed days.
TEST_F(AutoScheduleExamples, WorkedExamples)
{
    struct Case {
        const char* name;
        std::vector<int> vaccines;
        bool douji, firstAlone;
        int dmax;
        std::map<int, Dates> expected;
    };
    const std::vector<int> six = {10, 20, 30, 40, 50, 60};
    const Case cases[] = {
        {"Hib and pneumococcal together", {10, 20}, true, false, 0, {{10, kHib}, {20, kHib}}},
        {"first visit alone",
         {10, 20},
         true,
         true,
         0,
         {{10, kHib}, {20, {"2020-06-08", "2020-07-06", "2020-08-03", "2021-04-01"}}}},
        {"six routine vaccines together",
         six,
         true,
         false,
         0,
         {{10, kHib},
          {20, kHib},
          {30, {"2020-07-06", "2020-08-03", "2020-08-31", "2021-02-28"}},
          {40, {"2020-09-07"}},
          {50, {"2021-04-01"}},
          {60, {"2021-04-01"}}}},
        {"six routine vaccines, two a day",
         six,
         true,
         false,
         2,
         {{10, kHib},
          {20, kHib},
          {30, {"2020-07-06", "2020-08-03", "2020-08-31", "2021-02-28"}},
          {40, {"2020-09-07"}},
          {50, {"2021-04-08"}},
          {60, {"2021-04-08"}}}},
        {"six routine vaccines, one a day",
         six,
         false,
         false,
         0,
         {{10, {"2020-06-01", "2020-06-29", "2020-07-27", "2021-04-05"}},
          {20, {"2020-06-08", "2020-07-06", "2020-08-03", "2021-04-12"}},
          {30, {"2020-07-13", "2020-08-10", "2020-09-29", "2021-03-29"}},
          {40, {"2020-09-01"}},
          {50, {"2021-05-17"}},
          {60, {"2021-04-19"}}}},
    };
    for (const auto& c : cases) {
        auto in = input(1, "2020-06-01", c.vaccines, c.douji);
        in.firstAlone = c.firstAlone;
        in.dmax = c.dmax;
        prompter.clear();
        const auto r = create(in, true);
        ASSERT_TRUE(r.ok) << c.name << ": " << prompter.lastText();
        EXPECT_EQ(r.kno, 0) << c.name;
        EXPECT_EQ(test::datesByVaccine(r.doses), c.expected) << c.name;
        EXPECT_TRUE(prompter.records().empty()) << c.name;
    }
}

// Lines are stored in priority order (window end, then input order), each
// vaccine's doses in order, with the pattern in use.
TEST_F(AutoScheduleExamples, StoresHeaderAndLinesInPriorityOrder)
{
    auto in = input(1, "2020-06-01", {30, 60, 50, 40, 20, 10});
    in.firstAlone = true;
    in.dmax = 3;
    in.note = "備考のテキスト";
    const auto r = create(in);
    ASSERT_TRUE(r.ok) << prompter.lastText();
    EXPECT_EQ(r.kno, 1);
    ASSERT_EQ(prompter.records().size(), 1u);
    EXPECT_EQ(prompter.records()[0].kind, MsgKind::Information);
    EXPECT_EQ(prompter.records()[0].title, "接種スケジュール作成");
    EXPECT_EQ(prompter.records()[0].text, "作成しました。");

    std::vector<int> order;
    for (const auto& d : r.doses)
        if (d.RNO == 1) order.push_back(d.WCD);
    EXPECT_EQ(order, (std::vector<int>{20, 10, 40, 60, 50, 30}));

    const auto h = db().exec("SELECT \"ID\", TO_CHAR(\"SCDTE\",'YYYY-MM-DD') AS SCDTE, \"KFLG\", \"BIKO\", \"DOUJI\","
                             " \"FDOUJI\", \"DMAX\", TO_CHAR(\"STRDTE\",'YYYY-MM-DD') AS STRDTE, \"KDTE\""
                             " FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = 1");
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(db::intOf(db::col(h[0], "ID")), 1);
    EXPECT_EQ(db::textOf(db::col(h[0], "SCDTE")), "2020-05-20"); // the clock's day
    EXPECT_EQ(db::intOf(db::col(h[0], "KFLG")), 0);
    EXPECT_EQ(db::textOf(db::col(h[0], "BIKO")), "備考のテキスト");
    EXPECT_EQ(db::intOf(db::col(h[0], "DOUJI")), 1);
    EXPECT_EQ(db::intOf(db::col(h[0], "FDOUJI")), 1);
    EXPECT_EQ(db::intOf(db::col(h[0], "DMAX")), 3);
    EXPECT_EQ(db::textOf(db::col(h[0], "STRDTE")), "2020-06-01");
    EXPECT_TRUE(db::col(h[0], "KDTE").is_null());

    const auto lines = db().exec("SELECT \"WCD\", \"RNO\", \"WPTN\", TO_CHAR(\"SDTE\",'YYYY-MM-DD') AS SDTE, \"JFLG\","
                                 " \"JDTE\" FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = 1 ORDER BY \"WCD\", \"RNO\"");
    ASSERT_EQ(lines.size(), r.doses.size());
    std::map<std::pair<int, int>, schedule::PlannedDose> planned;
    for (const auto& d : r.doses) planned[{d.WCD, d.RNO}] = d;
    for (const auto& l : lines) {
        const auto& p = planned.at({db::intOf(db::col(l, "WCD")), db::intOf(db::col(l, "RNO"))});
        EXPECT_EQ(db::textOf(db::col(l, "SDTE")), p.SDTE.iso());
        EXPECT_EQ(db::intOf(db::col(l, "WPTN")), p.WPTN);
        EXPECT_EQ(db::intOf(db::col(l, "JFLG")), 0);
        EXPECT_TRUE(db::col(l, "JDTE").is_null());
    }

    // Simultaneous vaccination off stores no first-visit rule and no maximum.
    auto off = input(1, "2020-06-01", {10}, false);
    off.firstAlone = true;
    off.dmax = 2;
    prompter.setFallback(true); // the patient now has a schedule
    const auto r2 = create(off);
    ASSERT_TRUE(r2.ok) << prompter.lastText();
    EXPECT_EQ(r2.kno, 2);
    const auto h2 = db().exec("SELECT \"DOUJI\", \"FDOUJI\", \"DMAX\" FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = 2");
    EXPECT_EQ(db::intOf(db::col(h2[0], "DOUJI")), 0);
    EXPECT_EQ(db::intOf(db::col(h2[0], "FDOUJI")), 0);
    EXPECT_EQ(db::intOf(db::col(h2[0], "DMAX")), 0);
}

// The box "初回は同時接種しない" counts while simultaneous vaccination is off:
// a first dose then goes before a later dose that is due on the same day.
TEST_F(AutoScheduleExamples, FirstVisitAloneCountsWithSimultaneousOff)
{
    auto in = input(1, "2020-06-01", {10, 20, 30, 40, 50, 60}, false);
    const auto plain = create(in, true);
    in.firstAlone = true;
    const auto alone = create(in, true);
    ASSERT_TRUE(plain.ok && alone.ok) << prompter.lastText();
    const auto a = test::datesByVaccine(alone.doses);
    // 2020-07-06: pneumococcal dose 2 is due, but the four-component first dose takes the day.
    EXPECT_EQ(a.at(30).front(), "2020-07-06");
    EXPECT_EQ(a.at(20)[1], "2020-07-13");
    EXPECT_NE(test::datesByVaccine(plain.doses), a);
}

// A first dose pushed past its window (here by one dose a day) is planned
// under the pattern of the month age on its own day, with that pattern's doses.
TEST_F(AutoScheduleExamples, DelayedFirstDoseSwitchesPattern)
{
    test::addPatient(db(), 2, day("2020-01-10"));
    auto in = input(2, "2020-08-09", {10, 20}); // month age 6, the last of pattern 10
    in.dmax = 1;
    const auto r = create(in, true);
    ASSERT_TRUE(r.ok) << prompter.lastText();
    std::map<int, std::vector<int>> patterns;
    for (const auto& d : r.doses) patterns[d.WCD].push_back(d.WPTN);
    EXPECT_EQ(patterns[10], (std::vector<int>{10, 10, 10, 10}));
    EXPECT_EQ(patterns[20], (std::vector<int>{20, 20, 20})); // 7 to 11 months, 3 doses
    const auto dates = test::datesByVaccine(r.doses);
    EXPECT_EQ(dates.at(10).front(), "2020-08-09");
    EXPECT_EQ(dates.at(20).front(), "2020-08-16");
}

// 100 closed days from the start: the warning, then the start day is kept
// and planning goes on.
TEST_F(AutoScheduleExamples, HundredClosedDaysWarnAndKeepTheDay)
{
    test::closeDays(db(), day("2020-06-01"), day("2020-09-08"));
    const auto r = create(input(1, "2020-06-01", {10}), true);
    ASSERT_TRUE(r.ok) << prompter.lastText();
    EXPECT_EQ(test::datesByVaccine(r.doses).at(10), (Dates{"2020-06-01", "2020-09-09", "2020-10-07", "2021-05-07"}));
    ASSERT_EQ(prompter.records().size(), 1u);
    EXPECT_EQ(prompter.records()[0].kind, MsgKind::Warning);
    EXPECT_EQ(prompter.records()[0].title, "小児ワクチン接種スケジュール");
    EXPECT_EQ(prompter.records()[0].text, "100日以上先まで接種可能日がありません。次回日付取得できませんでした。");
}

// Closed weekends move doses to the next open day and the waiting period
// counts from the day actually used.
TEST_F(AutoScheduleExamples, ClosedWeekendsMoveDosesToMonday)
{
    test::closeDays(db(), day("2020-01-01"), day("2022-12-31"), true);
    const auto r = create(input(1, "2020-05-30", {10, 20}), true); // a Saturday
    ASSERT_TRUE(r.ok) << prompter.lastText();
    // 2021-04-01 is a Thursday; 2020-06-01, 06-29 and 07-27 are Mondays.
    EXPECT_EQ(test::datesByVaccine(r.doses).at(10), kHib);
    EXPECT_EQ(test::datesByVaccine(r.doses).at(20), kHib);
}
