/*
 * Checks rimo::Date and its era formatting: the day serial, parsing of three text forms with their
 * output forms, month arithmetic that clamps to the month's last day, weekday numbering, age in
 * completed years through Func_GetAge, and formatDate patterns that print Japanese era years. The
 * helper d() dereferences the parse result without checking it, so it is only given valid ISO
 * dates.
 */
#include <gtest/gtest.h>

#include "core/Date.h"
#include "core/Era.h"

using rimo::Date;

namespace {

Date d(const char* iso)
{
    // An invalid text would dereference an empty optional.
    return *Date::parse(iso);
}

TEST(Date, SerialStartsAt18991230)
{
    EXPECT_EQ(Date::fromYmd(1899, 12, 31).serial(), 1);
    // 1900 has no 29 February here: 1 January is serial 2, 31 January is 32 and 28 February is 60,
    // so 1 March is 61.
    EXPECT_EQ(Date::fromYmd(1900, 3, 1).serial(), 61);
    EXPECT_EQ(Date::fromYmd(2020, 6, 1).serial(), 43983);
    EXPECT_TRUE(Date().isNull());
}

TEST(Date, ParsesTheThreeTextForms)
{
    EXPECT_EQ(Date::parse("2020-06-01"), Date::fromYmd(2020, 6, 1));
    EXPECT_EQ(Date::parse("2020/6/1"), Date::fromYmd(2020, 6, 1));
    EXPECT_EQ(Date::parse("20200601"), Date::fromYmd(2020, 6, 1));
    // Rejects empty text, month 13, 29 February in the non-leap year 2021, trailing characters, 31
    // June, letters and a missing day.
    for (const char* bad : {"", "2020-13-01", "2021-02-29", "2020-06-01x", "20200631", "abcd-ef-gh", "2020-06"})
        EXPECT_FALSE(Date::parse(bad).has_value()) << bad;
    EXPECT_EQ(d("2024-02-29").iso(), "2024-02-29");
    EXPECT_EQ(d("2024-02-29").slashed(), "2024/02/29");
    EXPECT_EQ(d("2024-02-29").compact(), "20240229");
}

TEST(Date, MonthArithmeticClampsToTheMonthsLastDay)
{
    struct Case {
        const char* from;
        int months;
        const char* expected;
    };
    const Case cases[] = {
        {"2021-01-31", 1, "2021-02-28"},  {"2020-01-31", 1, "2020-02-29"},  {"2020-08-31", 1, "2020-09-30"},
        {"2020-02-29", 12, "2021-02-28"}, {"2020-02-29", 48, "2024-02-29"}, {"2020-12-15", 1, "2021-01-15"},
        {"2021-03-31", -1, "2021-02-28"}, {"2020-10-31", 7, "2021-05-31"},
    };
    // The day is kept unless the target month is shorter, in which case its last day is used:
    // 2021-01-31 plus one month gives 2021-02-28, and 2020-02-29 plus 48 months keeps the 29th.
    for (const auto& c : cases) EXPECT_EQ(d(c.from).addMonths(c.months).iso(), c.expected) << c.from;
}

TEST(Date, Weekdays)
{
    EXPECT_EQ(d("2026-12-12").isoWeekday(), 6); // Saturday
    EXPECT_EQ(d("2026-12-13").isoWeekday(), 7);
    // The Sunday-first numbering gives Sunday 0, where the ISO numbering gives 7.
    EXPECT_EQ(d("2026-12-13").sundayFirstWeekday(), 0);
}

TEST(Date, CompletedYears)
{
    struct Case {
        const char* birth;
        const char* ref;
        int age;
    };
    const Case cases[] = {
        {"2019-12-15", "2020-12-14", 0}, {"2019-12-15", "2020-12-15", 1}, {"2020-02-29", "2021-02-28", 0},
        {"2020-02-29", "2021-03-01", 1}, {"2020-02-29", "2024-02-29", 4}, {"2020-06-02", "2020-06-01", -1},
        {"2020-06-01", "2020-06-01", 0},
    };
    // Age rises on the birthday. For a birth on 29 February it rises on 1 March in a non-leap
    // year, and a reference date before the birth gives -1.
    for (const auto& c : cases) EXPECT_EQ(rimo::Func_GetAge(d(c.birth), d(c.ref)), c.age) << c.birth << " " << c.ref;
}

TEST(Era, FormatsTheScreensAndPrintsUse)
{
    struct Case {
        const char* date;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {"2014-12-31", "gge\"（\"yyyy\"）年\"m\"月\"d\"日\"", "平成26（2014）年12月31日"},
        {"2024-04-01", "gge\"年\"m\"月\"d\"日\"", "令和6年4月1日"},
        {"2019-05-01", "gge\"年\"", "令和元年"},
        {"2019-04-30", "gge\"年\"", "平成31年"},
        {"1989-01-07", "gge\"年\"", "昭和64年"},
        {"1989-01-08", "gge\"年\"", "平成元年"},
        {"1926-12-25", "gge", "昭和元"},
        {"1912-07-29", "gge", "明治45"},
        {"2012-05-03", "gge\"（\"yyyy\"）年\"m\"月\"d\"日生\"", "平成24（2012）年5月3日生"},
        {"2014-12-31", "ge\".\"m\".\"d", "H26.12.31"},
        {"2020-06-01", "gge\"(\"yyyy\")年\" m\"月\"", "令和2(2020)年 6月"},
        {"2020-06-01", "yyyy/mm/dd", "2020/06/01"},
    };
    // In the patterns, gg is the era name and g alone its letter; e is the era year, written 元 in
    // an era's first year; yyyy is the western year; m and d are unpadded unless doubled; quoted
    // text is copied as it stands.
    for (const auto& c : cases) EXPECT_EQ(rimo::formatDate(d(c.date), c.pattern), c.expected) << c.date;
    // A null Date formats to the empty string.
    EXPECT_EQ(rimo::eraLongDate(Date()), "");
}

} // namespace
