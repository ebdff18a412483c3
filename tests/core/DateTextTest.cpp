/*
 * Checks parseDateText, stepDate and formatDatePieces. parseDateText reads the forms a user may
 * type: western years, era letters or era names, full-width characters, and text with or without
 * separators. For each text and mode, the table records whether parsing gives a date, the empty
 * date, or no value. stepDate moves one part of a date and stays within 1900 to 2099.
 * formatDatePieces splits a formatted date into pieces, each tagged with the part it came from.
 */
#include <gtest/gtest.h>

#include "core/DateText.h"

using namespace rimo;

namespace {

TEST(DateText, ReadsTheTypedForms)
{
    struct Case {
        const char* typed;
        DateMode mode;
        // Blank input yields a value whose Date isNull; that differs from getting no value at all.
        const char* iso; // "" for the empty date, nullptr for no date at all
    };
    // Day mode needs a year, month and day; YearMonth needs only a year and month and gives the
    // first day of that month, dropping any day typed.
    const DateMode D = DateMode::Day, YM = DateMode::YearMonth;
    // Era boundaries decide several cases: H31 ends on 30 April 2019 and R1 begins on 1 May, while
    // S64 ends on 7 January 1989 and H1 begins on 8 January.
    const Case cases[] = {
        {"2027/1/10", D, "2027-01-10"},
        {"2027-01-10", D, "2027-01-10"},
        {"2027.1.10", D, "2027-01-10"},
        {"20270110", D, "2027-01-10"},
        {"2027年1月10日", D, "2027-01-10"},
        {" 2027 / 1 / 10 ", D, "2027-01-10"},
        {"２０２７／１／１０", D, "2027-01-10"}, // full-width digits and slash
        {"２０２７年１月１０日", D, "2027-01-10"},
        {"　2027/1/10　", D, "2027-01-10"}, // full-width blanks
        {"R9.1.10", D, "2027-01-10"},
        {"R09.01.10", D, "2027-01-10"},
        {"r9/1/10", D, "2027-01-10"},
        {"R090110", D, "2027-01-10"},
        {"Ｒ９．１．１０", D, "2027-01-10"},
        {"令和9年1月10日", D, "2027-01-10"},
        {"令和元年5月1日", D, "2019-05-01"},
        {"㋿9.1.10", D, "2027-01-10"}, // the one-character era sign
        {"H31.4.30", D, "2019-04-30"},
        {"平成31年4月30日", D, "2019-04-30"},
        {"H1.1.8", D, "1989-01-08"},
        {"S64.1.7", D, "1989-01-07"},
        {"昭和1年12月25日", D, "1926-12-25"},
        {"R1.5.1", D, "2019-05-01"},
        {"", D, ""},
        {"   ", D, ""},
        // Era dates outside their era.
        {"H31.5.1", D, nullptr},
        {"R1.4.30", D, nullptr},
        {"H1.1.7", D, nullptr},
        {"S64.1.8", D, nullptr},
        {"S1.12.24", D, nullptr},
        // No date.
        {"2027/2/29", D, nullptr},
        {"2028/2/30", D, nullptr},
        {"2027/13/1", D, nullptr},
        {"2027/0/1", D, nullptr},
        {"2027/1/0", D, nullptr},
        {"2027/1", D, nullptr}, // the day is missing
        {"202701", D, nullptr},
        {"2027/1/10/1", D, nullptr},
        {"27/1/10", D, nullptr}, // a year of two digits needs an era
        {"2027/1/10x", D, nullptr},
        {"2027//1/10", D, nullptr},
        {"2027年1日10月", D, nullptr},
        {"R0.1.10", D, nullptr},
        {"R123.1.10", D, nullptr},
        {"X9.1.10", D, nullptr},
        {"abc", D, nullptr},
        {"1899/12/31", D, nullptr}, // the system keeps 1900 to 2099
        {"2100/1/1", D, nullptr},
        {"M32.12.31", D, nullptr},
        // Year and month.
        {"2027/1", YM, "2027-01-01"},
        {"202701", YM, "2027-01-01"},
        {"2027年1月", YM, "2027-01-01"},
        {"R9.1", YM, "2027-01-01"},
        {"2027/1/10", YM, "2027-01-01"},
        {"H1.1", YM, "1989-01-01"}, // the month in which 平成 began
        {"H31.5", YM, nullptr}, // all of May 2019 is 令和
        {"2027/13", YM, nullptr},
    };
    for (const Case& c : cases) {
        const auto date = parseDateText(c.typed, c.mode);
        if (!c.iso) {
            // The streamed message is evaluated only when the check fails, that is when a value
            // exists, so date->iso() never reads an empty optional.
            EXPECT_FALSE(date.has_value()) << c.typed << " gave " << date->iso();
            continue;
        }
        ASSERT_TRUE(date.has_value()) << c.typed;
        // The empty date is compared as "".
        EXPECT_EQ(date->isNull() ? std::string() : date->iso(), c.iso) << c.typed;
    }
}

TEST(DateText, StepsOnePartAtATime)
{
    struct Case {
        const char* from;
        DatePart part;
        int steps;
        const char* to;
    };
    const Case cases[] = {
        {"2026-12-15", DatePart::Day, 1, "2026-12-16"},
        {"2027-01-31", DatePart::Day, 1, "2027-02-01"}, // past the month's end
        {"2027-03-01", DatePart::Day, -1, "2027-02-28"},
        {"2026-12-31", DatePart::Day, 1, "2027-01-01"},
        {"2027-01-31", DatePart::Month, 1, "2027-02-28"}, // February lacks the 31st
        {"2028-01-31", DatePart::Month, 1, "2028-02-29"},
        {"2027-03-31", DatePart::Month, -1, "2027-02-28"},
        {"2026-12-15", DatePart::Month, 1, "2027-01-15"},
        {"2028-02-29", DatePart::Year, 1, "2029-02-28"},
        {"2026-12-15", DatePart::Year, -1, "2025-12-15"},
        {"2099-12-31", DatePart::Day, 1, "2099-12-31"}, // the last day the system keeps
        {"1900-01-15", DatePart::Month, -1, "1900-01-15"},
    };
    // At the ends of the kept range the date stays put: 2099-12-31 plus a day remains 2099-12-31,
    // and 1900-01-15 minus a month would give 1899-12-15, so it stays 1900-01-15.
    for (const Case& c : cases)
        EXPECT_EQ(stepDate(*Date::parse(c.from), c.part, c.steps).iso(), c.to) << c.from << " " << c.steps;
    // A null date stays null.
    EXPECT_TRUE(stepDate(Date(), DatePart::Day, 1).isNull());
}

TEST(DateText, PiecesJoinToTheFormattedDate)
{
    const Date day = Date::fromYmd(2019, 5, 1);
    const auto pieces = formatDatePieces(day, "gge\"年\"m\"月\"d\"日\"(aaa)");
    std::string joined;
    std::string parts;
    for (const DatePiece& p : pieces) {
        joined += p.text;
        parts += p.part == DatePart::Year ? 'Y' : p.part == DatePart::Month ? 'M' : p.part == DatePart::Day ? 'D' : '.';
    }
    EXPECT_EQ(joined, "令和元年5月1日(水)");
    // The seven letters match the pieces 令和, 元, 年, 5, 月, 1, and then 日 with the weekday part: the
    // literals and (aaa), which gives 水 for this Wednesday, come back as one untagged piece.
    EXPECT_EQ(parts, ".Y.M.D.");
}

} // namespace
