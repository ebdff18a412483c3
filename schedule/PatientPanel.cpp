/*
 * Reads one patient from M_KANJA into the panel the schedule screens show, with the birth date and
 * sex turned into display text.
 */
#include "schedule/PatientPanel.h"

#include "core/Era.h"
#include "db/Row.h"

namespace rimo::schedule {

PatientPanel Func_ReadPatient(db::Database& db, long long pID)
{
    PatientPanel p;
    p.ID = pID;
    // The upper bound is the largest 32-bit int; such a panel keeps the ID but found stays false.
    if (pID < 1 || pID > 2147483647) return p;
    const auto r = db.exec("SELECT * FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = :ID", db::Params().set("ID", pID));
    if (r.empty()) return p;
    p.found = true;
    p.KANA = db::textOf(db::col(r[0], "KANA"));
    p.NAME = db::textOf(db::col(r[0], "NAME"));
    p.BIRTH = db::dateOf(db::col(r[0], "BIRTH"));
    p.birthText = eraLongDate(p.BIRTH);
    p.sexText = db::intOf(db::col(r[0], "SEX")) != 0 ? "女性" : "男性";
    return p;
}

} // namespace rimo::schedule
