// Ages in the three units of a pattern's window, with and without the
// law's reckoning (an age is reached on the day before the same date).
#include <gtest/gtest.h>

#include "schedule/AgeRules.h"

namespace rimo::schedule {
namespace {

Date day(const char* iso)
{
    return *Date::parse(iso);
}

TEST(AgeRules, TheDayAnAgeIsReached)
{
    struct Case {
        const char* name;
        bool law;
        AgeUnit unit;
        const char* birth;
        int age;
        const char* reached;
    };
    const Case cases[] = {
        {"month age, plain", false, AgeUnit::Months, "2026-01-05", 2, "2026-03-05"},
        {"month age, law", true, AgeUnit::Months, "2026-01-05", 2, "2026-03-04"},
        {"month age, law, a day the month lacks", true, AgeUnit::Months, "2026-07-31", 2, "2026-09-30"},
        {"month age, law, end of February", true, AgeUnit::Months, "2025-12-31", 2, "2026-02-28"},
        {"days: 6 weeks 0 days", true, AgeUnit::Days, "2026-01-05", 42, "2026-02-16"},
        {"school year, born 1 April", false, AgeUnit::SchoolYears, "2019-04-01", 6, "2024-04-01"},
        {"school year, born 2 April", true, AgeUnit::SchoolYears, "2019-04-02", 6, "2025-04-01"},
        {"school year, born in March", false, AgeUnit::SchoolYears, "2020-03-31", 12, "2031-04-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AgeRules rules{c.law};
        const Date birth = day(c.birth);
        const Date reached = rules.reached(c.unit, c.age, birth);
        EXPECT_EQ(reached.iso(), c.reached);
        EXPECT_EQ(rules.age(c.unit, reached, birth), c.age);
        EXPECT_EQ(rules.age(c.unit, reached.addDays(-1), birth), c.age - 1);
    }
}

TEST(AgeRules, TheLawsReckoningShowsTheAgeADayEarlier)
{
    const Date birth = day("2026-01-05");
    EXPECT_EQ(AgeRules{false}.ageText(day("2027-01-04"), birth), "0才11ヶ月");
    EXPECT_EQ(AgeRules{true}.ageText(day("2027-01-04"), birth), "1才0ヶ月");
    // The minimum month age of a next dose is reached a day earlier too.
    EXPECT_EQ(AgeRules{false}.nextDoseDate(day("2026-06-01"), birth, 0, 7, 12).iso(), "2027-01-05");
    EXPECT_EQ(AgeRules{true}.nextDoseDate(day("2026-06-01"), birth, 0, 7, 12).iso(), "2027-01-04");
}

} // namespace
} // namespace rimo::schedule
