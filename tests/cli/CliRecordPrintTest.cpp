// rimo clinic and rimo print record: the clinic settings and the printed
// vaccination record through the command line. With RIMO_SCREENSHOT_DIR set,
// the record's PDF is copied there for a look.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "db/Database.h"
#include "tests/print/RecordFixture.h"
#include "tests/support/PdfText.h"
#include "tests/support/RimoCli.h"

using namespace rimo;
using test::pdfText;
using test::rimoCmd;
using test::shellQuoted;

namespace {

// Builds the database once for the suite, with the record fixture for patient 501. Each test also
// gets a temporary folder for output files, which TearDown removes.
class CliRecordPrint : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dsn() = test::TestCluster::instance().createSetupDatabase("clirec");
        db::Database db(dsn());
        test::addRecordFixture(db, 501);
    }
    static std::string& dsn()
    {
        static std::string s;
        return s;
    }
    void SetUp() override
    {
        // mkdtemp replaces XXXXXX in place. If it fails, the fatal assertion in SetUp keeps the
        // test body from running.
        char templ[] = "/tmp/rimo-record-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        folder_ = templ;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string file(const std::string& name) const { return folder_ + "/" + name; }
    test::CliRun rimo(const std::string& args) const { return rimoCmd("--dsn " + shellQuoted(dsn()) + " " + args); }
    // The JSON is taken from the first '{'. With no brace, min() yields the full length, so substr
    // gives an empty string and parse throws.
    nlohmann::json json(const std::string& args, int status) const
    {
        const auto run = rimo(args + " --json");
        EXPECT_EQ(run.status, status) << args << "\n" << run.out;
        // Qt may say something of its own on stderr before the envelope.
        return nlohmann::json::parse(run.out.substr(std::min(run.out.find('{'), run.out.size())));
    }
    static std::string firstMessage(const nlohmann::json& j) { return j["messages"].at(0)["text"]; }

    std::string folder_;
};

} // namespace

TEST_F(CliRecordPrint, ClinicIsSetShownAndChangedFieldByField)
{
    auto j = json("clinic show", 0);
    // Before any set, clinic show returns an empty array.
    EXPECT_EQ(j["rows"], nlohmann::json::array());

    j = json("clinic set --name みどり小児科 --address " + shellQuoted("東京都千代田区一番町1-2-3")
                 + " --tel 03-1234-5678",
             0);
    EXPECT_TRUE(j["ok"]);
    EXPECT_TRUE(j["written"]);
    // The name and address share the row with CODE 30, and the phone number has its own row with
    // CODE 31 and a null STR2.
    const nlohmann::json stored = nlohmann::json::array(
        {{{"CODE", 30}, {"STR1", "みどり小児科"}, {"STR2", "東京都千代田区一番町1-2-3"}},
         {{"CODE", 31}, {"STR1", "03-1234-5678"}, {"STR2", nullptr}}});
    EXPECT_EQ(j["rows"], stored);
    EXPECT_EQ(json("clinic show", 0)["rows"], stored);

    // Only the options given change; the same values again write nothing.
    j = json("clinic set --tel 03-9999-0000", 0);
    EXPECT_EQ(j["rows"][0]["STR1"], "みどり小児科");
    EXPECT_EQ(j["rows"][1]["STR1"], "03-9999-0000");
    // written is false when the values given equal the stored ones.
    EXPECT_FALSE(json("clinic set --tel 03-9999-0000", 0)["written"]);

    const auto text = rimo("clinic show");
    EXPECT_EQ(text.status, 0);
    // The text form prints a label and its value separated by a tab.
    EXPECT_NE(text.out.find("医療機関名\tみどり小児科"), std::string::npos) << text.out;
}

TEST_F(CliRecordPrint, BadClinicSettingsAreRefused)
{
    struct Case {
        std::string args;
        int status;
        std::string text;
    };
    // A set with no option and a bare clinic are usage errors (2), while bad values are refusals
    // (1). 101 characters exceed the 100-character limit, and ESC counts as a control character.
    // The empty text for bare clinic skips the message check.
    const Case cases[] = {
        {"clinic set", 2, "--name、--address、--tel のいずれかを指定してください。"},
        {"clinic set --name ''", 1, "医療機関名を入力してください。"},
        {"clinic set --name " + std::string(101, 'a'), 1, "医療機関名は100文字以内で入力してください。"},
        {"clinic set --name " + shellQuoted("みどり\x1b小児科"), 1, "医療機関名に制御文字が含まれています。"},
        {"clinic", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto j = json(c.args, c.status);
        EXPECT_FALSE(j["ok"]);
        if (!c.text.empty()) EXPECT_NE(firstMessage(j).find(c.text), std::string::npos) << firstMessage(j);
    }
}

TEST_F(CliRecordPrint, RecordIsWrittenAsPdf)
{
    json("clinic set --name みどり小児科 --address 東京都千代田区 --tel 03-1234-5678", 0);
    const std::string pdf = file("record.pdf");
    // -o names the output file. The result reports it as an absolute path and counts 1 page.
    const auto j = json("print record --patient 501 -o " + shellQuoted(pdf), 0);
    EXPECT_EQ(j["file"], std::filesystem::absolute(pdf).string());
    EXPECT_EQ(j["pages"], 1);
    const std::string text = pdfText(pdf);
    // The texts come from patient 501's fixture and from the clinic just set; the phone number is
    // printed after TEL.
    for (const char* expected : {"予防接種記録", "山田花子", "記録なし", "2024/04/12", "HB001", "OT777", "任意",
                                 "みどり小児科", "TEL03-1234-5678"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("PC009"), std::string::npos) << "the cancelled record";
    // The PDF is copied only when RIMO_SCREENSHOT_DIR is set, and it overwrites an earlier copy.
    if (const char* shots = std::getenv("RIMO_SCREENSHOT_DIR"))
        std::filesystem::copy_file(pdf, std::filesystem::path(shots) / "record.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST_F(CliRecordPrint, UnknownPatientIsRefusedAndWritesNoFile)
{
    const std::string pdf = file("none.pdf");
    // An unknown patient exits 1 and leaves no file behind.
    const auto j = json("print record --patient 99999 -o " + shellQuoted(pdf), 1);
    EXPECT_FALSE(j["ok"]);
    EXPECT_EQ(firstMessage(j), "存在しない患者番号です。");
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // Without --patient the command is a usage error and exits 2.
    json("print record -o " + shellQuoted(pdf), 2);
}
