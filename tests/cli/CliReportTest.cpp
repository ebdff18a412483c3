// rimo report monthly|lot over the hand-counted fixture of
// tests/print/ReportFixture.h: the text for people, the JSON envelope, the
// CSV and PDF files and the usage errors.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "db/Database.h"
#include "tests/print/ReportFixture.h"
#include "tests/support/RimoCli.h"

using namespace rimo;
using test::shellQuoted;

namespace {

// Shares one seeded database across every test in the suite. SetUpTestSuite creates it once, seeds
// it with the report fixture and makes the output folder, so the expected counts below rely on no
// test changing the fixture's rows.
class CliReport : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The connection string goes into the static behind dsn() before seeding uses it; rimo()
        // later reads it for every command.
        dsn() = test::TestCluster::instance().createSetupDatabase("clirep");
        db::Database db(dsn());
        test::seedReportFixture(db);
        std::filesystem::create_directories(folder());
    }
    // Returns a reference to one function-local static string shared by all tests; it stays empty
    // until SetUpTestSuite assigns it.
    static std::string& dsn()
    {
        static std::string s;
        return s;
    }
    // The files are kept after the run, to be looked at.
    static std::filesystem::path folder() { return std::filesystem::temp_directory_path() / "rimo-cli-report"; }
    // Each test uses its own file names in the shared folder, so the monthly and lot outputs do
    // not overwrite each other.
    static std::string file(const std::string& name) { return (folder() / name).string(); }
    static test::CliRun rimo(const std::string& args)
    {
        // Every command gets --dsn first, shell-quoted so spaces or quotes in the connection
        // string stay one argument.
        return test::rimoCmd("--dsn " + shellQuoted(dsn()) + " " + args);
    }
    static nlohmann::json json(const std::string& args, int status)
    {
        const auto run = rimo(args + " --json");
        // The status check is non-fatal, so the envelope is still parsed and its messages checked
        // after a wrong status. If the output holds no '{', find gives npos and substr throws
        // std::out_of_range, which fails the test.
        EXPECT_EQ(run.status, status) << args << "\n" << run.out;
        // Qt may warn on the error stream before the envelope (no runtime
        // folder on a test machine).
        return nlohmann::json::parse(run.out.substr(run.out.find('{')));
    }
    static std::string readFile(const std::string& path)
    {
        // Reads the whole file in binary, so the byte-order mark and the CR LF line ends reach the
        // checks unchanged; a file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string pdfText(const std::string& path)
    {
        // Writes the extracted text to standard output ("-") in UTF-8, so the Japanese headings
        // can be searched in the result.
        return test::runCommand("pdftotext -enc UTF-8 " + shellQuoted(path) + " -");
    }
};

} // namespace

TEST_F(CliReport, MonthlyPrintsTheCountsForPeople)
{
    // The fixture's November 2026 doses are two first doses and one second dose of vaccine 10 and
    // one first dose of vaccine 20, so the total line reads 4 (2+1+1).
    const auto run = rimo("report monthly --month 2026-11");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out,
              "月別定期接種件数　令和8年11月（2026-11）\n"
              "10\tヒブワクチン\t1回\t2件\n"
              "10\tヒブワクチン\t2回\t1件\n"
              "20\t小児用肺炎球菌（１３価）\t1回\t1件\n"
              "合計 4 件\n");
}

TEST_F(CliReport, MonthlyJsonHasTheCountsAndTheDosesBehindThem)
{
    // The JSON carries the same counts as the text, plus the individual doses that add up to each
    // count.
    const auto j = json("report monthly --month 2026-11", 0);
    EXPECT_TRUE(j["ok"]);
    EXPECT_EQ(j["rows"], nlohmann::json::parse(R"([
        {"WCD": 10, "WNAME": "ヒブワクチン", "RNO": 1, "COUNT": 2},
        {"WCD": 10, "WNAME": "ヒブワクチン", "RNO": 2, "COUNT": 1},
        {"WCD": 20, "WNAME": "小児用肺炎球菌（１３価）", "RNO": 1, "COUNT": 1}])"));
    // The array comparison is order-sensitive, so it also fixes the order: by vaccine code, dose
    // number, then date. The dose without a lot has LOTNO null and RECORDED false.
    EXPECT_EQ(j["doses"], nlohmann::json::parse(R"([
        {"WCD": 10, "RNO": 1, "ID": 1, "NAME": "山田 太郎", "JDTE": "2026-11-05", "LOTNO": "L100", "RECORDED": true},
        {"WCD": 10, "RNO": 1, "ID": 2, "NAME": "佐藤 花子", "JDTE": "2026-11-12", "LOTNO": "L100", "RECORDED": true},
        {"WCD": 10, "RNO": 2, "ID": 1, "NAME": "山田 太郎", "JDTE": "2026-11-20", "LOTNO": null, "RECORDED": false},
        {"WCD": 20, "RNO": 1, "ID": 3, "NAME": "鈴木 一郎", "JDTE": "2026-11-25", "LOTNO": "P200", "RECORDED": true}])"));
    EXPECT_EQ(j["total"], 4);
    // Without --csv or -o, the envelope has no file keys.
    EXPECT_FALSE(j.contains("file"));
    EXPECT_FALSE(j.contains("csv"));
}

