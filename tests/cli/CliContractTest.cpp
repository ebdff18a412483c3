// The command-line contract where a typed number or text could slip past the
// checks: numbers, existing and unknown patients, schedules, vaccines and
// doses, and the sex codes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "db/Database.h"
#include "tests/support/RimoCli.h"

using namespace rimo;
using test::rimoCmd;
using test::shellQuoted;

namespace {

// Patient 7 (female) with schedule 1: Hib dose 1 given, Hib dose 2 and
// pneumococcal dose 1 open. Patient 16 (male) has no schedule.
class CliContract : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dsn() = test::TestCluster::instance().createSetupDatabase("clicontract");
        db::Database db(dsn());
        db.exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\",\"POSTCD\",\"ADR1\","
                "\"ADR2\",\"TEL\",\"KEITAI\",\"FAX\",\"MAIL\",\"BIKO\") VALUES"
                " (7, 'ﾖﾎﾞｳ ﾊﾅｺ', '予防 花子', 1, '2020-04-01', '100-0001', '東京都千代田区', '一番町1',"
                "  '03-1111-2222', '090-1111-2222', '03-1111-3333', 'hanako@example.jp', 'アレルギーなし'),"
                " (16, 'ﾖﾎﾞｳ ﾀﾛｳ', '予防 太郎', 0, '2019-05-01', '', '', '', '', '', '', '', '')");
        db.exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\") VALUES (1, 7, 0)");
        db.exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\") VALUES"
                " (1, 10, 1, '2020-06-01', 1, 10), (1, 10, 2, '2020-06-29', 0, 10), (1, 20, 1, '2020-06-01', 0, 10)");
    }
    static std::string& dsn()
    {
        static std::string s;
        return s;
    }
    static test::CliRun rimo(const std::string& args) { return rimoCmd("--dsn " + shellQuoted(dsn()) + " " + args); }
    static nlohmann::json json(const test::CliRun& run)
    {
        return nlohmann::json::parse(run.out.substr(run.out.find('{')));
    }
    // One row (or every row) as the server writes it as JSON, to compare whole records.
    static std::string snapshot(const std::string& sql)
    {
        db::Database db(dsn());
        return db.exec("SELECT coalesce(json_agg(T)::text, '') FROM (" + sql + ") T")[0][0].as<std::string>();
    }
    static std::string patient(int id)
    {
        return snapshot("SELECT * FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = " + std::to_string(id));
    }
    static std::string schedule()
    {
        return snapshot("SELECT * FROM \"RIMO\".\"D_VAKZINHSC\" H") + "|"
            + snapshot("SELECT * FROM \"RIMO\".\"D_VAKZINMSC\" ORDER BY \"WCD\", \"RNO\"");
    }
};

} // namespace

