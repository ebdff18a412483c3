#include <gtest/gtest.h>

#include "core/Clock.h"
#include "daily/DoseRecords.h"
#include "daily/History.h"
#include "daily/Recording.h"
#include "daily/ScheduleList.h"
#include "db/Row.h"
#include "schedule/Postponement.h"
#include "tests/support/DbTest.h"

using namespace rimo;

namespace {

// Patient 7 (born 2020-04-01) with schedule 1: vaccine 10 doses 1 and 2,
// vaccine 40 dose 1. Vaccine 10 has product 1 (subcutaneous) with lot A001
// (usable) and A002 (expired 2020-05-31); vaccine 40 has the oral product 2
// with lot R001. Users dr1 and dr2 are doctors, admin is not. Today is
// 2020-06-01.
class AdministrationRecord : public test::DbTest {
protected:
    AdministrationRecord() : DbTest(DatabasePer::Test, "adm") {}
    void SetUp() override
    {
        DbTest::SetUp();
        const char* const statements[] = {
            "INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"BIRTH\") VALUES (7,'山田',DATE '2020-04-01')",
            "INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\",\"DOUJI\",\"FDOUJI\",\"DMAX\")"
            " VALUES (1,7,0,1,0,0)",
            "INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\") VALUES"
            " (1,10,1,DATE '2020-06-01',0,10), (1,10,2,DATE '2020-06-29',0,10), (1,40,1,DATE '2020-06-01',0,10)",
            "INSERT INTO \"RIMO\".\"M_VAKZINPRD\" (\"PRDCD\",\"WCD\",\"PRDNM\",\"ROUTE\",\"GTIN\") VALUES"
            " (1,10,'製品甲',1,'04987000000017'), (2,40,'製品乙',3,NULL)",
            "INSERT INTO \"RIMO\".\"M_VAKZINLOT\" (\"PRDCD\",\"LOTNO\",\"EXPDTE\",\"USEFLG\") VALUES"
            " (1,'A001',DATE '2020-12-31',1), (1,'A002',DATE '2020-05-31',1), (2,'R001',DATE '2021-01-31',1)",
            "INSERT INTO \"RIMO\".\"M_USER\" (\"USERID\",\"PASSW\",\"USERNM\",\"RANK\",\"DOCFLG\") VALUES"
            " ('dr1','x','医師一',2,1), ('dr2','x','医師二',2,1)",
        };
        for (const char* sql : statements) db().exec(sql);
        db().setAuditUser("admin");
    }

    int count(const std::string& sql) { return intValue(sql); }
    int records() { return count("SELECT count(*) FROM \"RIMO\".\"D_VAKZINREC\""); }

    FixedClock clock{{*Date::parse("2020-06-01"), 10 * 3600}};
};

Date d(const char* iso)
{
    return *Date::parse(iso);
}

} // namespace

TEST_F(AdministrationRecord, DefaultsFollowTheDaysRecordsTheUsableLotsAndTheDoctors)
{
    ScriptedPrompter prompter;
    Recording rec(db(), prompter, clock);

    // The only usable lot of each vaccine; the oral product's site; two
    // doctors and the recorder none of them: no doctor.
    TrecJissi first = rec.Func_Defaults(10, d("2020-06-01"));
    EXPECT_EQ(first.JDTE, d("2020-06-01"));
    EXPECT_EQ(first.LOTNO, "A001");
    EXPECT_EQ(first.PRDCD, 1);
    EXPECT_EQ(first.PRDNM, "製品甲");
    EXPECT_EQ(first.SITE, "");
    EXPECT_EQ(first.DOCID, "");
    const TrecJissi oral = rec.Func_Defaults(40, d("2020-06-01"));
    EXPECT_EQ(oral.LOTNO, "R001");
    EXPECT_EQ(oral.SITE, "経口");

    // After a recording, the day's last lot, site and doctor come first,
    // even with a second usable lot.
    first.SITE = "左上腕";
    first.DOCID = "dr2";
    ASSERT_TRUE(rec.Proc_Record(1, 10, 1, first));
    db().exec("INSERT INTO \"RIMO\".\"M_VAKZINLOT\" VALUES (1,'A003',DATE '2021-03-31',1)");
    const TrecJissi again = rec.Func_Defaults(10, d("2020-06-01"));
    EXPECT_EQ(again.LOTNO, "A001");
    EXPECT_EQ(again.SITE, "左上腕");
    EXPECT_EQ(again.DOCID, "dr2");

    // Another day: two usable lots, so none is chosen; the day's doctor is
    // not carried over.
    const TrecJissi nextDay = rec.Func_Defaults(10, d("2020-06-02"));
    EXPECT_EQ(nextDay.LOTNO, "");
    EXPECT_EQ(nextDay.DOCID, "");

    // A doctor recording is their own doctor; the only doctor is everyone's.
    db().setAuditUser("dr1");
    EXPECT_EQ(rec.Func_Defaults(10, d("2020-06-02")).DOCID, "dr1");
    db().setAuditUser("admin");
    db().exec("UPDATE \"RIMO\".\"M_USER\" SET \"DOCFLG\" = 0 WHERE \"USERID\" = 'dr2'");
    EXPECT_EQ(rec.Func_Defaults(10, d("2020-06-02")).DOCID, "dr1");
    EXPECT_TRUE(prompter.records().empty());
}

