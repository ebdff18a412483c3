/*
 * Reads the doses given in one query and copies each result row into a GivenDose. Inside the
 * query, CUR keeps, for each KNO, WCD and RNO, the uncancelled record with the highest RECNO. For
 * example, if a dose has records 3 (cancelled), 5 and 7, only record 7 is current. G unions three
 * sources: these current records, every cancelled record when asked for, and each given schedule
 * line (JFLG 1) that has no current record, taking its planned SDTE as its date. The outer query
 * joins names from the master tables, so a missing master row leaves those columns NULL.
 */
#include "reports/GivenDoses.h"

#include "db/Row.h"

namespace rimo::reports {

namespace {

// The doses given: every current record (the newest not cancelled of its
// dose), whether or not its schedule line still exists, and every given line
// that has no current record; with cancelled records on request. Filters on
// the date given and the lot are applied to the whole.
const char* const kGivenDoses =
    "WITH CUR AS (\n"
    "  SELECT DISTINCT ON (R.\"KNO\", R.\"WCD\", R.\"RNO\") R.*\n"
    "    FROM \"RIMO\".\"D_VAKZINREC\" R WHERE R.\"CANFLG\" = 0\n"
    "   ORDER BY R.\"KNO\", R.\"WCD\", R.\"RNO\", R.\"RECNO\" DESC),\n"
    "G AS (\n"
    "  SELECT R.\"KNO\", R.\"ID\", R.\"WCD\", R.\"RNO\", R.\"JDTE\", 1 AS \"RECORDED\", 0 AS \"CANCELLED\",\n"
    "         R.\"RECNO\", R.\"PRDCD\", R.\"LOTNO\", R.\"SITE\", R.\"DOCID\", R.\"BIKO\", R.\"RECDTM\", R.\"CANDTM\"\n"
    "    FROM CUR R\n"
    "  UNION ALL\n"
    "  SELECT R.\"KNO\", R.\"ID\", R.\"WCD\", R.\"RNO\", R.\"JDTE\", 1, 1,\n"
    "         R.\"RECNO\", R.\"PRDCD\", R.\"LOTNO\", R.\"SITE\", R.\"DOCID\", R.\"BIKO\", R.\"RECDTM\", R.\"CANDTM\"\n"
    "    FROM \"RIMO\".\"D_VAKZINREC\" R WHERE R.\"CANFLG\" = 1 AND CAST(:CANCELLED AS boolean)\n"
    "  UNION ALL\n"
    "  SELECT M.\"KNO\", H.\"ID\", M.\"WCD\", M.\"RNO\", CAST(M.\"SDTE\" AS date), 0, 0,\n"
    "         NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL\n"
    "    FROM \"RIMO\".\"D_VAKZINMSC\" M JOIN \"RIMO\".\"D_VAKZINHSC\" H ON H.\"KNO\" = M.\"KNO\"\n"
    "   WHERE M.\"JFLG\" = 1 AND NOT EXISTS (SELECT 1 FROM CUR R WHERE R.\"KNO\" = M.\"KNO\"\n"
    "         AND R.\"WCD\" = M.\"WCD\" AND R.\"RNO\" = M.\"RNO\"))\n"
    "SELECT G.*, P.\"PRDNM\", P.\"MAKER\", P.\"GTIN\", P.\"ROUTE\", L.\"EXPDTE\", D.\"USERNM\" AS \"DOCNM\",\n"
    "       V.\"WNAME\", V.\"NINI\", K.\"NAME\", K.\"KANA\", K.\"POSTCD\", K.\"ADR1\", K.\"ADR2\", K.\"TEL\",\n"
    "       K.\"KEITAI\", K.\"SEX\", K.\"BIRTH\"\n"
    "  FROM G\n"
    "  LEFT JOIN \"RIMO\".\"M_VAKZINPRD\" P ON P.\"PRDCD\" = G.\"PRDCD\"\n"
    "  LEFT JOIN \"RIMO\".\"M_VAKZINLOT\" L ON L.\"PRDCD\" = G.\"PRDCD\" AND L.\"LOTNO\" = G.\"LOTNO\"\n"
    "  LEFT JOIN \"RIMO\".\"M_USER\" D ON D.\"USERID\" = G.\"DOCID\"\n"
    "  LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON V.\"WCD\" = G.\"WCD\"\n"
    "  LEFT JOIN \"RIMO\".\"M_KANJA\" K ON K.\"ID\" = G.\"ID\"\n"
    " WHERE (CAST(:ID AS integer) IS NULL OR G.\"ID\" = CAST(:ID AS integer))\n"
    "   AND (CAST(:FROM AS date) IS NULL OR G.\"JDTE\" >= CAST(:FROM AS date))\n"
    "   AND (CAST(:TO AS date) IS NULL OR G.\"JDTE\" <= CAST(:TO AS date))\n"
    "   AND (NOT CAST(:ROUTINE AS boolean) OR V.\"NINI\" = 0)\n"
    "   AND (CAST(:LOTNO AS text) = '' OR G.\"LOTNO\" = CAST(:LOTNO AS text))\n"
    "   AND (CAST(:PRDCD AS integer) IS NULL OR G.\"PRDCD\" = CAST(:PRDCD AS integer))\n"
    " ORDER BY G.\"JDTE\", G.\"ID\", G.\"WCD\", G.\"RNO\", G.\"RECNO\"";

} // namespace

std::vector<GivenDose> givenDoses(db::Database& db, const GivenDoseFilter& f)
{
    db::Params p;
    // The query drops the patient condition for a NULL ID, and the date conditions for a NULL FROM
    // or TO. The dates are compared with G's JDTE, which is the planned date for a line without a
    // record.
    p.set("ID", f.ID).set("FROM", f.from).set("TO", f.to);
    // The flags are passed as text and cast to boolean in the query. CANCELLED switches on the
    // cancelled-record branch of the union. ROUTINE keeps only rows whose vaccine has NINI 0,
    // which also drops rows without a vaccine row, because their NINI is NULL.
    p.set("ROUTINE", f.routineOnly ? "true" : "false").set("CANCELLED", f.includeCancelled ? "true" : "false");
    // The lot condition applies only to a non-empty LOTNO. A NULL PRDCD allows any product.
    p.set("LOTNO", f.LOTNO).set("PRDCD", f.PRDCD);
    std::vector<GivenDose> out;
    // Rows arrive ordered by date, patient, vaccine, dose number and RECNO, so the vector keeps
    // that order.
    for (const auto& row : db.exec(kGivenDoses, p)) {
        GivenDose g;
        g.KNO = db::intOf(db::col(row, "KNO"));
        g.ID = db::intOf(db::col(row, "ID"));
        g.WCD = db::intOf(db::col(row, "WCD"));
        g.RNO = db::intOf(db::col(row, "RNO"));
        g.JDTE = db::dateOf(db::col(row, "JDTE"));
        // The union branch sets these two flags: 1 and 0 for a current record, 1 and 1 for a
        // cancelled one, and 0 and 0 for a given line without a record.
        g.recorded = db::intOf(db::col(row, "RECORDED")) == 1;
        g.cancelled = db::intOf(db::col(row, "CANCELLED")) == 1;
        // For a given line without a record, the record columns from RECNO to CANDTM come back
        // NULL from the query.
        g.RECNO = db::intOf(db::col(row, "RECNO"));
        g.PRDCD = db::intOf(db::col(row, "PRDCD"));
        g.PRDNM = db::textOf(db::col(row, "PRDNM"));
        g.MAKER = db::textOf(db::col(row, "MAKER"));
        g.GTIN = db::textOf(db::col(row, "GTIN"));
        g.LOTNO = db::textOf(db::col(row, "LOTNO"));
        g.ROUTE = db::intOf(db::col(row, "ROUTE"));
        g.EXPDTE = db::dateOf(db::col(row, "EXPDTE"));
        g.SITE = db::textOf(db::col(row, "SITE"));
        g.DOCID = db::textOf(db::col(row, "DOCID"));
        g.DOCNM = db::textOf(db::col(row, "DOCNM"));
        g.BIKO = db::textOf(db::col(row, "BIKO"));
        g.RECDTM = db::dateTimeOf(db::col(row, "RECDTM"));
        g.CANDTM = db::dateTimeOf(db::col(row, "CANDTM"));
        g.WNAME = db::textOf(db::col(row, "WNAME"));
        g.NINI = db::intOf(db::col(row, "NINI"));
        g.NAME = db::textOf(db::col(row, "NAME"));
        g.KANA = db::textOf(db::col(row, "KANA"));
        g.POSTCD = db::textOf(db::col(row, "POSTCD"));
        g.ADR1 = db::textOf(db::col(row, "ADR1"));
        g.ADR2 = db::textOf(db::col(row, "ADR2"));
        g.TEL = db::textOf(db::col(row, "TEL"));
        g.KEITAI = db::textOf(db::col(row, "KEITAI"));
        // SEX is the only column read as optional, so a NULL from an unset sex or a deleted
        // patient stays distinct from every number.
        g.SEX = db::optIntOf(db::col(row, "SEX"));
        g.BIRTH = db::dateOf(db::col(row, "BIRTH"));
        out.push_back(std::move(g));
    }
    return out;
}

} // namespace rimo::reports
