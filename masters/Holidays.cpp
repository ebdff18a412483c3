#include "masters/Holidays.h"

#include <cmath>

namespace rimo {
namespace {

bool isNthMonday(Date d, int n)
{
    return d.isoWeekday() == 1 && Func_GetMonSyu(d) == n;
}

// Holidays fixed by the law or by a one-off act, without the day between two
// holidays and without substitutes. Empty when the day is none.
std::string namedHoliday(Date d)
{
    const int y = d.year(), m = d.month(), day = d.day();
    switch (m) {
    case 1:
        if (day == 1) return "元旦";
        if (y >= 2000 ? isNthMonday(d, 2) : day == 15) return "成人の日";
        break;
    case 2:
        if (day == 11) return "建国記念の日";
        if (y >= 2020 && day == 23) return "天皇誕生日";
        if (y == 1989 && day == 24) return "昭和天皇の大喪の礼";
        break;
    case 3:
        if (day == Func_GetSynSyu(y, true)) return "春分の日";
        break;
    case 4:
        if (day == 29) return y <= 1988 ? "天皇誕生日" : y <= 2006 ? "みどりの日" : "昭和の日";
        break;
    case 5:
        if (day == 3) return "憲法記念日";
        if (day == 4 && y >= 2007) return "みどりの日";
        if (day == 5) return "こどもの日";
        if (y == 2019 && day == 1) return "天皇の即位の日";
        break;
    case 6:
        if (y == 1993 && day == 9) return "皇太子徳仁親王の結婚の儀";
        break;
    case 7:
        if (y == 2020) {
            if (day == 23) return "海の日";
            if (day == 24) return "スポーツの日";
            break;
        }
        if (y == 2021) {
            if (day == 22) return "海の日";
            if (day == 23) return "スポーツの日";
            break;
        }
        if (y >= 2003 ? isNthMonday(d, 3) : (y >= 1996 && day == 20)) return "海の日";
        break;
    case 8:
        if (y == 2020) {
            if (day == 10) return "山の日";
            break;
        }
        if (y == 2021) {
            if (day == 8) return "山の日";
            break;
        }
        if (y >= 2016 && day == 11) return "山の日";
        break;
    case 9:
        if (y >= 2003 ? isNthMonday(d, 3) : day == 15) return "敬老の日";
        if (day == Func_GetSynSyu(y, false)) return "秋分の日";
        break;
    case 10:
        if (y == 2020 || y == 2021) break; // moved to July for the Olympic Games
        if (y >= 2000 ? isNthMonday(d, 2) : day == 10) return y >= 2020 ? "スポーツの日" : "体育の日";
        if (y == 2019 && day == 22) return "即位礼正殿の儀";
        break;
    case 11:
        if (day == 3) return "文化の日";
        if (day == 23) return "勤労感謝の日";
        if (y == 1990 && day == 12) return "即位礼正殿の儀";
        break;
    case 12:
        if (y >= 1989 && y <= 2018 && day == 23) return "天皇誕生日";
        break;
    }
    return {};
}

} // namespace

int Func_GetSynSyu(int year, bool spring)
{
    if (year < 2000) {
        // The same astronomical approximation, fitted from 1980.
        const int y = year - 1980;
        return int(std::trunc((spring ? 20.8357 : 23.2588) + 0.242194 * y - std::trunc(y / 4.0)));
    }
    const int y = year - 2000;
    return int(std::trunc(0.2421904 * y + (spring ? 20.69115 : 23.09) - std::trunc(y / 4.0)));
}

int Func_GetMonSyu(Date date)
{
    return (date.day() + 6) / 7;
}

TrecHol Func_GetDay(Date date)
{
    TrecHol hol;
    const int wd = date.isoWeekday();
    hol.KFLG = wd == 7 ? 2 : wd == 6 ? 1 : 0;
    std::string name = namedHoliday(date);
    // Since 1986 a day between two national holidays is a holiday too
    // ("国民の休日"), unless it is a Sunday.
    if (name.empty() && wd != 7 && date.year() >= 1986 && !namedHoliday(date.addDays(-1)).empty()
        && !namedHoliday(date.addDays(1)).empty())
        name = "国民の休日";
    if (!name.empty()) {
        hol.KFLG = 3;
        hol.SYUK = std::move(name);
    }
    return hol;
}

TrecHol classifyDay(Date date)
{
    TrecHol hol = Func_GetDay(date);
    // A substitute holiday is decided before the day between two holidays:
    // only named holidays and Sundays keep their own classification.
    if (date.isoWeekday() == 7 || !namedHoliday(date).empty()) return hol;
    const auto substitute = [&hol] {
        hol.KFLG = 3;
        hol.SYUK = "振替休日";
        return hol;
    };
    if (date.year() < 2007) {
        // Until 2006 only the Monday after a Sunday holiday.
        const Date sunday = date.addDays(-1);
        if (sunday.isoWeekday() == 7 && !namedHoliday(sunday).empty()) return substitute();
        return hol;
    }
    // Since 2007 the first day after a Sunday holiday that is no holiday itself.
    for (Date d = date.addDays(-1);; d = d.addDays(-1)) {
        const bool sunday = d.isoWeekday() == 7;
        const bool named = !namedHoliday(d).empty();
        if (sunday && named) return substitute();
        if (!named && !sunday) return hol;
    }
}

} // namespace rimo
