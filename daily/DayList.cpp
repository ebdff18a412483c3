#include "daily/DayList.h"

#include "db/Row.h"

namespace rimo {

std::vector<DayRow> loadDayList(db::Database& db, Date day, int WCD, bool hideGiven)
{
    std::string sql =
        "SELECT D.\"KNO\", D.\"WCD\", D.\"RNO\", D.\"SDTE\", D.\"JFLG\", D.\"WPTN\","
        " CAST((to_char(D.\"WCD\",'00000000') || to_char(D.\"RNO\",'00')) AS character varying(20)) AS SKEY,"
        " W.\"WNAME\", H.\"ID\", Z.\"NAME\", Z.\"KANA\", Z.\"BIRTH\", Z.\"SEX\","
        " CAST((CASE WHEN Z.\"SEX\" = 0 THEN '男' ELSE '女' END) AS character varying(1)) AS SEXMK,"
        " CAST((CASE WHEN D.\"JFLG\" = 0 THEN '' ELSE '済' END) AS character varying(1)) AS JMK"
        " FROM \"RIMO\".\"D_VAKZINMSC\" D"
        " LEFT JOIN \"RIMO\".\"D_VAKZINHSC\" H ON D.\"KNO\" = H.\"KNO\""
        " LEFT JOIN \"RIMO\".\"M_KANJA\" Z ON H.\"ID\" = Z.\"ID\""
        " LEFT JOIN \"RIMO\".\"M_VAKZIN\" W ON D.\"WCD\" = W.\"WCD\""
        " WHERE D.\"SDTE\" >= TO_DATE(:SDTE,'YYYY-MM-DD') AND D.\"SDTE\" < TO_DATE(:SDTE,'YYYY-MM-DD') + 1";
    db::Params p;
    p.set("SDTE", day);
    if (hideGiven) sql += " AND D.\"JFLG\" = 0";
    if (WCD > 0) {
        sql += " AND D.\"WCD\" = :WCD";
        p.set("WCD", WCD);
    }
    sql += " ORDER BY \"KNO\", \"WCD\", \"RNO\"";
    std::vector<DayRow> rows;
    const auto result = db.exec(sql, p);
    rows.reserve(result.size());
    for (const auto& r : result) {
        DayRow row;
        row.KNO = db::intOf(r[0]);
        row.WCD = db::intOf(r[1]);
        row.RNO = db::intOf(r[2]);
        row.SDTE = db::dateOf(r[3]);
        row.JFLG = db::intOf(r[4]);
        row.WPTN = db::intOf(r[5]);
        row.SKEY = db::textOf(r[6]);
        row.WNAME = db::textOf(r[7]);
        row.ID = db::intOf(r[8]);
        row.NAME = db::textOf(r[9]);
        row.KANA = db::textOf(r[10]);
        row.BIRTH = db::dateOf(r[11]);
        row.SEX = db::optIntOf(r[12]);
        row.SEXMK = db::textOf(r[13]);
        row.JMK = db::textOf(r[14]);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::pair<int, std::string>> shownVaccines(db::Database& db)
{
    std::vector<std::pair<int, std::string>> out;
    for (const auto& r : db.exec("SELECT \"WCD\", \"WNAME\" FROM \"RIMO\".\"M_VAKZIN\" WHERE \"DSPFLG\" = 0 ORDER BY \"WCD\""))
        out.emplace_back(db::intOf(r[0]), db::textOf(r[1]));
    return out;
}

} // namespace rimo
