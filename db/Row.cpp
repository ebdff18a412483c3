/*
 * Reads the columns of result rows, finding a column by name and mapping NULL to a default or
 * empty value.
 */
#include "db/Row.h"

#include <strings.h>

#include "db/Database.h"

namespace rimo::db {

pqxx::field col(const pqxx::row& row, std::string_view name)
{
    const std::string wanted(name);
    for (const pqxx::field& f : row)
        if (wanted == f.name()) return f;
    // The case-blind pass runs only after no exact match, so an exact name wins over one that
    // differs only in case.
    for (const pqxx::field& f : row)
        if (strcasecmp(wanted.c_str(), f.name()) == 0) return f;
    throw DbError("no column " + wanted);
}

int intOf(const pqxx::field& f, int fallback)
{
    return f.is_null() ? fallback : f.as<int>();
}

std::optional<int> optIntOf(const pqxx::field& f)
{
    if (f.is_null()) return std::nullopt;
    return f.as<int>();
}

std::string textOf(const pqxx::field& f)
{
    return f.is_null() ? std::string() : std::string(f.c_str(), f.size());
}

Date dateOf(const pqxx::field& f)
{
    if (f.is_null()) return {};
    // A date or a timestamp: the day is the first ten characters.
    const std::string_view s(f.c_str(), f.size());
    // Text shorter than ten characters or not a valid date gives the null date.
    return Date::parse(s.substr(0, 10)).value_or(Date{});
}

DateTime dateTimeOf(const pqxx::field& f)
{
    DateTime dt;
    if (f.is_null()) return dt;
    const std::string s = f.as<std::string>(); // yyyy-mm-dd hh:mm:ss[.ffffff]+zz
    dt.date = Date::parse(s.substr(0, 10)).value_or(Date{});
    // Without a time part, secondsOfDay keeps its default.
    if (s.size() >= 19) {
        // Fixed offsets give hour at 11, minute at 14 and second at 17; fractional seconds and the
        // zone are ignored.
        const int h = std::stoi(s.substr(11, 2)), m = std::stoi(s.substr(14, 2)), sec = std::stoi(s.substr(17, 2));
        dt.secondsOfDay = h * 3600 + m * 60 + sec;
    }
    return dt;
}

} // namespace rimo::db
