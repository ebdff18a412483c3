#pragma once
#include <string>

#include "core/Date.h"

namespace rimo::schedule {

// One dose planned by date groups: a dose of a custom pattern being turned
// into dates, or a line of a schedule being postponed.
struct TrecDYREC {
    int JNO = 0; // date group (custom pattern: its order number)
    int WCD = 0, WPTN = 0;
    std::string WNAME;
    int RNO = 0;
    int STRM = 0, ENDM = 0; // the pattern's month-age window
    int SKPTN = 0, SKANKAKU = 0; // waiting period after the vaccine's kind
    int KPTN = 0, KANKAKU = 0, KMON = 0; // rule for the next dose of the vaccine
    Date SDTE;
    Date JDTE; // earliest date of the next dose of the same vaccine
    // Postponement only: the stored given flag and date, and the consistency
    // mark of the line against the masters (-1: no longer matches).
    int JFLG = 0;
    Date JIDTE;
    int ERRC = 0;
};

} // namespace rimo::schedule
