/*
 * Drives rimo's record, history and other audited write commands through the binary on one
 * database for the suite. It checks the output and the stored rows, which are read back with SQL.
 * SetUpTestSuite adds only doctor dr1, product 1 of vaccine 10 and its lot A001; each test adds
 * its own patient and schedules. value() returns the first cell of a query as text, or an empty
 * string when there is no row or the cell is NULL. The barcode test writes its schedule 900 and
 * the product's GTIN directly, so it needs no schedule from the other tests.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "db/Database.h"
#include "tests/support/RimoCli.h"

using namespace rimo;

namespace {

// A set-up database with the doctor dr1, product 1 of vaccine 10 with lot
// A001, and patient 7 added through rimo.
class CliRecordHistory : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dsn() = test::TestCluster::instance().createSetupDatabase("clirec");
        db::Database db(dsn());
        db.exec("INSERT INTO \"RIMO\".\"M_USER\" (\"USERID\",\"PASSW\",\"USERNM\",\"RANK\",\"DOCFLG\")"
                " VALUES ('dr1','x','医師一',2,1)");
        db.exec(
            "INSERT INTO \"RIMO\".\"M_VAKZINPRD\" (\"PRDCD\",\"WCD\",\"PRDNM\",\"ROUTE\") VALUES (1,10,'製品甲',1)");
        db.exec("INSERT INTO \"RIMO\".\"M_VAKZINLOT\" (\"PRDCD\",\"LOTNO\",\"EXPDTE\") VALUES (1,'A001',DATE "
                "'2099-12-31')");
    }
    static std::string& dsn()
    {
        static std::string s;
        return s;
    }
    // The DSN is wrapped in single quotes because the command goes through a shell.
    static test::CliRun rimo(const std::string& args) { return test::rimoCmd("--dsn '" + dsn() + "' " + args); }
    static std::string value(const std::string& sql)
    {
        db::Database db(dsn());
        const auto r = db.exec(sql);
        // Both no row and a NULL cell give an empty string, so a count of "0" and a missing value
        // stay apart.
        return r.empty() || r[0][0].is_null() ? std::string() : r[0][0].c_str();
    }
};

} // namespace

TEST_F(CliRecordHistory, RecordsWithEntriesAndUserAndPrintsTheTrail)
{
    // The patient is added through rimo so that its addition shows up in the history below.
    ASSERT_EQ(rimo("--user dr1 patient add --id 7 --name '予防 花子' --birth 2024-06-01").status, 0);
    const auto plan = rimo("--user dr1 plan auto --patient 7 --start 2024-08-01 --vaccines 10 --json");
    ASSERT_EQ(plan.status, 0) << plan.out;
    const int kno = nlohmann::json::parse(plan.out)["kno"];
    const std::string k = std::to_string(kno);

    // Refusals: an unknown user, a date after today, a lot of no product.
    const auto stranger = rimo("--user nobody record --kno " + k + " --wcd 10 --rno 1");
    EXPECT_EQ(stranger.status, 1);
    EXPECT_NE(stranger.out.find("ユーザーID「nobody」は登録されていません。"), std::string::npos) << stranger.out;
    const auto future = rimo("record --kno " + k + " --wcd 10 --rno 1 --date 2099-01-01");
    EXPECT_EQ(future.status, 1);
    EXPECT_NE(future.out.find("実施日に本日より後の日付は指定できません。"), std::string::npos) << future.out;
    // Z9 is not a lot of any product, so the record is refused.
    EXPECT_EQ(rimo("record --kno " + k + " --wcd 10 --rno 1 --lot Z9").status, 1);
    // None of the three refused commands left a record.
    EXPECT_EQ(value("SELECT count(*) FROM \"RIMO\".\"D_VAKZINREC\""), "0");

    // The only lot is the default; the rest as given.
    const auto given = rimo("--user dr1 record --kno " + k
                            + " --wcd 10 --rno 1 --date 2024-08-01 --site 左上腕 --doctor dr1 --note 問題なし --json");
    ASSERT_EQ(given.status, 0) << given.out;
    const auto j = nlohmann::json::parse(given.out);
    EXPECT_EQ(j["JDTE"], "2024-08-01");
    EXPECT_EQ(j["LOTNO"], "A001");
    EXPECT_EQ(j["SITE"], "左上腕");
    EXPECT_EQ(j["DOCID"], "dr1");
    // concat_ws joins the columns with '|' and leaves out NULL ones, so every listed column must
    // be set for the string to match.
    EXPECT_EQ(value("SELECT concat_ws('|', \"JDTE\", \"PRDCD\", \"LOTNO\", \"SITE\", \"DOCID\", \"BIKO\", \"RECUSER\")"
                    " FROM \"RIMO\".\"D_VAKZINREC\""),
              "2024-08-01|1|A001|左上腕|dr1|問題なし|dr1");

    // Cancelled without --user: the system user.
    ASSERT_EQ(rimo("record --kno " + k + " --wcd 10 --rno 1 --undo").status, 0);
    EXPECT_EQ(value("SELECT concat_ws('|', \"CANFLG\", \"CANUSER\") FROM \"RIMO\".\"D_VAKZINREC\""), "1|SYSTEM");

    // The schedule's trail, oldest first, each row with its user.
    const auto history = rimo("history --kno " + k + " --json");
    ASSERT_EQ(history.status, 0) << history.out;
    std::vector<std::string> operations;
    const auto trail = nlohmann::json::parse(history.out);
    // Consecutive rows with the same operation and user are counted once, so an operation that
    // leaves several rows still appears once in the list.
    for (const auto& row : trail["rows"]) {
        const std::string op = row["OPNM"].get<std::string>() + "/" + row["USERID"].get<std::string>();
        if (operations.empty() || operations.back() != op) operations.push_back(op);
        EXPECT_EQ(row["KNO"], kno);
        EXPECT_TRUE(row["KEYS"].is_object());
    }
    const std::vector<std::string> expected = {"スケジュール作成（自動）/dr1", "実施/dr1", "実施取消/SYSTEM"};
    EXPECT_EQ(operations, expected);

    // By patient, for people: the patient's own row comes first.
    const auto byPatient = rimo("history --patient 7");
    ASSERT_EQ(byPatient.status, 0) << byPatient.out;
    EXPECT_NE(byPatient.out.find("日時\tユーザー\t操作\t対象\t項目\t内容"), std::string::npos);
    const auto patientRow = byPatient.out.find("患者追加");
    ASSERT_NE(patientRow, std::string::npos) << byPatient.out;
    EXPECT_LT(patientRow, byPatient.out.find("接種記録追加"));
    // The history text shows the site as "部位 左上腕".
    EXPECT_NE(byPatient.out.find("部位 左上腕"), std::string::npos);

    // Either --kno or --patient, not none and not both.
    EXPECT_EQ(rimo("history").status, 2);
    EXPECT_EQ(rimo("history --kno 1 --patient 7").status, 2);
    // An unknown KNO is not an error for history: it exits 0.
    EXPECT_EQ(rimo("history --kno 999 --json").status, 0);
}

TEST_F(CliRecordHistory, EachKindOfWriteNamesItsOperationAndUser)
{
    ASSERT_EQ(rimo("patient add --id 8 --name '記録 次郎' --birth 2024-04-01").status, 0);
    const auto plan = rimo("plan auto --patient 8 --start 2024-06-01 --vaccines 10 --json");
    ASSERT_EQ(plan.status, 0) << plan.out;
    const std::string k = std::to_string(nlohmann::json::parse(plan.out)["kno"].get<int>());
    // Reads dose 2's planned date of the one vaccine in this schedule, which postpone needs as
    // --from.
    const std::string second = value("SELECT TO_CHAR(\"SDTE\", 'YYYY-MM-DD') FROM \"RIMO\".\"D_VAKZINMSC\""
                                     " WHERE \"KNO\" = "
                                     + k + " AND \"RNO\" = 2");
    struct Case {
        std::string command;
        const char* operation;
        const char* table;
    };
    // The operation is matched as a prefix, and a null table skips the table check. The steps run
    // in order: the patient is deleted last, after its schedule writes. --yes below answers the
    // question before plan custom makes a second schedule.
    const Case cases[] = {
        {"patient update --id 8 --name '記録 二郎' --birth 2024-04-01", "マスタ保存（", "M_KANJA"},
        {"plan custom --patient 8 --start 2024-06-01 --pattern 1", "スケジュール作成（独自パターン）", "D_VAKZINMSC"},
        {"postpone --kno " + k + " --from " + second + " --to 2024-07-31", "接種延期", "D_VAKZINMSC"},
        {"record --kno " + k + " --wcd 10 --rno 1 --date 2024-06-01", "実施", nullptr},
        // (the header's completion time may be written unchanged within the second)
        {"record --kno " + k + " --wcd 10 --rno 1 --undo", "実施取消", nullptr},
        {"calendar fill --from 2027-01-01 --to 2027-01-31 --holidays", "休日カレンダ設定", nullptr},
        {"masters add-current", "現行マスタ追加", nullptr},
        {"patient delete --id 8", "マスタ削除（", "M_KANJA"},
    };
    for (const Case& c : cases) {
        // max(AUDNO) is NULL on an empty table, which value() turns into "", so the first
        // comparison also works.
        const std::string last = "SELECT max(\"AUDNO\") FROM \"RIMO\".\"D_AUDIT\"";
        const std::string before = value(last);
        const auto run = rimo("--user dr1 --yes " + c.command);
        ASSERT_EQ(run.status, 0) << c.command << "\n" << run.out;
        // A new highest AUDNO shows that this command wrote at least one audit row.
        ASSERT_NE(value(last), before) << c.command << "\n" << run.out;
        const std::string row = value("SELECT concat_ws('|', \"OPNM\", \"USERID\", \"TBLNM\") FROM \"RIMO\".\"D_AUDIT\""
                                      " ORDER BY \"AUDNO\" DESC LIMIT 1");
        EXPECT_EQ(row.rfind(c.operation, 0), 0u) << c.command << ": " << row;
        // concat_ws drops NULLs, so "|dr1|" is found only when TBLNM is set. Each kind of write
        // must therefore name a table as well as the user.
        EXPECT_NE(row.find("|dr1|"), std::string::npos) << c.command << ": " << row;
        // The table name is whatever follows the last '|'.
        if (c.table) EXPECT_EQ(row.substr(row.rfind('|') + 1), c.table) << c.command;
    }
}

TEST_F(CliRecordHistory, APackageBarcodeNamesTheLotAndAddsAnUnknownOneOnYes)
{
    {
        // Schedule 900 of patient 9, whatever the other tests did to the masters.
        db::Database db(dsn());
        db.exec("UPDATE \"RIMO\".\"M_VAKZINPRD\" SET \"GTIN\" = '04987000000017' WHERE \"PRDCD\" = 1");
        db.exec(
            "INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"BIRTH\") VALUES (9,'読取 三郎',DATE '2024-04-01')");
        db.exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\") VALUES (900,9,0)");
        db.exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\")"
                " VALUES (900,10,1,DATE '2024-06-01',0,10)");
    }
    // --gs1 is appended last, so each barcode string completes the command.
    const std::string dose = "record --kno 900 --wcd 10 --rno 1 --date 2024-06-01 --gs1 ";

    // An unknown product; an unknown lot of a known product, refused
    // without --yes and added with it (expiry day 00: the month's end).
    const auto unknown = rimo(dose + "'0104987000000024172612311099X'");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.out.find("このバーコードの製品は登録されていません。"), std::string::npos) << unknown.out;
    // The product is known but lot B777 is not. Without --yes the command exits 1 and adds no lot.
    EXPECT_EQ(rimo(dose + "'01049870000000171726120010B777'").status, 1);
    EXPECT_EQ(value("SELECT count(*) FROM \"RIMO\".\"M_VAKZINLOT\" WHERE \"LOTNO\" = 'B777'"), "0");
    // With --yes the unknown lot is added and used for the record.
    const auto added = rimo("--yes " + dose + "'01049870000000171726120010B777' --json");
    ASSERT_EQ(added.status, 0) << added.out;
    EXPECT_EQ(nlohmann::json::parse(added.out)["LOTNO"], "B777");
    EXPECT_EQ(value("SELECT TO_CHAR(\"EXPDTE\", 'YYYY-MM-DD') FROM \"RIMO\".\"M_VAKZINLOT\" WHERE \"LOTNO\" = 'B777'"),
              "2026-12-31");
    // The newest record, by RECNO, carries the added lot.
    EXPECT_EQ(value("SELECT \"LOTNO\" FROM \"RIMO\".\"D_VAKZINREC\" ORDER BY \"RECNO\" DESC LIMIT 1"), "B777");
}
