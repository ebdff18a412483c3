/*
 * Tests classifyDay, which gives each date a TrecHol whose KFLG carries the day's kind and whose
 * SYUK carries a holiday's name. It is checked against hand-picked dates and against a published
 * list of national holidays. The cases show KFLG 0 on ordinary weekdays, 1 on Saturdays, 2 on
 * Sundays and 3 on holidays, with a holiday taking precedence over its weekday, and names that
 * follow the law in force in each year.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "masters/Holidays.h"
#include "tests/support/TestCluster.h"

using namespace rimo;

namespace {

Date d(const char* iso)
{
    return *Date::parse(iso);
}

} // namespace

TEST(Holidays, DatedCases)
{
    struct Case {
        const char* date;
        int kflg;
        const char* name;
    };
    const Case cases[] = {
        {"2014-05-06", 3, "振替休日"},
        {"2019-05-06", 3, "振替休日"},
        {"2015-09-22", 3, "国民の休日"},
        {"2015-09-23", 3, "秋分の日"},
        {"2012-03-20", 3, "春分の日"},
        {"2012-09-22", 3, "秋分の日"},
        {"1999-01-15", 3, "成人の日"},
        {"2000-01-10", 3, "成人の日"},
        {"2000-01-15", 1, ""},
        {"2015-08-11", 0, ""},
        {"2016-08-11", 3, "山の日"},
        {"2014-01-01", 3, "元旦"},
        // The law in force in each year.
        {"1988-04-29", 3, "天皇誕生日"},
        {"1995-04-29", 3, "みどりの日"},
        {"2010-04-29", 3, "昭和の日"},
        {"2010-05-04", 3, "みどりの日"},
        {"1988-05-04", 3, "国民の休日"},
        {"1985-05-04", 1, ""},
        {"2018-12-23", 3, "天皇誕生日"},
        {"2019-12-23", 0, ""},
        {"2020-02-23", 3, "天皇誕生日"},
        {"1995-07-20", 0, ""},
        {"1996-07-20", 3, "海の日"},
        {"2020-07-24", 3, "スポーツの日"},
        {"2021-08-08", 3, "山の日"},
        {"2021-08-09", 3, "振替休日"},
        {"2020-10-12", 0, ""},
        {"2019-10-14", 3, "体育の日"},
        {"2022-10-10", 3, "スポーツの日"},
        {"2019-04-30", 3, "国民の休日"},
        {"2019-05-01", 3, "天皇の即位の日"},
        {"2019-05-02", 3, "国民の休日"},
        {"2019-10-22", 3, "即位礼正殿の儀"},
        // Before 2007 a substitute is only the Monday right after the Sunday holiday.
        {"1997-05-06", 0, ""},
        {"2008-05-06", 3, "振替休日"},
        {"1998-05-04", 3, "振替休日"},
        {"2026-12-12", 1, ""},
        {"2026-12-13", 2, ""},
    };
    for (const auto& c : cases) {
        const TrecHol h = classifyDay(d(c.date));
        EXPECT_EQ(h.KFLG, c.kflg) << c.date;
        EXPECT_EQ(h.SYUK, c.name) << c.date;
    }
    // The results fit the week-of-month count (day − 1) / 7 + 1: the 7th gives 1, the 8th gives 2
    // and the 21st gives 3.
    EXPECT_EQ(Func_GetMonSyu(d("2015-09-21")), 3);
    EXPECT_EQ(Func_GetMonSyu(d("2015-09-07")), 1);
    EXPECT_EQ(Func_GetMonSyu(d("2015-09-08")), 2);
}

// Every day from 1980 to 2050 against a published list of the national
// holidays (substitute holidays included).
TEST(Holidays, AgreeWithThePublishedListFrom1980To2050)
{
    // Each data line holds an ISO date, one separator character and the holiday's name; empty
    // lines and lines starting with # are skipped.
    std::ifstream in(test::sourceDir() + "/tests/masters/data/national-holidays-1980-2050.txt");
    ASSERT_TRUE(in);
    std::map<int, std::string> published;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Keyed by day serial, so the loop below can look up each Date directly.
        published[d(line.substr(0, 10).c_str()).serial()] = line.substr(11);
    }
    // Guards against reading a truncated or wrong file.
    ASSERT_GT(published.size(), 1000u);
    int mismatches = 0;
    for (Date day = d("1980-01-01"); day <= d("2050-12-31"); day = day.addDays(1)) {
        const TrecHol h = classifyDay(day);
        const auto it = published.find(day.serial());
        const bool isHoliday = it != published.end();
        // Only the holiday flag is compared, so a holiday matches whatever its name; the loop
        // stops after 21 mismatches to keep the output short.
        if ((h.KFLG == 3) != isHoliday) {
            ADD_FAILURE() << day.iso() << " classified " << h.SYUK << " / published "
                          << (isHoliday ? it->second : std::string("(none)"));
            if (++mismatches > 20) break;
        } else if (isHoliday && it->second.find("振替休日") != std::string::npos) {
            // Substitute holidays must also carry that name, not only the holiday flag.
            EXPECT_EQ(h.SYUK, "振替休日") << day.iso();
        }
    }
}