// Every number option takes decimal digits only: a sign, blanks, hexadecimal,
// a leading zero (octal to the parser) or a value beyond the column is a usage
// error before anything connects or is written.
TEST_F(CliContract, NumbersAreDecimalDigitsOnly)
{
    const std::string dates = " --start 2020-06-01";
    const std::string pdf = " -o /nonexistent/x.pdf";
    const char* const numbers[] = {"0x10", "010", "+16", "-16", "' 16'", "'16 '", "2147483648", "16.0", "１６", "''"};
    const std::vector<std::string> options = {
        "patient show --id N",
        "patient delete --id N",
        "patient add --name 名前 --birth 2020-01-01 --id N",
        "patient update --name 名前 --id N",
        "patient add --id 40 --name 名前 --birth 2020-01-01 --sex N",
        "patient search --sex N",
        "schedule show --kno N",
        "record --kno N --wcd 10 --rno 2",
        "record --kno 1 --wcd N --rno 2",
        "record --kno 1 --wcd 10 --rno N",
        "day --date 2020-06-01 --vaccine N",
        "schedules --patient N",
        "plan auto --patient N --vaccines 10" + dates,
        "plan auto --patient 7 --vaccines 10 --dmax N" + dates,
        "plan custom --patient 7 --pattern N" + dates,
        "plan single --patient 7 --vaccine N" + dates,
        "plan single --patient 7 --vaccine 10 --mode N" + dates,
        "postpone --kno N --from 2020-06-29 --to 2020-07-06",
        "print schedule --kno N" + pdf,
        "print schedule --kno 1 --layout calendar --months-per-page N" + pdf,
        "print calendar --patient N" + pdf,
        "print overdue --vaccine N" + pdf,
        "backup --server /tmp --db x --user u --password p --out /tmp --port N",
    };
    const std::string before = patient(16) + schedule();
    for (const std::string& option : options) {
        for (const char* number : numbers) {
            std::string args = option;
            args.replace(args.find(" N") + 1, 1, number);
            const auto run = rimo(args + " --json --yes");
            EXPECT_EQ(run.status, 2) << args << "\n" << run.out;
            EXPECT_NE(run.out.find("10進数字"), std::string::npos) << args << "\n" << run.out;
        }
    }
    // The numbers of lists and of the year-end window follow the same rule.
    for (const char* args : {"plan auto --patient 7 --start 2020-06-01 --vaccines 10,0x14",
                             "plan auto --patient 7 --start 2020-06-01 --vaccines 10,+20",
                             "calendar fill --from 2020-01-01 --to 2020-01-31 --weekdays 0x1",
                             "calendar fill --from 2020-01-01 --to 2020-01-31 --weekdays ' 1'",
                             "calendar fill --from 2020-01-01 --to 2020-01-31 --year-end +29-3",
                             "calendar fill --from 2020-01-01 --to 2020-01-31 --year-end 29-03"})
        EXPECT_EQ(rimo(std::string(args) + " --json").status, 2) << args;
    EXPECT_EQ(patient(16) + schedule(), before);
    EXPECT_EQ(patient(40), "");

    // The plain decimal numbers work.
    EXPECT_EQ(json(rimo("patient show --id 16 --json"))["rows"][0]["ID"], 16);
    EXPECT_EQ(rimo("schedule show --kno 1 --json").status, 0);
}

TEST_F(CliContract, PatientAddRefusesAnExistingNumberAndUpdateChangesOnlyWhatIsGiven)
{
    const std::string hanako = patient(7);
    struct Case {
        std::string args;
        int status;
        std::string text; // the last message
    };
    const std::vector<Case> refused = {
        {"patient add --id 7 --name 別人 --birth 2021-01-01", 1, "既に登録されている患者番号です。"},
        {"patient update --id 99 --name 別人", 1, "存在しない患者番号です。"},
        // The register's own checks, on the stored patient with the change.
        {"patient update --id 7 --name ''", 1, "氏名が未入力です。"},
        {"patient update --id 7 --birth ''", 1, "生年月日が未入力です。"},
        {"patient update --id 7 --adr1 " + shellQuoted(std::string(51, 'x')), 1,
         "住所１は50文字以内で入力してください。"},
        {"patient update --id 7 --keitai " + shellQuoted("090\x1b[2J"), 1, "携帯に制御文字が含まれています。"},
    };
    for (const Case& c : refused) {
        const auto run = rimo(c.args + " --json");
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
        const auto j = json(run);
        EXPECT_FALSE(j["ok"]) << c.args;
        EXPECT_EQ(j["messages"].back()["text"], c.text) << c.args;
        EXPECT_EQ(j["messages"].back()["kind"], "warning") << c.args;
        EXPECT_EQ(patient(7), hanako) << c.args;
    }
    EXPECT_EQ(patient(99), "");

    // One field given: that field changes, every other one keeps its value.
    auto run = rimo("patient update --id 7 --tel '03-9999-0000  ' --json");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(json(run)["written"], true);
    auto expected = nlohmann::json::parse(hanako);
    expected[0]["TEL"] = "03-9999-0000"; // trailing blanks cut as on the screen
    EXPECT_EQ(nlohmann::json::parse(patient(7)), expected);

    // The same value again: nothing to write, and that is no failure.
    run = rimo("patient update --id 7 --tel 03-9999-0000 --json");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(json(run)["written"], false);

    // The sex as it is stored, and clearing an optional field.
    run = rimo("patient update --id 7 --sex 0 --note '' --json");
    ASSERT_EQ(run.status, 0) << run.out;
    expected[0]["SEX"] = 0;
    expected[0]["BIKO"] = "";
    EXPECT_EQ(nlohmann::json::parse(patient(7)), expected);

    // A new number is registered as before.
    run = rimo("patient add --id 41 --name 新規 --birth 2021-02-03 --sex 1 --json");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto added = nlohmann::json::parse(patient(41))[0];
    EXPECT_EQ(added["NAME"], "新規");
    EXPECT_EQ(added["SEX"], 1);
}

