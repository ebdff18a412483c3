#pragma once
#include <string>

#include "core/Date.h"

namespace rimo {

// How a day is classified for the holiday calendar.
struct TrecHol {
    int KFLG = 0; // 0 weekday, 1 Saturday, 2 Sunday, 3 national or substitute holiday
    std::string SYUK; // the holiday's name, empty when the day is no holiday
};

// Day of month of the spring (March) or autumn (September) equinox.
int Func_GetSynSyu(int year, bool spring);
// Ordinal of the day's weekday within its month: days 1-7 give 1, 8-14 give 2...
int Func_GetMonSyu(Date date);

// The national holidays by the holiday law in force in the date's year
// (including the day between two holidays and the one-off holidays), without
// the substitute holiday rule.
TrecHol Func_GetDay(Date date);
// Func_GetDay with the substitute holiday ("振替休日") applied on top: what
// the calendar screens show and the automatic closed-day setting uses.
TrecHol classifyDay(Date date);

} // namespace rimo
