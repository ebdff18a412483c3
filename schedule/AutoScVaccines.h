#pragma once
#include <string>
#include <vector>

#include "db/Database.h"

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

} // namespace rimo::schedule
