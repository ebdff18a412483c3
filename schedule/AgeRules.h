#pragma once
#include <string>

#include "core/Date.h"
#include "db/Database.h"
#include "db/Row.h"

namespace rimo::schedule {

// The unit of a pattern's age window (M_VAKZINPTN.AGEKBN). A vaccine's
// patterns share one unit.
enum class AgeUnit {
    Months = 0, // month age
    Days = 1, // days of age: the day after birth is day 1
    SchoolYears = 2, // the school year (April to March) in which the child reaches that age
};
AgeUnit ageUnitOf(int code);

// The M_SYSTEM row whose NUM1 turns the law's age reckoning on (1) or off.
inline constexpr int kLawAgeReckoningCode = 20;
// The setting as a column of another statement, saving a round trip.
inline constexpr const char* kLawAgeColumn =
    "(SELECT \"NUM1\" FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = 20) AS \"LAWAGE\"";

// How this database counts ages. With the law's reckoning a child reaches an
// age on the day before the same date (born 5 January: 2 months on 4 March),
// so the month age at a date is the plain month age at the next day. Days
// of age and school-year ages are the same either way.
struct AgeRules {
    bool lawReckoning = false;

    static AgeRules load(db::Database& db);
    // From the column kLawAgeColumn of a statement sent anyway.
    static AgeRules fromColumn(const pqxx::field& f);

    int monthAge(Date d, Date birth) const;
    // "1才3ヶ月" at `d`; empty when the birth date is unknown.
    std::string ageText(Date d, Date birth) const;
    // The age at `d` in `unit`; 0 when the birth date is unknown.
    int age(AgeUnit unit, Date d, Date birth) const;
    // The day from which the age in `unit` is at least `age`.
    Date reached(AgeUnit unit, int age, Date birth) const;
    // The last day on which the age in `unit` is at most `age`.
    Date lastDay(AgeUnit unit, int age, Date birth) const { return reached(unit, age + 1, birth).addDays(-1); }
    // The earliest date of the next dose after a dose given on `dose`: the
    // interval later, but not before month age `kmon` (0 = no minimum).
    Date nextDoseDate(Date dose, Date birth, int kptn, int kankaku, int kmon) const;
};

} // namespace rimo::schedule
