#pragma once
#include <string>

#include "core/Date.h"
#include "db/Database.h"

namespace rimo::schedule {

// The patient as the schedule screens show it above their lists.
struct PatientPanel {
    bool found = false;
    long long ID = 0;
    std::string KANA, NAME;
    Date BIRTH;
    std::string birthText; // 平成26（2014）年12月31日
    std::string sexText; // "男性" or "女性"
};

// Looks patient `pID` up in M_KANJA. A number outside the column's range
// (the entry field takes ten digits) is simply not found.
PatientPanel Func_ReadPatient(db::Database& db, long long pID);

} // namespace rimo::schedule
