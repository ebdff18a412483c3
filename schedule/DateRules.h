#pragma once
#include <string>

#include "core/Date.h"

namespace rimo::schedule {

// Interval unit codes (KPTN) of the vaccine kinds and dose rules.
enum IntervalUnit { kDays = 0, kWeeks = 1, kMonths = 2, kYears = 3 };

// Month age ("月齢") at `pDte` for a child born on `pBirth`: a month is
// complete on the birth day's day of month (or on the 1st of the next month
// when the month is too short). 0 when the birth date is unknown; negative
// before the birth date.
int Func_GetMAge(Date pDte, Date pBirth);

// The age as "1才3ヶ月"; empty when the birth date is unknown.
std::string ageText(Date pDte, Date pBirth);

// `d` plus `kankaku` units of `kptn`: days, weeks, calendar months or years
// (a missing day of month becomes the month's last day). Throws
// std::invalid_argument for a unit outside 0 to 3.
Date addInterval(Date d, int kptn, int kankaku);

// The earliest date of the dose that follows a dose given on `pDte`: the
// interval (pKPTN, pKANKAKU) later, but not before the month age `pKMON`
// (0 = no minimum), reached on the birth date plus pKMON months.
Date Func_GetNextSC(Date pDte, Date pBirth, int pKPTN, int pKANKAKU, int pKMON);

} // namespace rimo::schedule
