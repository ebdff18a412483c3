#pragma once
#include <optional>
#include <string_view>

#include "core/Date.h"
#include "core/Era.h"

namespace rimo {

// Whether a date entry takes a full day or only a year and month.
enum class DateMode { Day, YearMonth };

// Reads a date as a user types it. Accepted (full-width digits and signs
// count as their ASCII forms, blanks around the parts are ignored):
//   2027/1/10  2027-01-10  2027.1.10  20270110  2027年1月10日
//   R9.1.10  r9/1/10  R09.01.10  R090110  令和9年1月10日  令和元年5月1日
//   H31.4.30  平成31.4.30  S64.1.7
// In year-month mode the day may be left out (2027/1, 202701, R9.1,
// 令和9年1月) and the result is the first of the month. An era date must
// lie inside its era: H31.5.1 is no date, that day is 令和元年5月1日.
// Blank text gives the null date; text that is no date, or a date outside
// 1900 to 2099, gives nullopt.
std::optional<Date> parseDateText(std::string_view utf8, DateMode mode = DateMode::Day);

// The date with one part moved by `steps`, as the Up and Down keys of a date
// entry move it: days run on into the next or previous month, months and
// years keep the day where the new month has it and take its last day where
// not (31 March - 1 month = 28 or 29 February). A step that would leave 1900
// to 2099 keeps the date; the null date stays null.
Date stepDate(Date date, DatePart part, int steps);

} // namespace rimo
