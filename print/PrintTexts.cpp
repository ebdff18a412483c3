/*
 * Small text and date helpers shared by the print layouts: day headings, birth and age texts taken
 * from the era and schedule code, circled dose numbers, month bounds, and a search for a font size
 * that fits.
 */
#include "print/PrintTexts.h"

#include <cstdio>

#include "core/Era.h"
#include "schedule/DateRules.h"

namespace rimo::print {

std::string Func_FormatDay(Date date)
{
    static const char* const weekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
    char buf[64];
    // %2d pads a single-digit month or day with a space. sundayFirstWeekday indexes the array with
    // Sunday as 0.
    std::snprintf(buf, sizeof buf, "%04d年%2d月%2d日(%s)", date.year(), date.month(), date.day(),
                  weekdays[date.sundayFirstWeekday()]);
    return buf;
}

std::string printBirthText(Date birth)
{
    return eraLongDate(birth);
}

std::string printAgeText(Date birth, Date date)
{
    return schedule::ageText(date, birth);
}

std::string circledNumber(int number)
{
    static const char* const circled[] = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩"};
    if (number >= 1 && number <= 10) return circled[number - 1];
    // Numbers outside 1 to 10, including 0 and negatives, fall back to decimal digits.
    return std::to_string(number);
}

Date monthStart(Date date)
{
    return Date::fromYmd(date.year(), date.month(), 1);
}

Date monthEnd(Date date)
{
    return Date::fromYmd(date.year(), date.month(), Date::daysInMonth(date.year(), date.month()));
}

void fitFontSize(PrintKit& kit, const std::string& text, int width, std::initializer_list<double> sizes)
{
    for (double size : sizes) {
        kit.FontSize(size);
        // Stops at the first size that fits. If none fits, the loop ends with the last size set.
        if (kit.TextWidth(text) <= width) return;
    }
}

} // namespace rimo::print
