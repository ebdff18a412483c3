#include "schedule/VaccineMasters.h"

#include "db/Row.h"

namespace rimo::schedule {

using db::col;
using db::intOf;

std::string intArrayParam(const std::vector<int>& values)
{
    std::string s = "{";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(values[i]);
    }
    return s + "}";
}

VaccineMasters::VaccineMasters(db::Database& db, const std::vector<int>& wcds)
{
    db::Params p;
    p.set("WCDS", intArrayParam(wcds));

    for (const auto& r : db.exec("SELECT * FROM \"RIMO\".\"M_VAKZINPTN\""
                                 " WHERE \"WCD\" = ANY(CAST(:WCDS AS integer[]))"
                                 " ORDER BY \"WCD\", \"WPTN\"",
                                 p))
        patterns_.push_back({intOf(col(r, "WCD")), intOf(col(r, "WPTN")), intOf(col(r, "STRM")), intOf(col(r, "ENDM")),
                             intOf(col(r, "KAISU"))});

    for (const auto& r : db.exec("SELECT * FROM \"RIMO\".\"M_VAKZINSC\""
                                 " WHERE \"WCD\" = ANY(CAST(:WCDS AS integer[]))",
                                 p))
        rules_[{intOf(col(r, "WCD")), intOf(col(r, "WPTN")), intOf(col(r, "RNO"))}] = {
            intOf(col(r, "KPTN")), intOf(col(r, "KANKAKU")), intOf(col(r, "KMON"))};

    for (const auto& r : db.exec("SELECT V.\"WCD\", S.\"KPTN\", S.\"KANKAKU\""
                                 "  FROM \"RIMO\".\"M_VAKZIN\" V"
                                 " LEFT JOIN \"RIMO\".\"M_VAKZINSYU\" S ON V.\"WSYU\" = S.\"WSYU\""
                                 " WHERE V.\"WCD\" = ANY(CAST(:WCDS AS integer[]))",
                                 p))
        kinds_[intOf(col(r, "WCD"))] = {intOf(col(r, "KPTN")), intOf(col(r, "KANKAKU"))};
}

std::optional<VaccinePattern> VaccineMasters::firstOpenPattern(int wcd, int tuki) const
{
    std::optional<VaccinePattern> best;
    for (const auto& p : patterns_)
        if (p.WCD == wcd && tuki <= p.ENDM && (!best || p.STRM < best->STRM)) best = p;
    return best;
}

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
