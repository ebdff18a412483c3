#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Date.h"

namespace rimo {

struct Era {
    const char* name; // 令和
    const char* letter; // R
    int firstYear, firstMonth, firstDay;
};

// The Japanese eras from Meiji on with their first days.
const Era* eraOf(Date date);
// Year of the era; 0 when the date lies before Meiji.
int eraYear(Date date);

// Formats a date with the date format letters the screens and prints use:
//   gg era name (令和)       g  era letter (R)
//   e  era year (元 for 1)   ee era year with two digits
//   yyyy, yy year            m, mm month     d, dd day
//   aaa weekday (月)         "..." or '...' literal text
// Any other character is copied. A null date gives the empty text.
std::string formatDate(Date date, std::string_view pattern);

// What a piece of a formatted date shows. Era years count as the year.
enum class DatePart { Text, Year, Month, Day };
struct DatePiece {
    DatePart part;
    std::string text;
    int digits = 0; // the most digits a year, month or day piece takes
};
// formatDate cut into its pieces: joined they give formatDate's text.
std::vector<DatePiece> formatDatePieces(Date date, std::string_view pattern);

// The birth date forms used throughout: 平成26（2014）年12月31日 and 令和6年4月1日.
inline std::string eraLongDate(Date d)
{
    return formatDate(d, "gge\"（\"yyyy\"）年\"m\"月\"d\"日\"");
}
inline std::string eraDate(Date d)
{
    return formatDate(d, "gge\"年\"m\"月\"d\"日\"");
}

} // namespace rimo
