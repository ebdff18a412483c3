#pragma once
#include <string>
#include <vector>

#include "db/Database.h"

namespace rimo::schedule {

// One dose of a custom pattern as the creation screen lists it.
struct PatternDoseRow {
    int DYNO = 0, WCD = 0, WPTN = 0, RNO = 0, JNO = 0;
    std::string NINIMK; // "定期" or "任意"
    std::string JNOMK; // the order number as text, empty for order 0
    std::string WNAME, WSYURNM;
    int NINI = 0;
};

// The doses of custom pattern `DYNO` by order number, vaccine, pattern and
// dose number (empty for 0 or an unknown pattern).
std::vector<PatternDoseRow> Func_LoadPatternDoses(db::Database& db, int DYNO);

} // namespace rimo::schedule