TEST_F(CliReport, MonthlyWritesTheCsvAndThePdf)
{
    const std::string csv = file("monthly.csv"), pdf = file("monthly.pdf");
    // The folder is kept between runs, so old files are removed first; the checks then see only
    // what this run wrote.
    std::filesystem::remove(csv);
    std::filesystem::remove(pdf);
    const auto j = json("report monthly --month 2026-11 --csv " + shellQuoted(csv) + " -o " + shellQuoted(pdf), 0);
    EXPECT_EQ(j["csv"], csv);
    EXPECT_EQ(j["file"], pdf);
    EXPECT_EQ(j["pages"], 1);
    const std::string text = readFile(csv);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    // This is the row of the unrecorded dose: its lot fields are empty between the date and the
    // last column, and the line ends in CR LF.
    EXPECT_NE(text.find("2026-11,10,ヒブワクチン,2,1,山田 太郎,2026-11-20,,,なし\r\n"), std::string::npos);
    // (The print face maps 月 to its radical form, which pdftotext keeps.)
    EXPECT_NE(pdfText(pdf).find("定期接種件数"), std::string::npos);
    // Masking with perms::all requires the mode to be exactly owner read and write (0600): no
    // execute bit, and nothing for group or others.
    EXPECT_EQ(std::filesystem::status(csv).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(CliReport, LotListsThePatientsWithTheirContacts)
{
    // Lot L100 went into four doses for three patients across two products.
    auto j = json("report lot --lot L100", 0);
    // The size check is fatal so that the index [3] below cannot run past the array.
    ASSERT_EQ(j["rows"].size(), 4u);
    EXPECT_EQ(j["rows"][0], nlohmann::json::parse(R"({"ID": 1, "NAME": "山田 太郎", "KANA": "ヤマダ タロウ",
        "BIRTH": "2025-01-10", "POSTCD": "100-0001", "ADR1": "東京都千代田区千代田1-1", "ADR2": "ハイツ101",
        "TEL": "03-1111-1111", "KEITAI": "090-1111-1111", "JDTE": "2026-11-05", "WCD": 10,
        "WNAME": "ヒブワクチン", "RNO": 1, "PRDCD": 1, "PRDNM": "ヒブ製品\"甲\", 0.5mL", "LOTNO": "L100"})"));
    EXPECT_EQ(j["rows"][3]["WNAME"], "おたふく");
    EXPECT_EQ(j["patients"], 3);
    EXPECT_EQ(j["products"].size(), 2u);

    // One product of the lot; a lot nobody was given lists nobody.
    j = json("report lot --lot L100 --product 3", 0);
    ASSERT_EQ(j["rows"].size(), 1u);
    EXPECT_EQ(j["rows"][0]["ID"], 3);
    // An unknown lot is not an error: it exits 0 with an empty row list.
    j = json("report lot --lot Z999", 0);
    EXPECT_EQ(j["rows"].size(), 0u);

    const auto run = rimo("report lot --lot P200");
    ASSERT_EQ(run.status, 0) << run.out;
    // The text output has a heading with the lot, one line per product with its expiry date, and a
    // summary of patients and doses.
    EXPECT_NE(run.out.find("ロット回収対象者一覧　ロット P200\n製品 肺炎球菌製品（有効期限 2027/06/30）\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("対象者 2 名・接種 2 件"), std::string::npos);
}

TEST_F(CliReport, LotWritesTheCsvAndALandscapePdf)
{
    const std::string csv = file("lot.csv"), pdf = file("lot.pdf");
    const auto j = json("report lot --lot L100 --csv " + shellQuoted(csv) + " -o " + shellQuoted(pdf), 0);
    EXPECT_EQ(j["csv"], csv);
    EXPECT_EQ(j["file"], pdf);
    const std::string text = readFile(csv);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    // A header line and one line per dose, each ended by CR LF.
    size_t lines = 0;
    // Counts the CR LF pairs, stepping 2 past each one. The expected 5 is one header line plus the
    // four L100 doses.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 5u);
    const std::string printed = pdfText(pdf);
    EXPECT_NE(printed.find("ロット回収対象者"), std::string::npos);
    EXPECT_NE(printed.find("L100"), std::string::npos);
    // The page is 842 points wide and 595 high, so the A4 page is in landscape.
    EXPECT_NE(test::runCommand("pdfinfo " + shellQuoted(pdf)).find("842 x 595 pts (A4)"), std::string::npos);
}

TEST_F(CliReport, BadOptionsAreUsageErrorsAndUnwritableFilesAreRefused)
{
    struct Case {
        const char* args;
        int status;
        const char* text;
    };
    // Exit 2 marks errors found in the arguments alone. Exit 1 marks a failure while running, here
    // a CSV in a folder that does not exist.
    const Case cases[] = {
        {"report monthly --month 2026-13", 2, "年月は 1900-01 から 2099-12 の YYYY-MM で指定してください"},
        {"report monthly --month 2026-1", 2, "YYYY-MM"},
        {"report monthly --month 2100-01", 2, "YYYY-MM"},
        {"report monthly", 2, "--month"},
        {"report lot --lot ' '", 2, "ロット番号を指定してください"},
        {"report lot --lot L100 --product x", 2, "--product"},
        {"report monthly --month 2026-11 --csv /nonexistent/dir/a.csv", 1, "CSV ファイルを作成できません。"},
    };
    for (const Case& c : cases) {
        const auto j = json(c.args, c.status);
        EXPECT_FALSE(j["ok"]) << c.args;
        // The dumped messages array is searched as text, so the phrase may appear in any message
        // or field.
        EXPECT_NE(j["messages"].dump().find(c.text), std::string::npos) << c.args << "\n" << j.dump();
    }
}