TEST_F(AdministrationRecord, EachRefusalNamesItsEntryAndWritesNothing)
{
    struct Case {
        const char* name;
        std::function<void(TrecJissi&)> change;
        const char* text;
        JissiField field;
    };
    const Case cases[] = {
        {"no date", [](TrecJissi& e) { e.JDTE = Date(); }, "実施日を入力してください。", JissiField::Date},
        {"after today", [](TrecJissi& e) { e.JDTE = d("2020-06-02"); }, "実施日に本日より後の日付は指定できません。",
         JissiField::Date},
        {"before birth", [](TrecJissi& e) { e.JDTE = d("2020-03-31"); }, "実施日が生年月日（2020/04/01）より前です。",
         JissiField::Date},
        {"unknown lot", [](TrecJissi& e) { e.LOTNO = "Z999", e.PRDCD = 0; }, "ロット「Z999」は登録されていません。",
         JissiField::Lot},
        {"lot of another vaccine", [](TrecJissi& e) { e.LOTNO = "R001", e.PRDCD = 0; }, "ロット「R001」（製品乙）は",
         JissiField::Lot},
        {"expired lot", [](TrecJissi& e) { e.LOTNO = "A002", e.PRDCD = 1; },
         "ロット「A002」は実施日に有効期限（2020/05/31）を過ぎています。", JissiField::Lot},
        {"unknown site", [](TrecJissi& e) { e.SITE = "背中"; }, "部位は一覧", JissiField::Site},
        {"not a doctor", [](TrecJissi& e) { e.DOCID = "admin"; }, "「admin」は医師として登録されていません。",
         JissiField::Doctor},
        {"control character in the note", [](TrecJissi& e) { e.BIKO = "a\tb"; }, "備考", JissiField::Note},
        {"note too long", [](TrecJissi& e) { e.BIKO = std::string(129, 'x'); }, "備考は128文字以内で入力してください。",
         JissiField::Note},
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        Recording rec(db(), prompter, clock);
        TrecJissi entry = rec.Func_Defaults(10, d("2020-06-01"));
        c.change(entry);
        TrecJissi checked = entry;
        const auto refusal = rec.Func_CheckEntry(1, 10, checked);
        ASSERT_TRUE(refusal) << c.name;
        EXPECT_EQ(refusal->field, c.field) << c.name;
        EXPECT_EQ(refusal->text.rfind(c.text, 0), 0u) << c.name << ": " << refusal->text;
        EXPECT_FALSE(rec.Proc_Record(1, 10, 1, entry)) << c.name;
        EXPECT_EQ(prompter.lastText(), refusal->text) << c.name;
        EXPECT_EQ(prompter.records().back().title, "実施処理") << c.name;
        EXPECT_EQ(records(), 0) << c.name;
        EXPECT_EQ(count("SELECT \"JFLG\" FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"WCD\" = 10 AND \"RNO\" = 1"), 0)
            << c.name;
    }
}

