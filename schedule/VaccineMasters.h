#pragma once
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "db/Database.h"

namespace rimo::schedule {

// One row of M_VAKZINPTN: a vaccine's plan for a window of month ages.
struct VaccinePattern {
    int WCD = 0;
    int WPTN = 0;
    int STRM = 0;
    int ENDM = 0;
    int KAISU = 0;
};

// One row of M_VAKZINSC: from dose RNO to the next one.
struct DoseRule {
    int KPTN = 0;
    int KANKAKU = 0;
    int KMON = 0;
};

// The waiting interval after any dose of a vaccine's kind.
struct KindInterval {
    int KPTN = 0;
    int KANKAKU = 0;
};

// The masters a planning run needs for its vaccines, read once (three
// statements) and answered from memory for the rest of the run.
class VaccineMasters {
public:
    VaccineMasters(db::Database& db, const std::vector<int>& wcds);

    // The pattern with the lowest STRM whose window has not ended at month
    // age `tuki` (a window not yet begun counts); equal STRM by lowest WPTN.
    std::optional<VaccinePattern> firstOpenPattern(int wcd, int tuki) const;
    // The pattern whose window contains month age `tuki`, the lowest WPTN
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
