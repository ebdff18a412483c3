/*
 * Loads the vaccine patterns, dose rules and kind intervals for a given set of vaccine codes with
 * three queries, then answers every lookup from those in-memory copies. Patterns are kept in a
 * vector in WCD, WPTN order, so the linear scans meet the lowest WPTN of a vaccine first. Dose
 * rules are keyed by WCD, WPTN and RNO, and kind intervals by WCD. The constructor is the only
 * reader, so rows changed in the database afterwards are not seen by this object.
 */
#include "schedule/VaccineMasters.h"

#include "db/Row.h"
#include "schedule/DateRules.h"

namespace rimo::schedule {

using db::col;
using db::intOf;

// Joins the codes with commas inside braces, the PostgreSQL array literal; an empty list gives
// "{}", and ANY over an empty array matches no row, so every query below then returns nothing.
std::string intArrayParam(const std::vector<int>& values)
{
    std::string s = "{";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(values[i]);
    }
    return s + "}";
}

// The waiting period of the kind ends one KPTN/KANKAKU interval after `day`, counted by
// addInterval.
Date KindInterval::endAfter(Date day) const
{
    return addInterval(day, KPTN, KANKAKU);
}

// LASTM is read as optional so a NULL column leaves it empty; AGEKBN picks the unit that STRM,
// ENDM and LASTM are counted in.
VaccinePattern patternOf(const pqxx::row& r)
{
    VaccinePattern p{intOf(col(r, "WCD")), intOf(col(r, "WPTN")), intOf(col(r, "STRM")), intOf(col(r, "ENDM")),
                     intOf(col(r, "KAISU"))};
    p.unit = ageUnitOf(intOf(col(r, "AGEKBN")));
    p.LASTM = db::optIntOf(col(r, "LASTM"));
    return p;
}

VaccineMasters::VaccineMasters(db::Database& db, const std::vector<int>& wcds)
{
    db::Params p;
    p.set("WCDS", intArrayParam(wcds));

    for (const auto& r : db.exec("SELECT * FROM \"RIMO\".\"M_VAKZINPTN\""
                                 " WHERE \"WCD\" = ANY(CAST(:WCDS AS integer[]))"
                                 " ORDER BY \"WCD\", \"WPTN\"",
                                 p))
        patterns_.push_back(patternOf(r));

    // A second row with the same WCD, WPTN and RNO would overwrite the first in the map.
    for (const auto& r : db.exec("SELECT * FROM \"RIMO\".\"M_VAKZINSC\""
                                 " WHERE \"WCD\" = ANY(CAST(:WCDS AS integer[]))",
                                 p))
        rules_[{intOf(col(r, "WCD")), intOf(col(r, "WPTN")), intOf(col(r, "RNO"))}] = {
            intOf(col(r, "KPTN")), intOf(col(r, "KANKAKU")), intOf(col(r, "KMON")), intOf(col(r, "BRNO"))};

    // The LEFT JOIN keeps a vaccine whose kind row is missing, its KPTN, KANKAKU and WAITKBN then
    // arriving NULL; only WAITKBN equal to 1 makes the wait hold back the same kind alone.
    for (const auto& r : db.exec("SELECT V.\"WCD\", V.\"WSYU\", S.\"KPTN\", S.\"KANKAKU\", S.\"WAITKBN\""
                                 "  FROM \"RIMO\".\"M_VAKZIN\" V"
                                 " LEFT JOIN \"RIMO\".\"M_VAKZINSYU\" S ON V.\"WSYU\" = S.\"WSYU\""
                                 " WHERE V.\"WCD\" = ANY(CAST(:WCDS AS integer[]))",
                                 p))
        kinds_[intOf(col(r, "WCD"))] = {intOf(col(r, "KPTN")), intOf(col(r, "KANKAKU")), intOf(col(r, "WSYU")),
                                        intOf(col(r, "WAITKBN")) == 1};
}

// Takes the unit of the vaccine's first pattern in vector order.
AgeUnit VaccineMasters::unitOf(int wcd) const
{
    for (const auto& p : patterns_)
        if (p.WCD == wcd) return p.unit;
    return AgeUnit::Months;
}

// Skips windows that ended before `tuki`; the strict less-than keeps the earlier entry on equal
// STRM. Example: windows 2–6 and 7–12 give 7–12 at tuki 8 and 2–6 at tuki 3 or at tuki 0.
std::optional<VaccinePattern> VaccineMasters::firstOpenPattern(int wcd, int tuki) const
{
    std::optional<VaccinePattern> best;
    for (const auto& p : patterns_)
        if (p.WCD == wcd && tuki <= p.ENDM && (!best || p.STRM < best->STRM)) best = p;
    return best;
}

// Both window ends are inclusive: a window 2–6 contains tuki 2 and tuki 6.
std::optional<VaccinePattern> VaccineMasters::patternAt(int wcd, int tuki) const
{
    for (const auto& p : patterns_)
        if (p.WCD == wcd && p.STRM <= tuki && tuki <= p.ENDM) return p;
    return std::nullopt;
}

std::optional<DoseRule> VaccineMasters::doseRule(int wcd, int wptn, int rno) const
{
    const auto it = rules_.find({wcd, wptn, rno});
    if (it == rules_.end()) return std::nullopt;
    return it->second;
}

std::optional<KindInterval> VaccineMasters::kindInterval(int wcd) const
{
    const auto it = kinds_.find(wcd);
    if (it == kinds_.end()) return std::nullopt;
    return it->second;
}

} // namespace rimo::schedule
