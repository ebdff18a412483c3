#include "daily/DayList.h"

#include "core/DoseKey.h"
#include "db/Row.h"

namespace rimo {

std::vector<DayRow> loadDayList(db::Database& db, Date day, int WCD, bool hideGiven)
{
    // The list is opened all day long, so the statement carries only the
    // stored values: the key and the marks are made here, and dates travel
    // as dates rather than timestamps. Each line looks up its schedule's
    // patient through the keys (the fence keeps the planner from hashing
    // every header instead, which it prefers on some statistics and which
    // costs several times as much).
    std::string sql =
        "SELECT D.\"KNO\", D.\"WCD\", D.\"RNO\", D.\"JFLG\", D.\"WPTN\","
        " W.\"WNAME\", P.\"ID\", P.\"NAME\", P.\"KANA\", P.\"BIRTH\", P.\"SEX\""
        " FROM \"RIMO\".\"D_VAKZINMSC\" D"
        " LEFT JOIN LATERAL (SELECT H.\"ID\", Z.\"NAME\", Z.\"KANA\", Z.\"BIRTH\"::date AS \"BIRTH\", Z.\"SEX\""
        "   FROM \"RIMO\".\"D_VAKZINHSC\" H LEFT JOIN \"RIMO\".\"M_KANJA\" Z ON H.\"ID\" = Z.\"ID\""
        "   WHERE H.\"KNO\" = D.\"KNO\" OFFSET 0) P ON true"
        " LEFT JOIN \"RIMO\".\"M_VAKZIN\" W ON D.\"WCD\" = W.\"WCD\""
        " WHERE D.\"SDTE\" >= TO_DATE(:SDTE,'YYYY-MM-DD') AND D.\"SDTE\" < TO_DATE(:SDTE,'YYYY-MM-DD') + 1";
    db::Params p;
    p.set("SDTE", day);
    if (hideGiven) sql += " AND D.\"JFLG\" = 0";
    if (WCD > 0) {
        sql += " AND D.\"WCD\" = :WCD";
        p.set("WCD", WCD);
    }
    sql += " ORDER BY D.\"KNO\", D.\"WCD\", D.\"RNO\"";
    std::vector<DayRow> rows;
    const auto result = db.exec(sql, p);
    rows.reserve(result.size());
    for (const auto& r : result) {
        db::Fields f(r);
        DayRow row;
        row.KNO = db::intOf(f[0]);
        row.WCD = db::intOf(f[1]);
        row.RNO = db::intOf(f[2]);
        row.SDTE = day; // the range holds that day's lines only
        // Only a stored 0 is open; a missing mark shows as given, as it always did.
        row.JMK = !f[3].is_null() && db::intOf(f[3]) == 0 ? "" : "済";
        row.JFLG = db::intOf(f[3]);
        row.WPTN = db::intOf(f[4]);
        row.SKEY = doseKey(row.WCD, row.RNO);
        row.WNAME = db::textOf(f[5]);
        row.ID = db::intOf(f[6]);
        row.NAME = db::textOf(f[7]);
        row.KANA = db::textOf(f[8]);
        row.BIRTH = db::dateOf(f[9]);
        row.SEX = db::optIntOf(f[10]);
        // A missing patient or sex shows as 女, as the list always did.
        row.SEXMK = row.SEX == 0 ? "男" : "女";
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::pair<int, std::string>> shownVaccines(db::Database& db)
{
    std::vector<std::pair<int, std::string>> out;
    for (const auto& r :
         db.exec("SELECT \"WCD\", \"WNAME\" FROM \"RIMO\".\"M_VAKZIN\" WHERE \"DSPFLG\" = 0 ORDER BY \"WCD\""))
        out.emplace_back(db::intOf(r[0]), db::textOf(r[1]));
    return out;
}

} // namespace rimo
