/*
 * Checks the pure date arithmetic the schedule builders rely on: month age and its text, adding an
 * interval with clamping to the month end, the next dose date, and two lookups over per-vaccine
 * working arrays. Each test is table-driven: an array of Case rows holds the inputs and the
 * expected month count, text or ISO date. A loop checks every row and streams the inputs into the
 * failure message, so the failing row is named.
 */
#include <gtest/gtest.h>

#include <vector>

#include "schedule/DateRules.h"
#include "schedule/WorkingArrays.h"
#include "tests/schedule/ScheduleFixture.h"

using namespace rimo;
using namespace rimo::schedule;
using test::day;

TEST(DateRules, MonthAgeCompletesOnTheBirthDayOfMonth)
{
    struct Case {
        const char* birth;
        const char* date;
        int months;
        const char* text;
    };
    const Case cases[] = {
        {"2019-12-15", "2020-12-14", 11, "0才11ヶ月"},
        {"2019-12-15", "2020-12-15", 12, "1才0ヶ月"},
        {"2019-12-15", "2021-01-14", 12, "1才0ヶ月"},
        {"2019-12-15", "2021-01-15", 13, "1才1ヶ月"},
        // Born on the 31st: short months complete on the 1st of the next one.
        {"2020-01-31", "2020-03-01", 1, "0才1ヶ月"},
        {"2020-01-31", "2020-03-31", 2, "0才2ヶ月"},
        {"2020-01-31", "2020-04-30", 2, "0才2ヶ月"},
        {"2020-01-31", "2020-05-01", 3, "0才3ヶ月"},
        // Born on a leap day.
        {"2020-02-29", "2021-02-28", 11, "0才11ヶ月"},
        {"2020-02-29", "2021-03-01", 12, "1才0ヶ月"},
        {"2020-04-01", "2020-06-01", 2, "0才2ヶ月"},
        {"2020-04-01", "2020-04-01", 0, "0才0ヶ月"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Func_GetMAge(day(c.date), day(c.birth)), c.months) << c.birth << " " << c.date;
        EXPECT_EQ(ageText(day(c.date), day(c.birth)), c.text) << c.birth << " " << c.date;
    }
    // A date before the birth date gives a negative month age: 2020-03-31 is one day before the
    // 2020-04-01 birth.
    EXPECT_LT(Func_GetMAge(day("2020-03-31"), day("2020-04-01")), 0);
    // No birth date known: month age 0, no age text.
    EXPECT_EQ(Func_GetMAge(day("2021-06-01"), Date{}), 0);
    EXPECT_EQ(ageText(day("2021-06-01"), Date{}), "");
}

TEST(DateRules, IntervalAdditionClampsToTheMonthEnd)
{
    struct Case {
        const char* from;
        int kptn;
        int kankaku;
        const char* to;
    };
    const Case cases[] = {
        {"2021-01-31", kMonths, 1, "2021-02-28"}, {"2020-01-31", kMonths, 1, "2020-02-29"},
        {"2020-02-29", kYears, 1, "2021-02-28"},  {"2020-02-29", kYears, 4, "2024-02-29"},
        {"2021-03-10", kWeeks, 4, "2021-04-07"},  {"2021-03-10", kDays, 60, "2021-05-09"},
        {"2020-08-31", kMonths, 6, "2021-02-28"}, {"2020-12-31", kMonths, 2, "2021-02-28"},
        {"2021-03-10", kDays, 0, "2021-03-10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addInterval(day(c.from), c.kptn, c.kankaku).iso(), c.to)
            << c.from << " + " << c.kptn << "/" << c.kankaku;
    // An interval kind of 4 is not accepted, so the call throws std::invalid_argument instead of
    // returning a date.
    EXPECT_THROW(addInterval(day("2021-03-10"), 4, 1), std::invalid_argument);
}

TEST(DateRules, NextDoseWaitsForIntervalAndMinimumMonthAge)
{
    struct Case {
        const char* birth;
        const char* dose;
        int kptn, kankaku, kmon;
        const char* next;
    };
    // Traced: 2020-11-10 plus 7 months is 2021-06-10, by which the child born 2020-05-20 is past
    // month age 12, so the interval decides. 2020-09-01 plus 7 months is 2021-04-01, only month
    // age 10, so the month-age-12 date 2021-05-20 decides.
    const Case cases[] = {
        {"2020-05-20", "2020-11-10", kMonths, 7, 12, "2021-06-10"}, // month age 12 reached by the interval
        {"2020-05-20", "2020-09-01", kMonths, 7, 12, "2021-05-20"}, // month age 10 there: the first birthday
        {"2020-04-01", "2020-07-27", kDays, 60, 12, "2021-04-01"},
        {"2020-04-01", "2020-07-27", kWeeks, 4, 0, "2020-08-24"},
        {"2020-04-01", "2020-07-27", 0, 0, 0, "2020-07-27"}, // last dose: its own date
        {"2020-01-31", "2020-02-10", kDays, 7, 1, "2020-02-29"}, // birth + 1 month, clamped to February's end
    };
    for (const auto& c : cases)
        EXPECT_EQ(Func_GetNextSC(day(c.dose), day(c.birth), c.kptn, c.kankaku, c.kmon).iso(), c.next)
            << c.birth << " " << c.dose;
}

namespace {
// These carry only the fields the lookups read: SDTE for Func_GetDouji, and WCD, RNO and JDTE for
// Func_GetKSday.
struct Dose {
    Date SDTE;
};
struct Entry {
    int WCD;
    int RNO;
    Date JDTE;
};
} // namespace

TEST(DateRules, LookUpsOverTheWorkingArrays)
{
    const std::vector<std::vector<Dose>> arySC = {{{day("2020-06-01")}, {day("2020-06-29")}},
                                                  {{day("2020-06-01")}, {Date{}}}};
    // Counts the vaccines (outer vectors) with a dose on the given date: both on 06-01, only the
    // first on 06-29, none on 06-02.
    EXPECT_EQ(Func_GetDouji(arySC, day("2020-06-01")), 2);
    EXPECT_EQ(Func_GetDouji(arySC, day("2020-06-29")), 1);
    EXPECT_EQ(Func_GetDouji(arySC, day("2020-06-02")), 0);

    // Func_GetKSday takes the dose number before the vaccine code and returns the matching entry's
    // JDTE; the duplicate 10/1 entry is there to tell first from last.
    const std::vector<Entry> ary = {{10, 1, day("2020-06-29")}, {20, 1, day("2020-07-06")}, {10, 1, day("2020-12-31")}};
    EXPECT_EQ(Func_GetKSday(ary, 1, 10), day("2020-06-29")); // the first match wins
    EXPECT_EQ(Func_GetKSday(ary, 1, 20), day("2020-07-06"));
    // No entry for dose 2 of vaccine 10 gives a null Date.
    EXPECT_TRUE(Func_GetKSday(ary, 2, 10).isNull());
}
