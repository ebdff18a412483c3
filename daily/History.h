#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "db/Database.h"

namespace rimo {

// One row of the audit trail: one written row of a schedule, a record or a
// master, with the values before and after (JSON objects of the columns,
// empty for an insert's "before" and a deletion's "after").
struct HistoryRow {
    long long AUDNO = 0;
    DateTime AUDDTM;
    std::string USERID, OPNM, TBLNM, DMLKBN;
    std::optional<int> KNO, ID;
    std::string KEYS, BEFORE, AFTER; // JSON text as stored
    long long TXID = 0;

    // For people: the table ("接種予定"), the kind of write ("変更"), the
    // keys ("ワクチン 10　回 2") and what changed ("接種日 2026/12/01 → 2026/12/15").
    std::string tableText() const;
    std::string actionText() const;
    std::string keysText() const;
    std::string changeText() const;
};

// The trail of one schedule (its header, lines and records), or of one
// patient (the patient's master row and every schedule and record of
// theirs), oldest first.
std::vector<HistoryRow> historyOfSchedule(db::Database& db, int KNO);
std::vector<HistoryRow> historyOfPatient(db::Database& db, int ID);

} // namespace rimo
