#pragma once
#include <string>

#include "db/Database.h"

namespace rimo::test {

// A patient `id` (山田 花子, ヤマダ ハナコ, girl born 2024-01-15) with schedule
// `id` and four doses, for the printed record:
//   ヒブワクチン 1, given 2024-03-15 with its record (ヒブ製品Ａ lot HB001, 左上腕, 医師一);
//   ヒブワクチン 2, given on its planned 2024-04-12 before records existed (no record);
//   小児用肺炎球菌 1, recorded 2024-03-20 and cancelled (not given);
//   おたふく 1 (voluntary), given 2025-01-20 (おたふく製品 lot OT777, 右上腕, 医師一).
// The products, lots and doctor are added once per database.
inline void addRecordFixture(db::Database& db, int id)
{
    const std::string p = std::to_string(id);
    db.exec("INSERT INTO \"RIMO\".\"M_VAKZINPRD\" (\"PRDCD\",\"WCD\",\"PRDNM\",\"ROUTE\") VALUES"
            " (901,10,'ヒブ製品Ａ',1), (902,20,'肺炎球菌製品',2), (903,110,'おたふく製品',1)"
            " ON CONFLICT DO NOTHING");
    db.exec("INSERT INTO \"RIMO\".\"M_VAKZINLOT\" (\"PRDCD\",\"LOTNO\",\"EXPDTE\",\"USEFLG\") VALUES"
            " (901,'HB001',DATE '2026-12-31',1), (902,'PC009',DATE '2026-12-31',1),"
            " (903,'OT777',DATE '2026-12-31',1) ON CONFLICT DO NOTHING");
    db.exec("INSERT INTO \"RIMO\".\"M_USER\" (\"USERID\",\"PASSW\",\"USERNM\",\"RANK\",\"DOCFLG\") VALUES"
            " ('dr1','x','医師一',2,1) ON CONFLICT DO NOTHING");
    db.exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\") VALUES"
            " ("
            + p + ", 'ヤマダ ハナコ', '山田 花子', 1, DATE '2024-01-15')");
    db.exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\") VALUES (" + p + ", " + p + ", 0)");
    db.exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"JDTE\",\"WPTN\") VALUES"
            " ("
            + p
            + ",10,1,DATE '2024-03-15',1,DATE '2024-03-15',10),"
              " ("
            + p
            + ",10,2,DATE '2024-04-12',1,NULL,10),"
              " ("
            + p
            + ",20,1,DATE '2024-03-20',0,NULL,10),"
              " ("
            + p + ",110,1,DATE '2025-01-20',1,DATE '2025-01-20',10)");
    db.exec(
        "INSERT INTO \"RIMO\".\"D_VAKZINREC\" (\"KNO\",\"ID\",\"WCD\",\"RNO\",\"JDTE\",\"PRDCD\",\"LOTNO\",\"SITE\","
        "\"DOCID\",\"RECUSER\",\"CANFLG\",\"CANUSER\",\"CANDTM\") VALUES"
        " ("
        + p + "," + p
        + ",10,1,DATE '2024-03-15',901,'HB001','左上腕','dr1','admin',0,NULL,NULL),"
          " ("
        + p + "," + p
        + ",20,1,DATE '2024-03-20',902,'PC009','右大腿','dr1','admin',1,'admin',now()),"
          " ("
        + p + "," + p + ",110,1,DATE '2025-01-20',903,'OT777','右上腕','dr1','admin',0,NULL,NULL)");
}

} // namespace rimo::test
