/*
 * Allocates the next schedule number under a transaction-scoped advisory lock, so concurrent
 * creators take turns on the highest-number read.
 */
#include "schedule/ScheduleNumber.h"

#include "db/Row.h"

namespace rimo::schedule {

int Func_NewKNO(db::Database& db)
{
    // Outside a transaction the advisory lock would end with its statement.
    if (!db.inTransaction()) throw db::DbError("a schedule number is allocated inside its writing transaction");
    db.exec("SELECT pg_advisory_xact_lock(CAST(:KEY AS bigint))", db::Params().set("KEY", kKnoLockKey));
    const auto r = db.exec(
        "SELECT \"KNO\" AS MKNO FROM \"RIMO\".\"D_VAKZINHSC\" ORDER BY \"KNO\" DESC OFFSET 0 LIMIT 1");
    if (r.empty()) return 1;
    return db::intOf(db::col(r[0], "MKNO")) + 1;
}

} // namespace rimo::schedule
