#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/Prompter.h"
#include "db/Database.h"
#include "print/PrintKit.h"
#include "reports/ClinicSettings.h"
#include "reports/GivenDoses.h"

namespace rimo::reports {

inline constexpr const char* kRecordTitle = "予防接種記録";

// The patient at the head of the record.
struct RecordPatient {
    int ID = 0;
    std::string NAME, KANA;
    int SEX = 0; // 0 male, 1 female
    Date BIRTH;
};

// Everything one printed record shows.
struct RecordContent {
    RecordPatient patient;
    std::vector<GivenDose> doses; // in the order listed
    ClinicSettings clinic;
    Date printed; // the day it is printed, by the server's clock
};

// The patient of this number; nullopt when none is registered.
std::optional<RecordPatient> recordPatient(db::Database& db, int id);

// Reads the patient, every dose given to them (routine and voluntary, those
// given before the administration record existed too; cancelled records
// never) and the clinic settings. Nullopt after the warning
// 「存在しない患者番号です。」.
std::optional<RecordContent> loadRecord(db::Database& db, Prompter& prompter, int id, Date printed);

// Lays the record out on A4 portrait pages: the patient, a table of the
// doses with its heading on every page, the clinic and the print date at
// the foot of each page with its number. Without doses one page says so.
print::Document layoutRecord(const RecordContent& content);

} // namespace rimo::reports
