/*
 * Loads one schedule for display in two statements that share a single KNO parameter set: the
 * header joined with its patient, then the lines joined with their vaccine names. A missing header
 * yields no result and skips the line query. A NULL column becomes an empty optional, so callers
 * can tell NULL from a stored empty text or zero.
 */
#include "daily/ScheduleSheet.h"

#include "db/Row.h"

namespace rimo {
namespace {

// Only NULL becomes empty; an empty string stays a present, empty text.
std::optional<std::string> optText(const pqxx::field& f)
{
    return f.is_null() ? std::nullopt : std::optional<std::string>(f.c_str());
}

} // namespace

std::optional<ScheduleSheet> loadScheduleSheet(db::Database& db, int kno)
{
    // Built once and passed to both statements, which name only :KNO.
    const db::Params p = db::Params().set("KNO", kno);
    const auto header = db.exec(
        "SELECT H.\"KNO\", H.\"ID\", K.\"NAME\", K.\"BIRTH\"::date, H.\"SCDTE\"::date, H.\"KFLG\","
        " H.\"KDTE\"::date, H.\"BIKO\", H.\"DOUJI\", H.\"FDOUJI\", H.\"DMAX\", H.\"STRDTE\"::date"
        "  FROM \"RIMO\".\"D_VAKZINHSC\" H"
        "  LEFT JOIN \"RIMO\".\"M_KANJA\" K ON K.\"ID\" = H.\"ID\""
        " WHERE H.\"KNO\" = :KNO",
        p);
    // No header means no such schedule, so the lines are not read at all.
    if (header.empty()) return std::nullopt;
    ScheduleSheet sheet;
    {
        db::Fields f(header[0]);
        auto& h = sheet.header;
        h.KNO = db::intOf(f[0]);
        h.ID = db::intOf(f[1]);
        // Empty when the LEFT JOIN found no patient row for the header's ID.
        h.NAME = optText(f[2]);
        h.BIRTH = db::dateOf(f[3]);
        h.SCDTE = db::dateOf(f[4]);
        h.KFLG = db::optIntOf(f[5]);
        h.KDTE = db::dateOf(f[6]);
        h.BIKO = optText(f[7]);
        h.DOUJI = db::optIntOf(f[8]);
        h.FDOUJI = db::optIntOf(f[9]);
        h.DMAX = db::optIntOf(f[10]);
        h.STRDTE = db::dateOf(f[11]);
    }
    // The LEFT JOIN keeps a line whose vaccine code has no row in the vaccine table; its WNAME is
    // then empty.
    for (const auto& r : db.exec("SELECT D.\"WCD\", V.\"WNAME\", D.\"RNO\", D.\"WPTN\", D.\"SDTE\"::date, D.\"JFLG\","
                                 " D.\"JDTE\"::date"
                                 "  FROM \"RIMO\".\"D_VAKZINMSC\" D"
                                 "  LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON V.\"WCD\" = D.\"WCD\""
                                 " WHERE D.\"KNO\" = :KNO"
                                 " ORDER BY D.\"WCD\", D.\"RNO\"",
                                 p)) {
        db::Fields f(r);
        ScheduleSheet::Line l;
        l.WCD = db::intOf(f[0]);
        l.WNAME = optText(f[1]);
        l.RNO = db::intOf(f[2]);
        l.WPTN = db::optIntOf(f[3]);
        l.SDTE = db::dateOf(f[4]);
        l.JFLG = db::optIntOf(f[5]);
        l.JDTE = db::dateOf(f[6]);
        sheet.lines.push_back(std::move(l));
    }
    return sheet;
}

} // namespace rimo
