/*
 * Reads administration records with their product, lot, vaccine and user names in one joined query
 * and turns them into text for display. Records come ordered by vaccine, dose and record number,
 * and currentRecord relies on that order to find the record a dose shows.
 */
#include "daily/DoseRecords.h"

#include "db/Row.h"

namespace rimo {

namespace {

// Every join is a left join, so a record whose product, lot, vaccine or user is missing still
// appears with empty names; the two user joins get their own column names so the doctor's and the
// recorder's names can be told apart. The lot is matched on product and lot number together.
const char* const kSelect =
    "SELECT R.*, P.\"PRDNM\", P.\"MAKER\", L.\"EXPDTE\", V.\"WNAME\","
    " D.\"USERNM\" AS \"DOCNM\", U.\"USERNM\" AS \"RECUSERNM\"\n"
    "  FROM \"RIMO\".\"D_VAKZINREC\" R\n"
    "  LEFT JOIN \"RIMO\".\"M_VAKZINPRD\" P ON P.\"PRDCD\" = R.\"PRDCD\"\n"
    "  LEFT JOIN \"RIMO\".\"M_VAKZINLOT\" L ON L.\"PRDCD\" = R.\"PRDCD\" AND L.\"LOTNO\" = R.\"LOTNO\"\n"
    "  LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON V.\"WCD\" = R.\"WCD\"\n"
    "  LEFT JOIN \"RIMO\".\"M_USER\" D ON D.\"USERID\" = R.\"DOCID\"\n"
    "  LEFT JOIN \"RIMO\".\"M_USER\" U ON U.\"USERID\" = R.\"RECUSER\"\n";

// where must begin with a space and refer to its values through params; columns are fetched by
// name, so the order of R.* does not matter.
std::vector<DoseRecord> readRecords(db::Database& db, const std::string& where, const db::Params& params)
{
    std::vector<DoseRecord> out;
    for (const auto& row :
         db.exec(std::string(kSelect) + where + " ORDER BY R.\"WCD\", R.\"RNO\", R.\"RECNO\"", params)) {
        DoseRecord r;
        r.RECNO = db::intOf(db::col(row, "RECNO"));
        r.KNO = db::intOf(db::col(row, "KNO"));
        r.ID = db::intOf(db::col(row, "ID"));
        r.WCD = db::intOf(db::col(row, "WCD"));
        r.RNO = db::intOf(db::col(row, "RNO"));
        r.JDTE = db::dateOf(db::col(row, "JDTE"));
        r.PRDCD = db::intOf(db::col(row, "PRDCD"));
        r.LOTNO = db::textOf(db::col(row, "LOTNO"));
        r.PRDNM = db::textOf(db::col(row, "PRDNM"));
        r.MAKER = db::textOf(db::col(row, "MAKER"));
        r.EXPDTE = db::dateOf(db::col(row, "EXPDTE"));
        r.SITE = db::textOf(db::col(row, "SITE"));
        r.DOCID = db::textOf(db::col(row, "DOCID"));
        r.DOCNM = db::textOf(db::col(row, "DOCNM"));
        r.BIKO = db::textOf(db::col(row, "BIKO"));
        r.RECUSER = db::textOf(db::col(row, "RECUSER"));
        r.RECUSERNM = db::textOf(db::col(row, "RECUSERNM"));
        r.RECDTM = db::dateTimeOf(db::col(row, "RECDTM"));
        r.cancelled = db::intOf(db::col(row, "CANFLG")) != 0;
        r.CANUSER = db::textOf(db::col(row, "CANUSER"));
        r.CANDTM = db::dateTimeOf(db::col(row, "CANDTM"));
        r.WNAME = db::textOf(db::col(row, "WNAME"));
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace

std::vector<DoseRecord> recordsOfSchedule(db::Database& db, int KNO)
{
    return readRecords(db, " WHERE R.\"KNO\" = :KNO", db::Params().set("KNO", KNO));
}

std::vector<DoseRecord> recordsOfPatient(db::Database& db, int ID)
{
    return readRecords(db, " WHERE R.\"ID\" = :ID", db::Params().set("ID", ID));
}

const DoseRecord* currentRecord(const std::vector<DoseRecord>& records, int KNO, int WCD, int RNO)
{
    const DoseRecord* found = nullptr;
    // Every match is checked and the last one kept, so with the query's order the uncancelled
    // record with the highest record number wins; the pointer is into records and is null when
    // none matches.
    for (const DoseRecord& r : records)
        if (r.KNO == KNO && r.WCD == WCD && r.RNO == RNO && !r.cancelled) found = &r;
    return found;
}

std::string dateTimeText(const DateTime& t)
{
    // A moment with no date gives empty text.
    if (t.date.isNull()) return {};
    return t.date.slashed() + " " + clockText(t, false);
}

std::string describeRecord(const DoseRecord& r)
{
    std::string text = "実施日 " + r.JDTE.slashed();
    text += r.LOTNO.empty() ? std::string("　ロット 記録なし")
                            : "　ロット " + r.LOTNO + (r.PRDNM.empty() ? std::string() : "（" + r.PRDNM + "）");
    if (!r.SITE.empty()) text += "　部位 " + r.SITE;
    // A doctor or recorder without a stored name shows by ID.
    if (!r.DOCID.empty()) text += "　医師 " + (r.DOCNM.empty() ? r.DOCID : r.DOCNM);
    if (!r.BIKO.empty()) text += "　備考 " + r.BIKO;
    text += "　記録 " + (r.RECUSERNM.empty() ? r.RECUSER : r.RECUSERNM) + " " + dateTimeText(r.RECDTM);
    if (r.cancelled) text += "　取消 " + r.CANUSER + " " + dateTimeText(r.CANDTM);
    return text;
}

} // namespace rimo
