/*
 * Runs the rimo command-line tool's print subcommands against a database created once per suite.
 * Each test checks the exit status, the JSON the tool prints and the texts read back from the PDFs
 * it writes. The suite seeds patient 7, schedule 1 and four doses a single time, and each test
 * gets its own temporary output folder, removed afterwards. Status 0 means a PDF was written, 1 a
 * refusal with the dialog's message and no file, and 2 a usage error.
 */
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "db/Database.h"
#include "tests/support/PdfText.h"
#include "tests/support/RimoCli.h"

using namespace rimo;
using test::pdfText;
using test::rimoCmd;
using test::shellQuoted;

namespace {

class PrintCli : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The connection string lives in a function-local static, so the static suite setup and
        // every test's rimo() share it.
        dsn() = test::TestCluster::instance().createSetupDatabase("printcli");
        db::Database db(dsn());
        db.exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\")"
                " VALUES (7, 'ヤマダ ハナコ', '山田 花子', 1, TO_DATE('2024-01-15','YYYY-MM-DD'))");
        db.exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\") VALUES (1, 7, 0)");
        // Open code 10 and code 20 doses on 2024-04-12, a given second code 10 dose on 2024-05-10,
        // and an open code 120 dose, number 12, on 2024-06-14.
        db.exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\") VALUES"
                " (1, 10, 1, '2024-04-12', 0, 10), (1, 20, 1, '2024-04-12', 0, 10), (1, 10, 2, '2024-05-10', 1, 10),"
                " (1, 120, 12, '2024-06-14', 0, 10)");
    }
    static std::string& dsn()
    {
        static std::string s;
        return s;
    }
    void SetUp() override
    {
        char templ[] = "/tmp/rimo-print-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        folder_ = templ;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string file(const std::string& name) const { return folder_ + "/" + name; }
    // Every run passes the suite's DSN, shell-quoted, ahead of the subcommand's own arguments.
    test::CliRun rimo(const std::string& args) const { return rimoCmd("--dsn " + shellQuoted(dsn()) + " " + args); }

    std::string folder_;
};

} // namespace

TEST_F(PrintCli, PdfFilesReadBackWithTheirJapaneseTexts)
{
    struct Case {
        std::string args;
        int pages;
        std::vector<std::string> texts;
    };
    // The strip layout for April to May and the calendar for 2024-12 to 2025-11 at six months a
    // page each take two pages; the other cases take one.
    const std::vector<Case> cases{
        {"print schedule --kno 1 --layout list",
         1,
         {"接種予定一覧", "山田花子", "(令和6(2024)年1月15日生)", "2024年4月12日(金)", "小児用肺炎球菌(13価)",
          "不活化ワクチン", "0才2ヶ月", "インフルエンザ"}},
        {"print schedule --kno 1 --layout strip --from 2024-04 --to 2024-05",
         2,
         {"令和6(2024)年", "4月", "ヒブワクチン[1回目],小児用肺炎球菌(13価)[1回目]", "5月", "ヒブワクチン[2回目]"}},
        {"print schedule --kno 1 --layout calendar --months-per-page 6",
         1,
         {"山田花子", "令和6(2024)年4月", "令和6(2024)年6月", "ヒ1プ1", "イ12",
          "【記号説明】ヒ:ヒブワクチン,プ:小児用肺炎球菌(13価),イ:インフルエンザ", "記号の後ろの数字は接種回数です。"}},
        {"print calendar --patient 7 --from 2024-12 --to 2025-11 --months-per-page 6",
         2,
         {"山田花子", "令和6(2024)年12月", "令和7(2025)年5月"}},
        {"print overdue --date 2024-06-14",
         1,
         {"ワクチン未接種一覧", "ワクチン:全て", "2024年6月14日以前未接種", "2024/4/12", "R6.1.15", "イン", "1頁"}},
    };
    for (const Case& c : cases) {
        const std::string pdf = file("out.pdf");
        const auto run = rimo(c.args + " -o " + shellQuoted(pdf) + " --json");
        ASSERT_EQ(run.status, 0) << c.args << "\n" << run.out;
        // The JSON object is parsed from the first brace on, skipping anything printed before it.
        const auto j = nlohmann::json::parse(run.out.substr(run.out.find('{')));
        EXPECT_TRUE(j["ok"]);
        EXPECT_EQ(j["file"], pdf);
        EXPECT_EQ(j["pages"], c.pages) << c.args;
        // Each expected string only has to occur somewhere in the text extracted from the PDF.
        const std::string text = pdfText(pdf);
        for (const std::string& t : c.texts)
            EXPECT_NE(text.find(t), std::string::npos) << c.args << ": " << t << "\n" << text;
        // Removed so that the next case cannot pass on a file left by this one.
        std::filesystem::remove(pdf);
    }
}

TEST_F(PrintCli, NothingToPrintIsRefusedWithTheDialogsMessages)
{
    struct Case {
        std::string args;
        std::string text;
    };
    // An unknown schedule, an unknown patient, an empty month range, a date before the first open
    // dose and an unknown vaccine code: each must exit 1, end its messages with that text and
    // write no file.
    for (const Case& c : std::vector<Case>{
             {"print schedule --kno 99", "存在しない管理番号です。"},
             {"print calendar --patient 999", "存在しない患者番号です。"},
             {"print schedule --kno 1 --from 2024-07 --to 2024-04", "接種予定がありません。"},
             {"print overdue --date 2024-04-11", "指定条件で未接種はありません。"},
             {"print overdue --date 2024-06-14 --vaccine 999", "存在しないワクチンコードです。"},
         }) {
        const std::string pdf = file("none.pdf");
        const auto run = rimo(c.args + " -o " + shellQuoted(pdf) + " --json");
        EXPECT_EQ(run.status, 1) << c.args << "\n" << run.out;
        const auto j = nlohmann::json::parse(run.out.substr(run.out.find('{')));
        EXPECT_FALSE(j["ok"]);
        EXPECT_EQ(j["messages"].back()["text"], c.text) << c.args;
        EXPECT_FALSE(j.contains("file"));
        EXPECT_FALSE(std::filesystem::exists(pdf)) << c.args;
    }
}

TEST_F(PrintCli, UsageErrorsExitWithTwo)
{
    // Each of these exits 2: an unknown layout, a schedule without -o, three months a page, month
    // 13, 30 February, and print with no subcommand.
    for (const char* args :
         {"print schedule --kno 1 --layout grid -o x.pdf", "print schedule --kno 1",
          "print schedule --kno 1 --layout calendar --months-per-page 3 -o x.pdf",
          "print calendar --from 2024-13 -o x.pdf", "print overdue --date 2024-02-30 -o x.pdf", "print"})
        EXPECT_EQ(rimo(args).status, 2) << args;
}
