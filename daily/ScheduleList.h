#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/Prompter.h"
#include "db/Database.h"

namespace rimo {

// One schedule header with its patient, as the overview lists it. The
// patient's columns are empty when the patient was deleted.
struct ScheduleRow {
    int KNO = 0, ID = 0;
    Date SCDTE, STRDTE;
    int KFLG = 0;
    std::string BIKO;
    int DOUJI = 0, FDOUJI = 0, DMAX = 0;
    std::string NAME, KANA;
    Date BIRTH;
    std::optional<int> SEX;
};

// Proc_DispDBG of the overview: every header of a patient number above 0,
// only open ones when `hideCompleted`, only one patient's when `patientId` > 0.
std::vector<ScheduleRow> loadSchedules(db::Database& db, bool hideCompleted, long long patientId);

// The same list a page at a time, in schedule-number order: at most `limit`
// headers with a number above `afterKNO`. A window shows the first page at
// once and fetches the rest while staying responsive; each page reads the
// primary key from where the last one ended, so a page costs the same
// wherever it lies.
std::vector<ScheduleRow> loadSchedulePage(db::Database& db, bool hideCompleted, long long patientId, int afterKNO,
                                          int limit);

// Deletes a schedule with all its lines after asking "削除してよろしいですか？",
// unless another workstation changed its lines while the question was open.
// True when deleted.
bool deleteSchedule(db::Database& db, Prompter& prompter, int KNO);

} // namespace rimo
