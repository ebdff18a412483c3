#pragma once
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace rimo {

// A calendar day as a serial counted from 1899-12-30; serial 0 means
// "no date". Month arithmetic clamps a missing day of month to the month's
// last day (31 January + 1 month = 28 or 29 February).
class Date {
public:
    constexpr Date() = default;
    static constexpr Date fromSerial(int serial)
    {
        Date d;
        d.serial_ = serial;
        return d;
    }
    // Throws std::invalid_argument for an impossible calendar day.
    static Date fromYmd(int year, int month, int day);
    static bool isValidYmd(int year, int month, int day);
    // Accepts "yyyy-mm-dd", "yyyy/mm/dd" (month and day may have one digit)
    // and "yyyymmdd"; anything else (or an impossible day) gives nullopt.
    static std::optional<Date> parse(std::string_view text);

    constexpr int serial() const { return serial_; }
    constexpr bool isNull() const { return serial_ == 0; }
    constexpr explicit operator bool() const { return serial_ != 0; }

    int year() const;
    int month() const;
    int day() const;
    // 1 = Monday ... 7 = Sunday.
    int isoWeekday() const;
    // 0 = Sunday ... 6 = Saturday, the column order of Japanese calendars.
    int sundayFirstWeekday() const { return isoWeekday() % 7; }

    Date addDays(int days) const { return fromSerial(serial_ + days); }
    Date addMonths(int months) const;
    Date addYears(int years) const { return addMonths(years * 12); }
    static int daysInMonth(int year, int month);

    std::string iso() const; // yyyy-mm-dd
    std::string slashed() const; // yyyy/mm/dd
    std::string compact() const; // yyyymmdd

    friend constexpr auto operator<=>(Date, Date) = default;

private:
    int serial_ = 0;
};

// Completed years at `reference`; -1 when the birth date is later.
int Func_GetAge(Date birth, Date reference);

// The system keeps the dates 1900-01-01 to 2099-12-31 only; the null date is
// none of them. Every write that takes a date from its caller refuses any
// other date with storableDateText.
bool isStorableDate(Date d);
// "<what>は1900年から2099年までの日付を入力してください。"
std::string storableDateText(const std::string& what);

} // namespace rimo
