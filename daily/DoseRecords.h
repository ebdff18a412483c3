#pragma once
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/DateTime.h"
#include "db/Database.h"

namespace rimo {

// One administration record: what was given with a dose, by whom, and
// whether the recording was cancelled.
struct DoseRecord {
    int RECNO = 0, KNO = 0, ID = 0, WCD = 0, RNO = 0;
    Date JDTE; // the date given
    int PRDCD = 0;
    std::string LOTNO, PRDNM, MAKER;
    Date EXPDTE; // the lot's expiry
    std::string SITE, DOCID, DOCNM, BIKO;
    std::string RECUSER, RECUSERNM;
    DateTime RECDTM;
    bool cancelled = false;
    std::string CANUSER;
    DateTime CANDTM;
    std::string WNAME;
};

// Every record of a schedule, or of a patient, by vaccine, dose and the
// order recorded (cancelled ones too).
std::vector<DoseRecord> recordsOfSchedule(db::Database& db, int KNO);
std::vector<DoseRecord> recordsOfPatient(db::Database& db, int ID);

// The record a given dose shows: the newest one not cancelled of the dose.
const DoseRecord* currentRecord(const std::vector<DoseRecord>& records, int KNO, int WCD, int RNO);

// "2026/12/13 ロット AB123（製品名） 左上腕 医師 山田 …" for a list or a status line.
std::string describeRecord(const DoseRecord& r);

// A moment as "yyyy/mm/dd hh:mm".
std::string dateTimeText(const DateTime& t);

} // namespace rimo
