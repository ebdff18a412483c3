/*
 * Maps dates to Japanese eras through a table of each era's first day and renders dates from a
 * format pattern. formatDatePieces walks the pattern once, turning each quoted literal or run of
 * one character into a piece tagged with the date part it shows, and formatDate joins those
 * pieces. The era and era year are looked up once per call, before the pattern is walked.
 */
#include "core/Era.h"

#include <array>
#include <cstdio>

namespace rimo {
namespace {

// Must stay in ascending order: eraOf keeps the last era whose first day is not after the date.
constexpr std::array<Era, 5> kEras{{
    {"明治", "M", 1868, 1, 1},
    {"大正", "T", 1912, 7, 30},
    {"昭和", "S", 1926, 12, 25},
    {"平成", "H", 1989, 1, 8},
    {"令和", "R", 2019, 5, 1},
}};

constexpr std::array<const char*, 7> kWeekdays{"日", "月", "火", "水", "木", "金", "土"};

std::string number(int value, int width)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

// Length of the run of `c` starting at `i`.
size_t runLength(std::string_view s, size_t i, char c)
{
    size_t n = 0;
    while (i + n < s.size() && s[i + n] == c) ++n;
    return n;
}

} // namespace

const Era* eraOf(Date date)
{
    const Era* found = nullptr;
    for (const Era& era : kEras)
        if (date >= Date::fromYmd(era.firstYear, era.firstMonth, era.firstDay)) found = &era;
    return found;
}

int eraYear(Date date)
{
    const Era* era = eraOf(date);
    // Counted by calendar year: 2027 in R is 2027 - 2019 + 1 = 9, and 1989-01-07 is S 64.
    return era ? date.year() - era->firstYear + 1 : 0;
}

std::vector<DatePiece> formatDatePieces(Date date, std::string_view p)
{
    std::vector<DatePiece> out;
    if (date.isNull()) return out;
    const Era* era = eraOf(date);
    const int ey = eraYear(date);
    auto add = [&out](DatePart part, std::string text, int digits = 0) {
        // Adjacent literal pieces merge into one and empty literal text is dropped, so no two text
        // pieces ever stand next to each other.
        if (part == DatePart::Text && !out.empty() && out.back().part == DatePart::Text)
            out.back().text += text;
        else if (part != DatePart::Text || !text.empty())
            out.push_back({part, std::move(text), digits});
    };
    for (size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '"' || c == '\'') {
            const size_t end = p.find(c, i + 1);
            // An unclosed quote runs to the pattern's end; i then steps past the end, which ends
            // the loop.
            const size_t stop = end == std::string_view::npos ? p.size() : end;
            add(DatePart::Text, std::string(p.substr(i + 1, stop - i - 1)));
            i = stop + 1;
            continue;
        }
        const size_t n = runLength(p, i, c);
        switch (c) {
        case 'g':
            // Before M there is no era, so g writes nothing.
            if (era) add(DatePart::Text, n >= 2 ? era->name : era->letter);
            break;
        case 'e':
            if (n >= 2)
                add(DatePart::Year, number(ey, 2), 2);
            else
                add(DatePart::Year, ey == 1 ? std::string("元") : std::to_string(ey), 2);
            break;
        case 'y':
            // Runs of one to three y give the two-digit year, four or more the full year.
            if (n >= 4)
                add(DatePart::Year, number(date.year(), 4), 4);
            else
                add(DatePart::Year, number(date.year() % 100, 2), 2);
            break;
        case 'm': add(DatePart::Month, n >= 2 ? number(date.month(), 2) : std::to_string(date.month()), 2); break;
        case 'd': add(DatePart::Day, n >= 2 ? number(date.day(), 2) : std::to_string(date.day()), 2); break;
        // A run of any length writes a single weekday sign.
        case 'a': add(DatePart::Text, kWeekdays[size_t(date.sundayFirstWeekday())]); break;
        default: add(DatePart::Text, std::string(n, c));
        }
        i += n;
    }
    return out;
}

std::string formatDate(Date date, std::string_view pattern)
{
    std::string out;
    for (const DatePiece& piece : formatDatePieces(date, pattern)) out += piece.text;
    return out;
}

} // namespace rimo
