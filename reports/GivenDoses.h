#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/DateTime.h"
#include "db/Database.h"

namespace rimo::reports {

// One dose given, as the clinic's reports count and list it: the dose's
// current administration record, or, for a dose given before the record
// existed (a given line without a record), the line with its planned date.
// With `includeCancelled` a cancelled record is a dose of its own, marked
// `cancelled`; no report counts it.
struct GivenDose {
    int KNO = 0, ID = 0, WCD = 0, RNO = 0;
    Date JDTE; // the date given; the planned date when there is no record
    bool recorded = false; // false: given before the administration record existed
    bool cancelled = false;
    int RECNO = 0;
    int PRDCD = 0;
    std::string PRDNM, MAKER, GTIN, LOTNO;
    int ROUTE = 0;
    Date EXPDTE;
    std::string SITE, DOCID, DOCNM, BIKO;
    DateTime RECDTM, CANDTM;
    // the vaccine
    std::string WNAME;
    int NINI = 0; // 0 routine, 1 voluntary
    // the patient (empty when the patient was deleted)
    std::string NAME, KANA, POSTCD, ADR1, ADR2, TEL, KEITAI;
    std::optional<int> SEX;
    Date BIRTH;
};

struct GivenDoseFilter {
    std::optional<int> ID; // one patient
    Date from, to; // the date given (or planned) within, when set
    bool routineOnly = false;
    std::string LOTNO; // one lot number (of any product), when not empty
    std::optional<int> PRDCD; // with LOTNO: of this product only
    bool includeCancelled = false;
};

// The doses given, by date given, patient, vaccine and dose number.
std::vector<GivenDose> givenDoses(db::Database& db, const GivenDoseFilter& filter);

} // namespace rimo::reports
