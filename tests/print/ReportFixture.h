#pragma once
#include <string>

#include "db/Database.h"

namespace rimo::test {

// The reports' fixture, counted by hand.
//
// Patients: 1 山田 太郎, 2 佐藤 花子, 3 鈴木 一郎 (contact details below).
// Products: 1 (ヒブワクチン 10) `ヒブ製品"甲", 0.5mL` with lot L100
// (2027-03-31); 2 (小児用肺炎球菌 20) 肺炎球菌製品 with lot P200
// (2027-06-30); 3 (おたふく 110, voluntary) おたふく製品 with lot L100 too
// (2027-01-31).
//
//   dose                         schedule   date given    lot    counts in
//   a 1 ヒブ 1回                  1          2026-11-05    L100   2026-11
//   b 2 ヒブ 1回                  2          2026-11-12    L100   2026-11
//   c 1 ヒブ 2回, no record       1          2026-11-20*   -      2026-11 (*planned date)
//   d 2 肺炎球菌 1回, cancelled   2          2026-11-15    P200   never
//   e 1 肺炎球菌 1回              1          2026-12-01    P200   2026-12 (planned 2026-11-28)
//   f 3 おたふく 1回 (voluntary)  3          2026-11-18    L100   never (voluntary)
//   g 3 肺炎球菌 1回              4 deleted  2026-11-25    P200   2026-11
//   h 3 ヒブ 1回                  3          2026-10-30    L100   2026-10
//
// November 2026: ヒブワクチン 1回 2 (a, b), ヒブワクチン 2回 1 (c),
// 小児用肺炎球菌 1回 1 (g); total 4.
// Lot L100: patients 1 (a), 2 (b), 3 (h, f): 4 doses, 3 patients, products
// 1 and 3; with product 3 only f. Lot P200: 1 (e), 3 (g): d was cancelled.
// Into a new database (administration records cannot be deleted).
inline void seedReportFixture(db::Database& db)
{
    const char* const statements[] = {
        "INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\",\"POSTCD\",\"ADR1\",\"ADR2\","
        "\"TEL\",\"KEITAI\") VALUES"
        " (1,'ヤマダ タロウ','山田 太郎',0,DATE '2025-01-10','100-0001','東京都千代田区千代田1-1','ハイツ101',"
        "'03-1111-1111','090-1111-1111'),"
        " (2,'サトウ ハナコ','佐藤 花子',1,DATE '2025-02-20','150-0002','東京都渋谷区渋谷2-2',NULL,"
        "'03-2222-2222',NULL),"
        " (3,'スズキ イチロウ','鈴木 一郎',0,DATE '2024-09-30','160-0003','東京都新宿区新宿3-3','コーポ3F',NULL,"
        "'080-3333-3333')",
        "INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\",\"DOUJI\",\"FDOUJI\",\"DMAX\") VALUES"
        " (1,1,0,1,0,0), (2,2,0,1,0,0), (3,3,0,1,0,0)",
        "INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\") VALUES"
        " (1,10,1,DATE '2026-11-02',1,10), (2,10,1,DATE '2026-11-10',1,10), (1,10,2,DATE '2026-11-20',1,10),"
        " (2,20,1,DATE '2026-11-15',0,10), (1,20,1,DATE '2026-11-28',1,10), (3,110,1,DATE '2026-11-18',1,10),"
        " (3,10,1,DATE '2026-10-30',1,10)",
        "INSERT INTO \"RIMO\".\"M_VAKZINPRD\" (\"PRDCD\",\"WCD\",\"PRDNM\",\"ROUTE\") VALUES"
        " (1,10,'ヒブ製品\"甲\", 0.5mL',1), (2,20,'肺炎球菌製品',2), (3,110,'おたふく製品',1)",
        "INSERT INTO \"RIMO\".\"M_VAKZINLOT\" (\"PRDCD\",\"LOTNO\",\"EXPDTE\",\"USEFLG\") VALUES"
        " (1,'L100',DATE '2027-03-31',1), (2,'P200',DATE '2027-06-30',1), (3,'L100',DATE '2027-01-31',1)",
        "INSERT INTO \"RIMO\".\"D_VAKZINREC\" (\"KNO\",\"ID\",\"WCD\",\"RNO\",\"JDTE\",\"PRDCD\",\"LOTNO\","
        "\"RECUSER\",\"CANFLG\") VALUES"
        " (1,1,10,1,DATE '2026-11-05',1,'L100','admin',0),"
        " (2,2,10,1,DATE '2026-11-12',1,'L100','admin',0),"
        " (2,2,20,1,DATE '2026-11-15',2,'P200','admin',1),"
        " (1,1,20,1,DATE '2026-12-01',2,'P200','admin',0),"
        " (3,3,110,1,DATE '2026-11-18',3,'L100','admin',0),"
        " (4,3,20,1,DATE '2026-11-25',2,'P200','admin',0),"
        " (3,3,10,1,DATE '2026-10-30',1,'L100','admin',0)",
    };
    for (const char* sql : statements) db.exec(sql);
}

} // namespace rimo::test
