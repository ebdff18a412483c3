/*
 * Converts between a day serial and calendar dates through std::chrono: the serial plus
 * kEpochOffset gives days since 1970-01-01, which year_month_day splits into year, month and day,
 * and fromYmd goes the other way. Year, month and day are recomputed from the serial on every
 * call, and the text forms, month arithmetic and parsing all go through these conversions. The
 * free functions add age counting and the 1900 to 2099 range the stored dates must keep.
 */
#include "core/Date.h"

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <stdexcept>

namespace rimo {
namespace {

namespace chr = std::chrono;

// sys_days of 1899-12-30, the serial's day 0.
constexpr int kEpochOffset = -25569; // days from 1970-01-01 back to 1899-12-30

chr::year_month_day toYmd(int serial)
{
    // Example: serial 25569 gives sys_days 0, which is 1970-01-01; serial 1 gives 1899-12-31.
    return chr::year_month_day{chr::sys_days{chr::days{serial + kEpochOffset}}};
}

bool allDigits(std::string_view s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

int toInt(std::string_view s)
{
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

} // namespace

bool Date::isValidYmd(int y, int m, int d)
{
    if (y < 1 || y > 9999) return false;
    // Years outside 1 to 9999 are refused first; ok() then rejects month 0 or 13 and days past the
    // month's end, so 2023-02-29 fails and 2024-02-29 passes.
    return chr::year_month_day{chr::year{y}, chr::month{unsigned(m)}, chr::day{unsigned(d)}}.ok();
}

Date Date::fromYmd(int y, int m, int d)
{
    if (!isValidYmd(y, m, d)) throw std::invalid_argument("invalid calendar date");
    const chr::sys_days sd{chr::year{y} / chr::month{unsigned(m)} / chr::day{unsigned(d)}};
    // Subtracting the negative offset turns days since 1970 into the serial, so 1970-01-01 becomes
    // 25569.
    return fromSerial(int(sd.time_since_epoch().count()) - kEpochOffset);
}

std::optional<Date> Date::parse(std::string_view t)
{
    int y = 0, m = 0, d = 0;
    // Exactly eight digits is the compact form: 20270110 splits into 2027, 01 and 10.
    if (t.size() == 8 && allDigits(t)) {
        y = toInt(t.substr(0, 4));
        m = toInt(t.substr(4, 2));
        d = toInt(t.substr(6, 2));
    } else {
        // Otherwise the fifth character must be the separator, which fixes the year at exactly
        // four characters; the second separator must be the same character, so 2027-1/10 is
        // refused.
        const char sep = t.size() > 4 ? t[4] : '\0';
        if (sep != '-' && sep != '/') return std::nullopt;
        const auto second = t.find(sep, 5);
        if (second == std::string_view::npos) return std::nullopt;
        const auto ys = t.substr(0, 4), ms = t.substr(5, second - 5), ds = t.substr(second + 1);
        // An empty month or day fails allDigits, so 2027//10 is refused, as is a month or day of
        // more than two digits; 2027/1/10 gives month text 1 and day text 10.
        if (!allDigits(ys) || !allDigits(ms) || !allDigits(ds) || ms.size() > 2 || ds.size() > 2) return std::nullopt;
        y = toInt(ys);
        m = toInt(ms);
        d = toInt(ds);
    }
    // Checked here because fromYmd throws on an impossible day such as 2027-02-30.
    if (!isValidYmd(y, m, d)) return std::nullopt;
    return fromYmd(y, m, d);
}

int Date::year() const
{
    return int(toYmd(serial_).year());
}
int Date::month() const
{
    return int(unsigned(toYmd(serial_).month()));
}
int Date::day() const
{
    return int(unsigned(toYmd(serial_).day()));
}

int Date::isoWeekday() const
{
    return int(chr::weekday{chr::sys_days{chr::days{serial_ + kEpochOffset}}}.iso_encoding());
}

int Date::daysInMonth(int y, int m)
{
    return int(unsigned(chr::year_month_day_last{chr::year{y}, chr::month_day_last{chr::month{unsigned(m)}}}.day()));
}

Date Date::addMonths(int months) const
{
    // Months are counted from year 0 so carries across years come out of the division. Example:
    // 2027-01-31 plus 1 gives total 24325, so year 2027, month 2, and the day is clamped from 31
    // to 28.
    const int total = year() * 12 + (month() - 1) + months;
    const int y = total / 12, m = total % 12 + 1;
    const int d = std::min(day(), daysInMonth(y, m));
    return fromYmd(y, m, d);
}

std::string Date::iso() const
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year(), month(), day());
    return buf;
}

std::string Date::slashed() const
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", year(), month(), day());
    return buf;
}

std::string Date::compact() const
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year(), month(), day());
    return buf;
}

int Func_GetAge(Date birth, Date reference)
{
    // The year difference counts one too many while the birthday has not yet come in the reference
    // year: born 2000-05-10, on 2027-05-09 the age is 27 - 1 = 26.
    if (birth > reference) return -1;
    int age = reference.year() - birth.year();
    if (reference.month() < birth.month() || (reference.month() == birth.month() && reference.day() < birth.day()))
        --age;
    return age;
}

bool isStorableDate(Date d)
{
    return !d.isNull() && d.year() >= 1900 && d.year() <= 2099;
}

std::string storableDateText(const std::string& what)
{
    return what + "は1900年から2099年までの日付を入力してください。";
}

} // namespace rimo