TEST_F(AdministrationRecord, CancellingKeepsTheRecordAndRecordingAgainMakesANewOne)
{
    ScriptedPrompter prompter;
    Recording rec(db(), prompter, clock);
    TrecJissi entry = rec.Func_Defaults(10, d("2020-06-01"));
    entry.SITE = "右上腕";
    entry.DOCID = "dr1";
    entry.BIKO = "発熱なし";
    ASSERT_TRUE(rec.Proc_Record(1, 10, 1, entry));

    db().setAuditUser("dr2");
    ASSERT_TRUE(rec.Proc_Jissi(1, 10, 1, 0));
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"WCD\" = 10 AND \"RNO\" = 1"
                    " AND \"JFLG\" = 0 AND \"JDTE\" IS NULL"),
              1);
    auto kept = recordsOfSchedule(db(), 1);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].cancelled);
    EXPECT_EQ(kept[0].CANUSER, "dr2");
    EXPECT_EQ(kept[0].CANDTM.date.isNull(), false);
    EXPECT_EQ(currentRecord(kept, 1, 10, 1), nullptr);

    // Recorded again, with another date given: a new current record beside
    // the cancelled one, which keeps everything it had.
    entry.JDTE = d("2020-05-30");
    entry.BIKO.clear();
    ASSERT_TRUE(rec.Proc_Record(1, 10, 1, entry));
    kept = recordsOfSchedule(db(), 1);
    ASSERT_EQ(kept.size(), 2u);
    const DoseRecord* current = currentRecord(kept, 1, 10, 1);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->RECNO, kept[1].RECNO);
    EXPECT_EQ(current->JDTE, d("2020-05-30"));
    EXPECT_EQ(current->RECUSER, "dr2");
    EXPECT_EQ(current->LOTNO, "A001");
    EXPECT_EQ(current->DOCNM, "医師一");
    EXPECT_EQ(kept[0].BIKO, "発熱なし");
    EXPECT_EQ(kept[0].RECUSER, "admin");
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"WCD\" = 10 AND \"RNO\" = 1"
                    " AND \"JFLG\" = 1 AND \"JDTE\" = DATE '2020-05-30'"),
              1);
    EXPECT_TRUE(prompter.records().empty());
}

TEST_F(AdministrationRecord, RecordsOutliveTheReplanAndTheDeletionOfTheirSchedule)
{
    ScriptedPrompter prompter({true, true, true});
    Recording rec(db(), prompter, clock);
    ASSERT_TRUE(rec.Proc_Record(1, 10, 1, rec.Func_Defaults(10, d("2020-06-01"))));
    ASSERT_TRUE(rec.Proc_Record(1, 40, 1, rec.Func_Defaults(40, d("2020-06-01"))));

    // Re-planning the open dose rewrites every line; the given ones keep
    // their date given, and the records stay as they were.
    schedule::Postponement postponement(db(), prompter);
    ASSERT_TRUE(postponement.Proc_Init(1));
    ASSERT_TRUE(postponement.Func_Execute(d("2020-06-29"), d("2020-07-06"))) << prompter.lastText();
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"JDTE\" = DATE '2020-06-01'"), 2);
    EXPECT_EQ(records(), 2);

    ASSERT_TRUE(deleteSchedule(db(), prompter, 1)) << prompter.lastText();
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"D_VAKZINMSC\""), 0);
    const auto kept = recordsOfPatient(db(), 7);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].KNO, 1);
    EXPECT_EQ(kept[0].WCD, 10);
    EXPECT_EQ(kept[0].RNO, 1);
    EXPECT_EQ(kept[0].LOTNO, "A001");
    EXPECT_EQ(kept[1].WCD, 40);
    EXPECT_FALSE(kept[0].cancelled);

    // The trail holds both operations, the deletion with every row as it was.
    for (const char* operation : {"接種延期", "スケジュール削除"})
        EXPECT_GT(count(std::string("SELECT count(*) FROM \"RIMO\".\"D_AUDIT\" WHERE \"OPNM\" = '") + operation
                        + "' AND \"USERID\" = 'admin'"),
                  0)
            << operation;
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"D_AUDIT\" WHERE \"OPNM\" = 'スケジュール削除'"
                    " AND \"DMLKBN\" = 'DELETE' AND \"BEFORE\" IS NOT NULL AND \"ID\" = 7"),
              4); // the header and its three lines

    // Nor does the database let anyone delete a record.
    EXPECT_THROW(db().exec("DELETE FROM \"RIMO\".\"D_VAKZINREC\""), db::DbError);
    EXPECT_THROW(db().exec("TRUNCATE \"RIMO\".\"D_VAKZINREC\""), db::DbError);
    EXPECT_EQ(records(), 2);
}

