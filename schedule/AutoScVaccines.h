#pragma once
#include <string>
#include <vector>

#include "core/Prompter.h"
#include "db/Database.h"
#include "schedule/AutoSchedule.h"

namespace rimo::schedule {

// One vaccine the automatic schedule screen offers.
struct AutoScVaccine {
    int WCD = 0;
    std::string WNAME;
    std::string WSYURNM; // short name of the vaccine's kind
    int NINI = 0; // 0 routine, otherwise voluntary
};

// Proc_Vakzin: the shown vaccines (DSPFLG 0) in code order with their kind's
// short name.
std::vector<AutoScVaccine> loadAutoScVaccines(db::Database& db);

// The target vaccines of these codes with their names, in the given order,
// as the screen's lists would give them: a code that is repeated, unknown or
// hidden from the schedule screens is refused with a warning naming it (all
// of them are said). False when any was refused.
bool resolveTargetVaccines(db::Database& db, const std::vector<int>& codes, Prompter& prompter,
                           std::vector<TargetVaccine>& out);

} // namespace rimo::schedule
