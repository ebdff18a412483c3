#include "ui/DateEntry.h"

#include <QRegularExpression>
#include <vector>

#include "core/Era.h"

namespace rimo::ui {
namespace {

Date firstDay(const Era& era)
{
    return Date::fromYmd(era.firstYear, era.firstMonth, era.firstDay);
}

// The eras, newest first, walked back from a far future day.
const std::vector<const Era*>& eras()
{
    static const std::vector<const Era*> list = [] {
        std::vector<const Era*> out;
        for (const Era* era = eraOf(Date::fromYmd(2999, 12, 31)); era; era = eraOf(firstDay(*era).addDays(-1)))
            out.push_back(era);
        return out;
    }();
    return list;
}

const Era* eraNamed(const QString& token)
{
    for (const Era* era : eras())
        if (token == QString::fromUtf8(era->name)
            || token.compare(QString::fromUtf8(era->letter), Qt::CaseInsensitive) == 0)
            return era;
    return nullptr;
}

std::optional<Date> make(int year, int month, int day, DateMode mode)
{
    if (mode == DateMode::YearMonth) day = 1;
    if (!Date::isValidYmd(year, month, day)) return std::nullopt;
    const Date date = Date::fromYmd(year, month, day);
    if (!isStorableDate(date)) return std::nullopt;
    return date;
}

int number(const QString& digits)
{
    return digits.isEmpty() ? -1 : digits.toInt();
}

} // namespace

std::optional<Date> parseDateEntry(const QString& typed, DateMode mode)
{
    const QString text = typed.normalized(QString::NormalizationForm_KC).trimmed();
    if (text.isEmpty()) return Date();
    const bool ym = mode == DateMode::YearMonth;

    // Era forms: era, year (元 = 1), month, day with . / - or 年月日 between,
    // or an era letter followed by yymmdd (yymm for a year and month).
    static const QRegularExpression eraForm(
        QStringLiteral(R"(^(明治|大正|昭和|平成|令和|[MTSHR])\s*(元|\d{1,2})\s*(?:年|[./-])\s*(\d{1,2})\s*)"
                       R"((?:(?:月|[./-])\s*(?:(\d{1,2})\s*日?)?)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression eraCompact(QStringLiteral(R"(^([MTSHR])(\d{2})(\d{2})(\d{2})?$)"),
                                               QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = eraForm.match(text);
    if (!m.hasMatch()) m = eraCompact.match(text);
    if (m.hasMatch()) {
        const Era* era = eraNamed(m.captured(1));
        const int eraYear = m.captured(2) == u"元" ? 1 : number(m.captured(2));
        const int day = number(m.captured(4));
        if (!era || eraYear < 1 || (!ym && day < 0)) return std::nullopt;
        const auto date = make(era->firstYear + eraYear - 1, number(m.captured(3)), day, mode);
        if (!date) return std::nullopt;
        // The day (or, by month, any day of the month) must belong to the era.
        const bool inEra = eraOf(*date) == era || (ym && eraOf(date->addMonths(1).addDays(-1)) == era);
        return inEra ? date : std::nullopt;
    }

    // Western forms: yyyy, month and day with separators, or yyyymmdd / yyyymm.
    static const QRegularExpression western(
        QStringLiteral(R"(^(\d{4})\s*(?:年|[./-])\s*(\d{1,2})\s*(?:(?:月|[./-])\s*(?:(\d{1,2})\s*日?)?)?$)"));
    static const QRegularExpression compact(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})?$)"));
    m = western.match(text);
    if (!m.hasMatch()) m = compact.match(text);
    if (m.hasMatch()) {
        const int day = number(m.captured(3));
        if (!ym && day < 0) return std::nullopt;
        return make(number(m.captured(1)), number(m.captured(2)), day, mode);
    }
    return std::nullopt;
}

} // namespace rimo::ui
