#pragma once
#include <optional>

#include <QString>

#include "core/Date.h"

namespace rimo::ui {

// Whether a date entry takes a full day or only a year and month.
enum class DateMode { Day, YearMonth };

// Reads what a user typed into a date entry. Accepted (full-width digits and
// signs count as their ASCII forms):
//   2024/4/1  2024-04-01  2024.4.1  20240401  2024年4月1日
//   R6.4.1  r6/4/1  H26.12.31  R060401  令和6年4月1日  令和元年5月1日  平成26.12.31
// In year-month mode the day is left out (2024/4, 202404, R6.4, 令和6年4月)
// and the result is the first of the month. An era date must lie inside its
// era (H31.5.1 is refused: that day is 令和元年5月1日).
// Blank text gives the null date; text that is no date, or a date outside
// 1900 to 2099, gives nullopt.
std::optional<Date> parseDateEntry(const QString& text, DateMode mode = DateMode::Day);

} // namespace rimo::ui
