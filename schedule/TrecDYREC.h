#pragma once
#include <optional>
#include <string>

#include "core/Date.h"
#include "schedule/AgeRules.h"

namespace rimo::schedule {

// One dose planned by date groups: a dose of a custom pattern being turned
// into dates, or a line of a schedule being postponed.
struct TrecDYREC {
    int JNO = 0; // date group (custom pattern: its order number)
    int WCD = 0, WPTN = 0;
    std::string WNAME;
    int RNO = 0;
    int STRM = 0, ENDM = 0; // the pattern's window, in `unit`
    AgeUnit unit = AgeUnit::Months;
    std::optional<int> LASTM; // no dose of the pattern after this age without asking
    int SKPTN = 0, SKANKAKU = 0; // waiting period after the vaccine's kind
    int WSYU = 0; // the vaccine's kind
    bool sameKindOnly = false; // the waiting period holds back only the same kind
    int KPTN = 0, KANKAKU = 0, KMON = 0; // rule for the next dose of the vaccine
    int BRNO = 0; // the dose that rule counts from (0: this one)
    Date SDTE;
    Date JDTE; // earliest date of the next dose of the same vaccine
    Date day; // the day the dose's waiting period and interval count from
    Date waitEnd; // the end of the waiting period begun on `day`
    // Postponement only: the stored given flag and date, and the consistency
    // mark of the line against the masters (-1: no longer matches).
    int JFLG = 0;
    Date JIDTE;
    int ERRC = 0;
};

} // namespace rimo::schedule
