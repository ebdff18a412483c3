#pragma once
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/Date.h"
#include "db/Database.h"
#include "db/Row.h"
#include "schedule/AgeRules.h"

namespace rimo::schedule {

// One row of M_VAKZINPTN: a vaccine's plan for a window of ages.
struct VaccinePattern {
    int WCD = 0;
    int WPTN = 0;
    int STRM = 0;
    int ENDM = 0;
    int KAISU = 0;
    AgeUnit unit = AgeUnit::Months; // of STRM, ENDM and LASTM
    std::optional<int> LASTM; // no dose of the pattern after this age
};

// One row of M_VAKZINSC: from dose RNO to the next one.
struct DoseRule {
    int KPTN = 0;
    int KANKAKU = 0;
    int KMON = 0;
    int BRNO = 0; // the dose the interval counts from; 0 = dose RNO itself
};

// The waiting interval after any dose of a vaccine's kind, and whom it holds
// back: every other dose, or only doses of vaccines of the same kind.
struct KindInterval {
    int KPTN = 0;
    int KANKAKU = 0;
    int WSYU = 0;
    bool sameKindOnly = false;

    bool holdsBack(int otherKind) const { return !sameKindOnly || otherKind == WSYU; }
    Date endAfter(Date day) const;
};

// Reads the pattern columns of an M_VAKZINPTN row.
VaccinePattern patternOf(const pqxx::row& r);

// The masters a planning run needs for its vaccines, read once (three
// statements) and answered from memory for the rest of the run.
class VaccineMasters {
public:
    VaccineMasters(db::Database& db, const std::vector<int>& wcds);

    // The unit of the vaccine's windows (months when it has no pattern).
    AgeUnit unitOf(int wcd) const;
    // The pattern with the lowest STRM whose window has not ended at age
    // `tuki` (a window not yet begun counts); equal STRM by lowest WPTN.
    std::optional<VaccinePattern> firstOpenPattern(int wcd, int tuki) const;
    // The pattern whose window contains age `tuki`, the lowest WPTN
    // should windows overlap.
    std::optional<VaccinePattern> patternAt(int wcd, int tuki) const;
    // The rule after dose `rno` of the pattern; none when the row is missing.
    std::optional<DoseRule> doseRule(int wcd, int wptn, int rno) const;
    // The waiting interval of the vaccine's kind (0 and 0 when the kind row is
    // missing); none when the vaccine itself is missing.
    std::optional<KindInterval> kindInterval(int wcd) const;

private:
    std::vector<VaccinePattern> patterns_; // by WCD, WPTN
    std::map<std::tuple<int, int, int>, DoseRule> rules_;
    std::map<int, KindInterval> kinds_;
};

// The codes as one array parameter ("{10,20}") for "= ANY(CAST(:X AS integer[]))".
std::string intArrayParam(const std::vector<int>& values);

} // namespace rimo::schedule
