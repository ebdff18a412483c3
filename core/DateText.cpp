/*
 * Turns typed date text into a Date in stages: folded() applies ICU NFKC normalisation, read()
 * cuts the text into an optional era and numbers each followed by a sign, split() checks that
 * these have the shape of a date and yields year, month and day, and parseDateText converts an era
 * year and checks the calendar, the storable range and the era's span. stepDate stands apart and
 * moves a date by one part, keeping the old date when the move would leave the storable range.
 */
#include "core/DateText.h"

#include <cctype>
#include <string>
#include <vector>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "core/Text.h"

namespace rimo {
namespace {

// Full-width digits, letters and signs as their ASCII forms (NFKC also
// writes the one-character era signs such as ㋿ as 令和).
std::string folded(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    // If ICU cannot provide its normaliser or the normalisation fails, the text is parsed unfolded
    // rather than refused.
    if (U_FAILURE(status)) return std::string(text);
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    const icu::UnicodeString n = nfkc->normalize(u, status);
    if (U_FAILURE(status)) return std::string(text);
    std::string out;
    n.toUTF8String(out);
    return out;
}

Date firstDay(const Era& era)
{
    return Date::fromYmd(era.firstYear, era.firstMonth, era.firstDay);
}

// The eras, newest first, walked back from a far future day.
const std::vector<const Era*>& eras()
{
    static const std::vector<const Era*> list = [] {
        std::vector<const Era*> out;
        // Stepping to the day before each era's first day walks the table from the newest era back
        // to M; before M eraOf gives null and the walk stops. The static list is built once, on
        // first use.
        for (const Era* era = eraOf(Date::fromYmd(2999, 12, 31)); era; era = eraOf(firstDay(*era).addDays(-1)))
            out.push_back(era);
        return out;
    }();
    return list;
}

// What the text says, cut into an era (if any) and its numbers, each with
// the sign that follows it.
struct Reading {
    const Era* era = nullptr;
    std::vector<std::string> numbers;
    std::vector<std::string> signs;
};

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool atEnd() const { return i_ >= s_.size(); }
    void skipBlanks()
    {
        while (i_ < s_.size() && s_[i_] == ' ') ++i_;
    }
    bool take(std::string_view word)
    {
        if (s_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }
    const Era* era()
    {
        // Each era is tried by its full name, then by its letter with ASCII case ignored, so
        // r9/1/10 and R9/1/10 read alike; text starting with any other character gets no era and
        // is read from its start.
        for (const Era* era : eras()) {
            if (take(era->name)) return era;
            if (i_ < s_.size() && std::toupper(static_cast<unsigned char>(s_[i_])) == era->letter[0]) {
                ++i_;
                return era;
            }
        }
        return nullptr;
    }
    std::string digits()
    {
        const size_t from = i_;
        while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
        return std::string(s_.substr(from, i_ - from));
    }
    std::string sign()
    {
        // Signs are matched as whole UTF-8 byte sequences, so 年 is taken as its three bytes at
        // once.
        for (std::string_view word : {"年", "月", "日", "/", ".", "-"})
            if (take(word)) return std::string(word);
        return {};
    }

private:
    std::string_view s_;
    size_t i_ = 0;
};

std::optional<Reading> read(std::string_view text)
{
    Reader in(text);
    Reading r;
    r.era = in.era();
    in.skipBlanks();
    while (!in.atEnd()) {
        // 元 stands for year 1 only right after an era and before any number; anywhere else it is
        // no digit, and the empty number refuses the text.
        std::string number = r.era && r.numbers.empty() && in.take("元") ? std::string("1") : in.digits();
        if (number.empty()) return std::nullopt;
        in.skipBlanks();
        std::string sign = in.sign();
        in.skipBlanks();
        // A number without a sign may only end the text, so 2027 1 10 is refused while 2027/1/10
        // and 20270110 pass.
        if (sign.empty() && !in.atEnd()) return std::nullopt;
        r.numbers.push_back(std::move(number));
        r.signs.push_back(std::move(sign));
    }
    return r;
}

// Year, month and day as typed; day 0 when it is left out. Empty when the
// numbers and signs do not make the form of a date.
struct Ymd {
    int year = 0, month = 0, day = 0;
};

bool oneOf(const std::string& sign, std::initializer_list<const char*> allowed)
{
    for (const char* a : allowed)
        if (sign == a) return true;
    return false;
}

std::optional<Ymd> split(const Reading& r)
{
    // With an era the year takes two digits in the compact form and at most two in the signed
    // form; without one it takes exactly four.
    const size_t yearDigits = r.era ? 2 : 4;
    if (r.numbers.size() == 1) {
        // yyyymmdd, yyyymm, and after an era yymmdd, yymm.
        const std::string& n = r.numbers[0];
        if (!r.signs[0].empty() || (n.size() != yearDigits + 4 && n.size() != yearDigits + 2)) return std::nullopt;
        // Example: R090110 is one number of 2 + 4 digits, giving year 9, month 1, day 10; 202701
        // is 4 + 2, giving 2027, month 1 and day 0.
        Ymd out{std::stoi(n.substr(0, yearDigits)), std::stoi(n.substr(yearDigits, 2)), 0};
        if (n.size() == yearDigits + 4) out.day = std::stoi(n.substr(yearDigits + 2));
        return out;
    }
    if (r.numbers.size() > 3) return std::nullopt;
    const auto& n = r.numbers;
    const auto& s = r.signs;
    const bool yearFits = r.era ? n[0].size() <= 2 : n[0].size() == 4;
    // The first sign may be 年 or a separator; a second number may be followed by nothing, 月 or a
    // separator.
    if (!yearFits || n[1].size() > 2 || !oneOf(s[0], {"年", "/", ".", "-"})) return std::nullopt;
    if (n.size() == 2) {
        if (!oneOf(s[1], {"", "月", "/", ".", "-"})) return std::nullopt;
        return Ymd{std::stoi(n[0]), std::stoi(n[1]), 0};
    }
    // A third number needs 月 or a separator before it and nothing or 日 after it, as in 2027年1月10日.
    if (n[2].size() > 2 || !oneOf(s[1], {"月", "/", ".", "-"}) || !oneOf(s[2], {"", "日"})) return std::nullopt;
    return Ymd{std::stoi(n[0]), std::stoi(n[1]), std::stoi(n[2])};
}

} // namespace

std::optional<Date> parseDateText(std::string_view utf8, DateMode mode)
{
    const std::string text = trimmed(folded(utf8));
    if (text.empty()) return Date();
    const auto reading = read(text);
    if (!reading || reading->numbers.empty()) return std::nullopt;
    auto ymd = split(*reading);
    if (!ymd) return std::nullopt;
    const bool ym = mode == DateMode::YearMonth;
    // In year-month mode a typed day is replaced by 1; in day mode a left-out day, kept as 0,
    // refuses the text.
    if (ym)
        ymd->day = 1;
    else if (ymd->day == 0)
        return std::nullopt;

    const Era* era = reading->era;
    if (era && ymd->year < 1) return std::nullopt;
    // Era years count from 1 in the era's first calendar year: R9 gives 2019 + 9 - 1 = 2027. Year
    // 0, as in R0, was refused just above.
    const int year = era ? era->firstYear + ymd->year - 1 : ymd->year;
    // Checked first because fromYmd throws on an impossible day.
    if (!Date::isValidYmd(year, ymd->month, ymd->day)) return std::nullopt;
    const Date date = Date::fromYmd(year, ymd->month, ymd->day);
    if (!isStorableDate(date)) return std::nullopt;
    // The day (or, by month, some day of the month) must belong to the era.
    if (era && eraOf(date) != era && !(ym && eraOf(date.addMonths(1).addDays(-1)) == era)) return std::nullopt;
    return date;
}

Date stepDate(Date date, DatePart part, int steps)
{
    if (date.isNull()) return date;
    Date moved = date;
    switch (part) {
    case DatePart::Day: moved = date.addDays(steps); break;
    case DatePart::Month: moved = date.addMonths(steps); break;
    case DatePart::Year: moved = date.addYears(steps); break;
    case DatePart::Text: break;
    }
    // The Text part leaves the date unmoved. Example: 2099-12-31 plus one day is 2100-01-01,
    // outside the range, so 2099-12-31 is returned.
    return isStorableDate(moved) ? moved : date;
}

} // namespace rimo
