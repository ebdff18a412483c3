#include "schedule/AgeRules.h"

#include "db/Row.h"
#include "schedule/DateRules.h"

namespace rimo::schedule {
namespace {

// The school year (starting 1 April) a day belongs to, by its calendar year.
int schoolYear(Date d)
{
    return d.month() < 4 ? d.year() - 1 : d.year();
}

// A child reaches each age on the day before the birthday, so the school
// year of the first birthday's eve fixes every later one: children born on
// 1 April go with the year above.
int firstSchoolYear(Date birth)
{
    return schoolYear(birth.addDays(-1));
}

// The date whose plain month age is the age at `d`: the next day under the
// law's reckoning (the birth date unknown, there is no age to shift).
Date reckonedDate(const AgeRules& rules, Date d, Date birth)
{
    return rules.lawReckoning && !birth.isNull() ? d.addDays(1) : d;
}

} // namespace

AgeUnit ageUnitOf(int code)
{
    switch (code) {
    case 1: return AgeUnit::Days;
    case 2: return AgeUnit::SchoolYears;
    default: return AgeUnit::Months;
    }
}

AgeRules AgeRules::load(db::Database& db)
{
    AgeRules rules;
    const auto rows = db.exec("SELECT \"NUM1\" FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = :CODE",
                              db::Params().set("CODE", kLawAgeReckoningCode));
    rules.lawReckoning = !rows.empty() && db::intOf(rows[0][0]) == 1;
    return rules;
}

AgeRules AgeRules::fromColumn(const pqxx::field& f)
{
    AgeRules rules;
    rules.lawReckoning = db::intOf(f) == 1;
    return rules;
}

int AgeRules::monthAge(Date d, Date birth) const
{
    return Func_GetMAge(reckonedDate(*this, d, birth), birth);
}

std::string AgeRules::ageText(Date d, Date birth) const
{
    return schedule::ageText(reckonedDate(*this, d, birth), birth);
}

int AgeRules::age(AgeUnit unit, Date d, Date birth) const
{
    if (birth.isNull()) return 0;
    switch (unit) {
    case AgeUnit::Days: return d.serial() - birth.serial();
    case AgeUnit::SchoolYears: return schoolYear(d) - firstSchoolYear(birth);
    case AgeUnit::Months: break;
    }
    return monthAge(d, birth);
}

Date AgeRules::reached(AgeUnit unit, int age, Date birth) const
{
    switch (unit) {
    case AgeUnit::Days: return birth.addDays(age);
    case AgeUnit::SchoolYears: return Date::fromYmd(firstSchoolYear(birth) + age, 4, 1);
    case AgeUnit::Months: break;
    }
    const Date plain = birth.addMonths(age);
    if (!lawReckoning) return plain;
    // The day before the same date; a child born on a day the month lacks
    // reaches the age on that month's last day (born 31 July: 2 months on
    // 30 September).
    return plain.day() == birth.day() ? plain.addDays(-1) : plain;
}

Date AgeRules::nextDoseDate(Date dose, Date birth, int kptn, int kankaku, int kmon) const
{
    Date r = addInterval(dose, kptn, kankaku);
    if (kmon != 0 && monthAge(r, birth) < kmon) r = reached(AgeUnit::Months, kmon, birth);
    return r;
}

} // namespace rimo::schedule
