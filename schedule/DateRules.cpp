/*
 * Derives month ages, age text and next-dose dates from a date and a birth date.
 */
#include "schedule/DateRules.h"

#include <stdexcept>

namespace rimo::schedule {
namespace {

// Completed months beyond the completed years.
int monthsBeyondYears(Date pDte, Date pBirth)
{
    int m2 = pDte.month();
    // Example: birth 5/20 and date 3/10. The day 10 is before 20, so m2 = 2 and k = 2 - 5 = -3,
    // which becomes 9 completed months.
    if (pDte.day() < pBirth.day()) --m2; // January becomes 0
    int k = m2 - pBirth.month();
    if (k < 0) k += 12;
    return k;
}

} // namespace

int Func_GetMAge(Date pDte, Date pBirth)
{
    if (pBirth.isNull()) return 0;
    return Func_GetAge(pBirth, pDte) * 12 + monthsBeyondYears(pDte, pBirth);
}

std::string ageText(Date pDte, Date pBirth)
{
    if (pBirth.isNull()) return {};
    return std::to_string(Func_GetAge(pBirth, pDte)) + "才" + std::to_string(monthsBeyondYears(pDte, pBirth)) + "ヶ月";
}

Date addInterval(Date d, int kptn, int kankaku)
{
    switch (kptn) {
    case kDays: return d.addDays(kankaku);
    case kWeeks: return d.addDays(7 * kankaku);
    case kMonths: return d.addMonths(kankaku);
    case kYears: return d.addMonths(12 * kankaku);
    }
    throw std::invalid_argument("unknown interval unit " + std::to_string(kptn));
}

Date Func_GetNextSC(Date pDte, Date pBirth, int pKPTN, int pKANKAKU, int pKMON)
{
    Date r = addInterval(pDte, pKPTN, pKANKAKU);
    // If the interval lands before month age pKMON, the date becomes birth plus pKMON months.
    // Example: a result at month age 1 with pKMON 2 moves to birth + 2 months.
    if (pKMON != 0 && Func_GetMAge(r, pBirth) < pKMON) r = pBirth.addMonths(pKMON);
    return r;
}

} // namespace rimo::schedule