TEST_F(CliContract, RecordRefusesWhatNamesNoDoseOrChangesNothing)
{
    struct Case {
        const char* args;
        const char* text;
    };
    const Case cases[] = {
        {"--kno 1 --wcd 10 --rno 2 --undo", "ヒブワクチン（ワクチンコード10）の2回目は実施されていません。"},
        {"--kno 1 --wcd 10 --rno 1", "ヒブワクチン（ワクチンコード10）の1回目は既に実施済みです。"},
        {"--kno 99 --wcd 10 --rno 1", "存在しない管理番号です。"},
        {"--kno 1 --wcd 999 --rno 1", "ワクチンコード999は登録されていません。"},
        {"--kno 1 --wcd 40 --rno 1", "このスケジュールにＢＣＧ（ワクチンコード40）の接種予定はありません。"},
        {"--kno 1 --wcd 10 --rno 5",
         "このスケジュールにヒブワクチン（ワクチンコード10）の5回目の接種予定はありません。"},
    };
    const std::string before = schedule();
    for (const Case& c : cases) {
        const auto run = rimo(std::string("record --json --yes ") + c.args);
        EXPECT_EQ(run.status, 1) << c.args << "\n" << run.out;
        const auto j = json(run);
        ASSERT_EQ(j["messages"].size(), 1u) << c.args;
        EXPECT_EQ(j["messages"][0]["text"], c.text) << c.args;
        EXPECT_EQ(j["messages"][0]["title"], "実施処理") << c.args;
        EXPECT_EQ(schedule(), before) << c.args; // neither the line nor the header's completion
    }

    // A dose that changes is recorded and taken back as before.
    EXPECT_EQ(rimo("record --kno 1 --wcd 20 --rno 1 --json").status, 0);
    EXPECT_NE(schedule(), before);
    EXPECT_EQ(rimo("record --kno 1 --wcd 20 --rno 1 --undo --json").status, 0);
}

TEST_F(CliContract, AnUnknownScheduleNumberIsSaidNotToExist)
{
    const auto run = rimo("postpone --kno 99 --from 2020-06-29 --to 2020-07-06 --json");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(json(run)["messages"].back()["text"], "存在しない管理番号です。");
}

// The sex is the stored 0 (male) or 1 (female) in every command and its help.
TEST_F(CliContract, SexIsZeroOrOneEverywhere)
{
    const auto ids = [](const test::CliRun& run) {
        const auto j = json(run);
        std::vector<int> out;
        for (const auto& r : j["rows"]) out.push_back(r["ID"]);
        return out;
    };
    db::Database(dsn()).exec(
        "INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\") VALUES"
        " (60, 'ｾｲﾍﾞﾂ ｵﾄｺ', '性別 男', 0, '2020-01-01'), (61, 'ｾｲﾍﾞﾂ ｵﾝﾅ', '性別 女', 1, '2020-01-01')");
    EXPECT_EQ(ids(rimo("patient search --kana ｾｲﾍﾞﾂ --sex 0 --json")), std::vector<int>{60});
    EXPECT_EQ(ids(rimo("patient search --kana ｾｲﾍﾞﾂ --sex 1 --json")), std::vector<int>{61});
    EXPECT_EQ(ids(rimo("patient search --kana ｾｲﾍﾞﾂ --json")), (std::vector<int>{60, 61}));
    EXPECT_EQ(rimo("patient search --sex 2 --json").status, 2);
    for (const char* command : {"patient add --help", "patient update --help", "patient search --help"}) {
        const auto help = rimoCmd(command);
        EXPECT_NE(help.out.find("0=男性 1=女性"), std::string::npos) << command << "\n" << help.out;
        EXPECT_EQ(help.out.find("2=女性"), std::string::npos) << command;
    }
}