TEST_F(AdministrationRecord, EveryWriteLeavesAnAuditRowThatNobodyCanChange)
{
    ScriptedPrompter prompter({true, true, true});
    Recording rec(db(), prompter, clock);
    ASSERT_TRUE(rec.Proc_Jissi(1, 10, 1, 1));
    db().setAuditUser("dr1");
    ASSERT_TRUE(rec.Proc_Jissi(1, 10, 1, 0));

    const auto rows = historyOfSchedule(db(), 1);
    struct Expected {
        const char* user;
        const char* op;
        const char* table;
        const char* dml;
    };
    // The fixture's own inserts (no operation named) come first.
    const Expected expected[] = {
        {"admin", "登録", "D_VAKZINHSC", "INSERT"},   {"admin", "登録", "D_VAKZINMSC", "INSERT"},
        {"admin", "登録", "D_VAKZINMSC", "INSERT"},   {"admin", "登録", "D_VAKZINMSC", "INSERT"},
        {"admin", "実施", "D_VAKZINMSC", "UPDATE"},   {"admin", "実施", "D_VAKZINREC", "INSERT"},
        {"admin", "実施", "D_VAKZINHSC", "UPDATE"},   {"dr1", "実施取消", "D_VAKZINMSC", "UPDATE"},
        {"dr1", "実施取消", "D_VAKZINREC", "UPDATE"},
    };
    // (Cancelling wrote the header's completion as it was, at the same
    // moment of the fixed clock: a write that changes nothing leaves no row.)
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].OPNM, expected[i].op) << i;
        EXPECT_EQ(rows[i].TBLNM, expected[i].table) << i;
        EXPECT_EQ(rows[i].DMLKBN, expected[i].dml) << i;
        EXPECT_EQ(rows[i].ID, 7) << i;
        EXPECT_EQ(rows[i].KNO, 1) << i;
    }
    // The fixture wrote before the user was set: the database role.
    EXPECT_EQ(rows[0].USERID.rfind("db:", 0), 0u);
    EXPECT_EQ(rows[4].USERID, "admin");
    EXPECT_EQ(rows[7].USERID, "dr1");
    // What changed, for people (columns in name order).
    EXPECT_EQ(rows[4].tableText() + rows[4].actionText(), "接種予定変更");
    EXPECT_EQ(rows[4].keysText(), "管理番号 1　回 1　ワクチン 10");
    EXPECT_EQ(rows[4].changeText(), "実施日 なし → 2020/06/01、実施 0 → 1");
    EXPECT_EQ(rows[7].changeText(), "実施日 2020/06/01 → なし、実施 1 → 0");
    // Rows of one operation share their transaction.
    EXPECT_EQ(rows[4].TXID, rows[6].TXID);
    EXPECT_NE(rows[4].TXID, rows[7].TXID);

    // Master writes are in the trail too, passwords masked; by patient the
    // patient's own row and the schedule's rows come together.
    db().exec("UPDATE \"RIMO\".\"M_USER\" SET \"PASSW\" = 'secret' WHERE \"USERID\" = 'dr2'");
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"D_AUDIT\" WHERE \"TBLNM\" = 'M_USER'"
                    " AND \"AFTER\" ->> 'PASSW' = '****' AND \"BEFORE\" ->> 'PASSW' = '****'"),
              1);
    db().exec("UPDATE \"RIMO\".\"M_KANJA\" SET \"NAME\" = '山田 太郎' WHERE \"ID\" = 7");
    const auto byPatient = historyOfPatient(db(), 7);
    ASSERT_EQ(byPatient.size(), rows.size() + 2); // the patient's insert and update
    EXPECT_EQ(byPatient.back().changeText(), "氏名 山田 → 山田 太郎");

    // The database refuses to change or remove a row of the trail.
    const int before = count("SELECT count(*) FROM \"RIMO\".\"D_AUDIT\"");
    for (const char* sql : {"UPDATE \"RIMO\".\"D_AUDIT\" SET \"USERID\" = 'x'", "DELETE FROM \"RIMO\".\"D_AUDIT\"",
                            "TRUNCATE \"RIMO\".\"D_AUDIT\""})
        EXPECT_THROW(db().exec(sql), db::DbError) << sql;
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"D_AUDIT\""), before);
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"D_AUDIT\" WHERE \"USERID\" = 'x'"), 0);
}
