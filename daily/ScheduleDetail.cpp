/*
 * Loads what the schedule detail screen shows for schedule FKNO, so FKNO must be set first.
 * Proc_Init runs before the lists: it resets and fills the header with its patient, the first and
 * last planned dates and the distinct vaccines of the lines. Proc_DispDBG then lists the lines
 * under the screen's vaccine and given filters. A false from Proc_Init means a warning was shown
 * and the other members stay empty.
 */
#include "daily/ScheduleDetail.h"

#include "core/DoseKey.h"
#include "core/Era.h"
#include "db/Row.h"
#include "schedule/DateRules.h"

namespace rimo {

using db::col;
using db::Params;

bool ScheduleDetail::Proc_Init()
{
    // Resets first, so a failed load leaves nothing of a previously shown schedule.
    header_ = {};
    first_ = last_ = Date();
    vaccines_.clear();
    const Params p = Params().set("KNO", FKNO);
    const auto h = db_.exec("SELECT\n  D.*\n, Z.\"KANA\"\n, Z.\"NAME\"\n, Z.\"SEX\"\n, Z.\"BIRTH\"\n"
                            "  FROM \"RIMO\".\"D_VAKZINHSC\" D\n"
                            " LEFT JOIN \"RIMO\".\"M_KANJA\" Z ON D.\"ID\" = Z.\"ID\"\n"
                            " WHERE D.\"KNO\" = :KNO",
                            p);
    if (h.empty()) {
        prompter_.message(MsgKind::Warning, kTitle, "データが削除されました。");
        return false;
    }
    header_.KNO = db::intOf(col(h[0], "KNO"));
    header_.ID = db::intOf(col(h[0], "ID"));
    header_.KANA = db::textOf(col(h[0], "KANA"));
    header_.NAME = db::textOf(col(h[0], "NAME"));
    header_.SEX = db::optIntOf(col(h[0], "SEX"));
    header_.BIRTH = db::dateOf(col(h[0], "BIRTH"));
    header_.BIKO = db::textOf(col(h[0], "BIKO"));
    header_.SCDTE = db::dateOf(col(h[0], "SCDTE"));
    header_.birthText = header_.BIRTH ? eraLongDate(header_.BIRTH) : std::string();
    // SEX 0 reads as male and any other value as female. A null SEX, as when the patient row is
    // missing, leaves sexText empty.
    if (header_.SEX) header_.sexText = *header_.SEX != 0 ? "女性" : "男性";

    // MIN and MAX over no rows still return one row with both values null, so range[0] exists. A
    // null pair means the schedule has no lines.
    const auto range = db_.exec("SELECT MIN(\"SDTE\") AS MINSDTE, MAX(\"SDTE\") AS MAXSDTE\n"
                                "  FROM \"RIMO\".\"D_VAKZINMSC\"\n WHERE \"KNO\" = :KNO",
                                p);
    first_ = db::dateOf(col(range[0], "MINSDTE"));
    last_ = db::dateOf(col(range[0], "MAXSDTE"));
    if (first_.isNull() && last_.isNull()) {
        prompter_.message(MsgKind::Warning, kTitle, "明細データが削除されました。");
        return false;
    }

    // DISTINCT over code and joined name gives one entry per vaccine code in code order, including
    // codes missing from the vaccine master.
    for (const auto& r : db_.exec("SELECT DISTINCT D.\"WCD\", V.\"WNAME\"\n  FROM \"RIMO\".\"D_VAKZINMSC\" D\n"
                                  " LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON D.\"WCD\" = V.\"WCD\"\n"
                                  " WHERE \"KNO\" = :KNO\n ORDER BY D.\"WCD\"",
                                  p))
        vaccines_.emplace_back(db::intOf(col(r, "WCD")), db::textOf(col(r, "WNAME")));
    return true;
}

std::vector<DetailRow> ScheduleDetail::Proc_DispDBG(int WCD, bool hideGiven)
{
    std::string sql = "SELECT\n  D.*\n"
                      ", V.\"WNAME\"\n, S.\"WSYURNM\"\n"
                      ", CAST((CASE WHEN D.\"JFLG\" = 1 THEN '済' ELSE '' END)\n    AS character varying(1)) AS JMK\n"
                      "  FROM \"RIMO\".\"D_VAKZINMSC\" D\n"
                      " LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON D.\"WCD\" = V.\"WCD\"\n"
                      " LEFT JOIN \"RIMO\".\"M_VAKZINSYU\" S ON V.\"WSYU\" = S.\"WSYU\"\n"
                      " WHERE D.\"KNO\" = :KNO";
    Params p;
    p.set("KNO", FKNO);
    // Hiding given doses keeps only lines with JFLG 0.
    if (hideGiven) sql += "\n AND D.\"JFLG\" = 0";
    // WCD 0 stands for all vaccines and adds no filter.
    if (WCD != 0) {
        sql += "\n AND D.\"WCD\" = :WCD";
        p.set("WCD", WCD);
    }
    sql += "\n ORDER BY D.\"SDTE\", D.\"WCD\", D.\"RNO\"";
    std::vector<DetailRow> rows;
    for (const auto& r : db_.exec(sql, p)) {
        DetailRow d;
        d.KNO = db::intOf(col(r, "KNO"));
        d.WCD = db::intOf(col(r, "WCD"));
        d.RNO = db::intOf(col(r, "RNO"));
        d.SDTE = db::dateOf(col(r, "SDTE"));
        d.JFLG = db::intOf(col(r, "JFLG"));
        d.JDTE = db::dateOf(col(r, "JDTE"));
        d.WPTN = db::intOf(col(r, "WPTN"));
        // SKEY is built here from WCD and RNO, not read from the table.
        d.SKEY = doseKey(d.WCD, d.RNO);
        d.WNAME = db::textOf(col(r, "WNAME"));
        d.WSYURNM = db::textOf(col(r, "WSYURNM"));
        d.JMK = db::textOf(col(r, "JMK"));
        rows.push_back(std::move(d));
    }
    return rows;
}

std::string ScheduleDetail::ageAt(Date SDTE, Date birth)
{
    // A null planned date gives empty text without calling ageText.
    if (SDTE.isNull()) return {};
    return schedule::ageText(SDTE, birth);
}

} // namespace rimo
