#pragma once
#include "db/Database.h"

namespace rimo::schedule {

// Key of the advisory lock that every allocation of a schedule number takes.
inline constexpr long long kKnoLockKey = 0x52494D4F4B4E4F; // "RIMOKNO"

// A new schedule number KNO: the highest stored number plus 1 (1 for the
// first). Call it inside the transaction that writes the schedule: it first
// takes a transaction-scoped advisory lock, so two workstations creating at
// the same moment get consecutive numbers instead of the same one; the lock
// is released when that transaction ends.
int Func_NewKNO(db::Database& db);

} // namespace rimo::schedule
