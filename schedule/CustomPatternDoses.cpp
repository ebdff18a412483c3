/*
 * Reads the doses of one custom pattern with each dose's vaccine name, kind name and routine or
 * voluntary mark, and turns every result row into a PatternDoseRow in the query's order.
 */
#include "schedule/CustomPatternDoses.h"

#include "core/Text.h"
#include "db/Row.h"

namespace rimo::schedule {

std::vector<PatternDoseRow> Func_LoadPatternDoses(db::Database& db, int DYNO)
{
    std::vector<PatternDoseRow> out;
    // Pattern 0 means none is chosen, so no query runs.
    if (DYNO == 0) return out;
    // The LEFT JOINs keep a dose whose vaccine or kind is missing. For such a dose WNAME and
    // WSYURNM are null, and because a null V.NINI fails the test = 0, the CASE gives '任意'.
    const auto rows = db.exec(
        "SELECT T.*\n"
        ", CAST((CASE WHEN V.\"NINI\" = 0 THEN '定期' ELSE '任意' END) AS character varying(12)) AS NINIMK\n"
        ", (CASE WHEN T.\"JNO\" = 0 THEN ''\n   ELSE TO_CHAR(T.\"JNO\",'999') END) AS JNOMK\n"
        ", V.\"WNAME\"\n, V.\"NINI\"\n, S.\"WSYURNM\"\n"
        "  FROM \"RIMO\".\"M_DYSCM\" T\n"
        " LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON T.\"WCD\" = V.\"WCD\"\n"
        " LEFT JOIN \"RIMO\".\"M_VAKZINSYU\" S ON V.\"WSYU\" = S.\"WSYU\"\n"
        " WHERE \"DYNO\" = :DYNO\n"
        " ORDER BY T.\"JNO\",T.\"WCD\",T.\"WPTN\",T.\"RNO\"",
        db::Params().set("DYNO", DYNO));
    for (const auto& r : rows) {
        PatternDoseRow d;
        d.DYNO = db::intOf(db::col(r, "DYNO"));
        d.WCD = db::intOf(db::col(r, "WCD"));
        d.WPTN = db::intOf(db::col(r, "WPTN"));
        d.RNO = db::intOf(db::col(r, "RNO"));
        d.JNO = db::intOf(db::col(r, "JNO"));
        d.NINIMK = db::textOf(db::col(r, "NINIMK"));
        // TO_CHAR leaves a sign position in front of the digits.
        d.JNOMK = trimmed(db::textOf(db::col(r, "JNOMK")));
        d.WNAME = db::textOf(db::col(r, "WNAME"));
        d.NINI = db::intOf(db::col(r, "NINI"));
        d.WSYURNM = db::textOf(db::col(r, "WSYURNM"));
        out.push_back(std::move(d));
    }
    return out;
}

} // namespace rimo::schedule
