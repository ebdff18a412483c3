// The monthly routine counts and the lot recall over the hand-counted
// fixture of ReportFixture.h, their CSV files and their prints.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "reports/Csv.h"
#include "reports/LotRecall.h"
#include "reports/LotRecallPrint.h"
#include "reports/MonthlyCounts.h"
#include "reports/MonthlyCountsPrint.h"
#include "tests/print/PrintFixture.h"
#include "tests/print/ReportFixture.h"

using namespace rimo;
using namespace rimo::reports;
using test::day;

namespace {

// A new database per test: the fixture's administration records cannot be
// deleted.
class Reports : public test::DbTest {
protected:
    // DatabasePer::Test gives each test a fresh database, so records a test adds cannot leak into
    // the next one.
    Reports() : DbTest(DatabasePer::Test, "rep") {}
    static void SetUpTestSuite()
    {
        // Runs once per suite, before the base suite set-up.
        test::ensureFonts();
        DbTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        DbTest::SetUp();
        // Seeding after the base SetUp fills the fresh database with the hand-counted records.
        test::seedReportFixture(db());
    }
};

// A dose as the lists show it: patient, date given, lot column.
std::string doseText(const GivenDose& d)
{
    // Joins patient ID, name, ISO date given and the lot column text, so each dose can be compared
    // as one string.
    return std::to_string(d.ID) + " " + d.NAME + " " + d.JDTE.iso() + " " + lotText(d);
}

std::string countText(const MonthlyCount& c)
{
    // Joins vaccine code, vaccine name, dose number and count, for example "10 ヒブワクチン 1 2".
    return std::to_string(c.WCD) + " " + c.WNAME + " " + std::to_string(c.RNO) + " " + std::to_string(c.count());
}

std::string readFile(const std::filesystem::path& file)
{
    // Binary mode reads the bytes unchanged, so the byte order mark and CRLF endings can be
    // compared exactly.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path scratch(const std::string& name)
{
    // All the test files share one folder under the system temp directory, created if it is
    // missing; the file itself is not created.
    const auto dir = std::filesystem::temp_directory_path() / "rimo-report-test";
    std::filesystem::create_directories(dir);
    return dir / name;
}

} // namespace

TEST_F(Reports, MonthCountsRoutineDosesByDateGivenAndNeverTheCancelled)
{
    const MonthlyCounts nov = monthlyCounts(db(), 2026, 11);
    std::vector<std::string> counts;
    for (const MonthlyCount& c : nov.counts) counts.push_back(countText(c));
    EXPECT_EQ(
        counts,
        (std::vector<std::string>{"10 ヒブワクチン 1 2", "10 ヒブワクチン 2 1", "20 小児用肺炎球菌（１３価） 1 1"}));
    // The total is the sum of the counts: 2 + 1 + 1 = 4.
    EXPECT_EQ(nov.total, 4);

    // Behind each count its doses: the one given before the record existed
    // shows its planned date and no lot; the record of a deleted schedule
    // still counts.
    ASSERT_EQ(nov.counts.size(), 3u);
    std::vector<std::string> hib1;
    for (const GivenDose& d : nov.counts[0].doses) hib1.push_back(doseText(d));
    EXPECT_EQ(hib1, (std::vector<std::string>{"1 山田 太郎 2026-11-05 L100", "2 佐藤 花子 2026-11-12 L100"}));
    EXPECT_EQ(doseText(nov.counts[1].doses.at(0)), "1 山田 太郎 2026-11-20 記録なし");
    // This dose has no administration record, which is why its lot column reads 記録なし.
    EXPECT_FALSE(nov.counts[1].doses.at(0).recorded);
    EXPECT_EQ(doseText(nov.counts[2].doses.at(0)), "3 鈴木 一郎 2026-11-25 P200");
    EXPECT_EQ(nov.counts[2].doses.at(0).KNO, 4);

    // The neighbouring months take the doses given in them; an empty month
    // has no count.
    struct Case {
        int year, month;
        std::vector<std::string> counts;
    };
    const Case cases[] = {
        {2026, 10, {"10 ヒブワクチン 1 1"}},
        {2026, 12, {"20 小児用肺炎球菌（１３価） 1 1"}},
        {2027, 1, {}},
    };
    for (const Case& c : cases) {
        const MonthlyCounts m = monthlyCounts(db(), c.year, c.month);
        std::vector<std::string> got;
        for (const MonthlyCount& count : m.counts) got.push_back(countText(count));
        EXPECT_EQ(got, c.counts) << c.year << "-" << c.month;
        // Each month here has one dose per count, so the total equals the number of lines.
        EXPECT_EQ(m.total, int(c.counts.size())) << c.year << "-" << c.month;
    }
}

TEST_F(Reports, MonthTextsAndBounds)
{
    EXPECT_EQ(eraMonthText(2026, 11), "令和8年11月");
    // May 2019 is the first year of Reiwa, written 元, and April 2019 is still Heisei 31.
    EXPECT_EQ(eraMonthText(2019, 5), "令和元年5月");
    EXPECT_EQ(eraMonthText(2019, 4), "平成31年4月");
    EXPECT_EQ(isoMonthText(2026, 1), "2026-01");
    // Report months run from 1900 through 2099, with months 1 to 12.
    EXPECT_TRUE(isReportMonth(1900, 1));
    EXPECT_TRUE(isReportMonth(2099, 12));
    EXPECT_FALSE(isReportMonth(2026, 13));
    EXPECT_FALSE(isReportMonth(2026, 0));
    EXPECT_FALSE(isReportMonth(2100, 1));
}

TEST_F(Reports, LotRecallListsEveryPatientGivenTheLotWithContacts)
{
    struct Case {
        const char* lot;
        std::optional<int> product;
        std::vector<std::string> doses; // patient, date, vaccine, dose, product
        int patients;
        std::vector<int> products;
    };
    // Without a product, L100 has four doses. Patient 3 got two of them, so 3 distinct patients
    // and products 1 and 3 in ascending order. Passing product 3 narrows it to that one dose.
    const Case cases[] = {
        {"L100",
         std::nullopt,
         {"1 2026-11-05 10 1 1", "2 2026-11-12 10 1 1", "3 2026-10-30 10 1 1", "3 2026-11-18 110 1 3"},
         3,
         {1, 3}},
        {"L100", 3, {"3 2026-11-18 110 1 3"}, 1, {3}},
        {"P200", std::nullopt, {"1 2026-12-01 20 1 2", "3 2026-11-25 20 1 2"}, 2, {2}},
        {"Z999", std::nullopt, {}, 0, {}},
    };
    for (const Case& c : cases) {
        const LotRecall r = lotRecall(db(), c.lot, c.product);
        std::vector<std::string> doses;
        for (const GivenDose& d : r.doses)
            doses.push_back(std::to_string(d.ID) + " " + d.JDTE.iso() + " " + std::to_string(d.WCD) + " "
                            + std::to_string(d.RNO) + " " + std::to_string(d.PRDCD));
        EXPECT_EQ(doses, c.doses) << c.lot;
        EXPECT_EQ(r.patients, c.patients) << c.lot;
        std::vector<int> products;
        for (const RecallProduct& p : r.products) products.push_back(p.PRDCD);
        EXPECT_EQ(products, c.products) << c.lot;
    }

    const LotRecall l100 = lotRecall(db(), "L100");
    // The products are joined with 、, each followed by its expiry date in parentheses.
    EXPECT_EQ(productsText(l100), "ヒブ製品\"甲\", 0.5mL（有効期限 2027/03/31）、おたふく製品（有効期限 2027/01/31）");
    const GivenDose& first = l100.doses.at(0);
    EXPECT_EQ(first.NAME, "山田 太郎");
    EXPECT_EQ(first.KANA, "ヤマダ タロウ");
    EXPECT_EQ(first.BIRTH, day("2025-01-10"));
    EXPECT_EQ(first.POSTCD, "100-0001");
    EXPECT_EQ(first.ADR1 + "|" + first.ADR2, "東京都千代田区千代田1-1|ハイツ101");
    EXPECT_EQ(first.TEL + "|" + first.KEITAI, "03-1111-1111|090-1111-1111");
}

TEST_F(Reports, LotFieldTakesTypedLotsAndPackageBarcodes)
{
    // Giving product 3 a GTIN lets a barcode carrying that GTIN resolve to product 3.
    db().exec("UPDATE \"RIMO\".\"M_VAKZINPRD\" SET \"GTIN\" = '04987123456784' WHERE \"PRDCD\" = 3");
    struct Case {
        const char* text;
        const char* lot;
        std::optional<int> product;
    };
    // Typed text is trimmed and full-width characters are narrowed. Barcode text carries the lot
    // after (10) and the product's GTIN after (01). A GTIN with no product gives the lot alone,
    // and blank text gives an empty lot.
    const Case cases[] = {
        {" L100 ", "L100", std::nullopt},
        {"Ｌ１００", "L100", std::nullopt}, // full-width input
        {"]d201049871234567841728020010L100\x1d", "L100", 3}, // the scanner's form
        {"(01)04987123456784(17)280200(10)L100", "L100", 3}, // the printed form
        {"(01)04912345678904(10)X9", "X9", std::nullopt}, // unregistered GTIN: the lot only
        {"   ", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const LotQuery q = lotQueryOf(db(), prompter, c.text);
        EXPECT_EQ(q.LOTNO, c.lot) << c.text;
        EXPECT_EQ(q.PRDCD, c.product) << c.text;
    }
}

TEST(ReportCsv, FieldsAreQuotedOnlyWhenTheyMustBe)
{
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {"山田 太郎", "山田 太郎"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
    };
    // A field is quoted only when it has a comma, quote, CR or LF, and each inner quote is
    // doubled.
    for (const Case& c : cases) EXPECT_EQ(csvField(c.text), c.field) << c.text;
    // The whole text starts with a UTF-8 byte order mark, and each row ends with CRLF.
    EXPECT_EQ(csvText({{"a", "b,c"}, {"1"}}),
              "\xEF\xBB\xBF"
              "a,\"b,c\"\r\n1\r\n");
}

TEST_F(Reports, MonthlyCsvHasAHeaderAndOneLinePerDose)
{
    const auto file = scratch("monthly.csv");
    // The old file is removed so that the mode check below sees a newly created file.
    std::filesystem::remove(file);
    ASSERT_TRUE(writeCsv(file.string(), monthlyCsvLines(monthlyCounts(db(), 2026, 11))));
    const std::string text = readFile(file);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.substr(3),
              "年月,ワクチンコード,ワクチン名,回,患者ID,氏名,接種日,ロット,製品名,記録\r\n"
              "2026-11,10,ヒブワクチン,1,1,山田 太郎,2026-11-05,L100,\"ヒブ製品\"\"甲\"\", 0.5mL\",あり\r\n"
              "2026-11,10,ヒブワクチン,1,2,佐藤 花子,2026-11-12,L100,\"ヒブ製品\"\"甲\"\", 0.5mL\",あり\r\n"
              "2026-11,10,ヒブワクチン,2,1,山田 太郎,2026-11-20,,,なし\r\n"
              "2026-11,20,小児用肺炎球菌（１３価）,1,3,鈴木 一郎,2026-11-25,P200,肺炎球菌製品,あり\r\n");
    // A new file is its owner's only; writing over it keeps the mode it has.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(writeCsv(file.string(), {{"x"}}));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(readFile(file), "\xEF\xBB\xBFx\r\n");

    // A folder that does not exist: refused with the reason, nothing written.
    std::string error;
    // The intermediate folders do not exist, so writeCsv fails and fills the error text.
    EXPECT_FALSE(writeCsv((scratch("none") / "x" / "y.csv").string(), {{"x"}}, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(Reports, LotRecallCsvHasTheContactsOfEveryDose)
{
    const auto lines = lotRecallCsvLines(lotRecall(db(), "P200"));
    // One header line plus the two doses of P200 gives three lines.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(csvLine(lines[0]),
              "患者ID,氏名,カナ,生年月日,郵便番号,住所1,住所2,電話番号,携帯電話,接種日,ワクチンコード,"
              "ワクチン名,回,製品コード,製品名,ロット\r\n");
    EXPECT_EQ(csvLine(lines[2]),
              "3,鈴木 一郎,スズキ イチロウ,2024-09-30,160-0003,東京都新宿区新宿3-3,コーポ3F,,"
              "080-3333-3333,2026-11-25,20,小児用肺炎球菌（１３価）,1,2,肺炎球菌製品,P200\r\n");
}

TEST_F(Reports, MonthlyPrintHasTheTitleTheCountsAndTheDosesOnA4)
{
    const MonthlyCounts nov = monthlyCounts(db(), 2026, 11);
    // The second argument is the print time text shown on the page.
    const print::Document doc = monthlyCountsDocument(nov, "印刷日時 2026/12/13 10:00");
    EXPECT_EQ(doc.title, "月別定期接種件数　令和8年11月");
    EXPECT_EQ(doc.orientation, print::Orientation::Portrait);
    ASSERT_EQ(doc.pages.size(), 1u);
    const print::Page& page = doc.pages[0];
    EXPECT_TRUE(test::findText(page, "月別定期接種件数　令和8年11月"));
    EXPECT_TRUE(test::findText(page, "1 / 1 頁"));
    EXPECT_TRUE(test::findText(page, "合計"));
    EXPECT_TRUE(test::findText(page, "ヒブワクチン　1回　2 件"));
    EXPECT_TRUE(test::findText(page, "小児用肺炎球菌（１３価）　1回　1 件"));
    EXPECT_TRUE(test::findText(page, "記録なし"));
    // The same patient had two doses in the month, so the name appears twice.
    EXPECT_EQ(test::countText(page, "山田 太郎"), 2);
    EXPECT_EQ(test::misplacedTexts(doc), std::vector<std::string>{});
}

TEST_F(Reports, LongListsRunOnWithRepeatedHeadingsAndPageNumbers)
{
    // Sixty more Hib first doses in November, for patients 100 to 159.
    for (int i = 0; i < 60; ++i) {
        const int id = 100 + i;
        db().exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"KANA\",\"BIRTH\",\"ADR1\") VALUES (:ID,:NAME,"
                  "'カナ',DATE '2025-05-01','長い住所の例として東京都千代田区千代田一丁目一番一号のマンション')",
                  db::Params().set("ID", id).set("NAME", "患者" + std::to_string(id)));
        db().exec("INSERT INTO \"RIMO\".\"D_VAKZINREC\" (\"KNO\",\"ID\",\"WCD\",\"RNO\",\"JDTE\",\"PRDCD\",\"LOTNO\","
                  "\"RECUSER\") VALUES (:KNO,:ID,10,1,DATE '2026-11-09',1,'L100','admin')",
                  db::Params().set("KNO", 1000 + id).set("ID", id));
    }
    // The fixture's two Hib first doses plus these 60 give 62, which overflows page 1 after 30.
    const print::Document monthly = monthlyCountsDocument(monthlyCounts(db(), 2026, 11), "");
    // Page 1: the counts and the first 30 Hib doses; page 2: the other 32
    // and the second doses; page 3: the pneumococcal doses.
    ASSERT_EQ(monthly.pages.size(), 3u);
    EXPECT_TRUE(test::findText(monthly.pages[1], "ヒブワクチン　1回　62 件（続き）"));
    EXPECT_TRUE(test::findText(monthly.pages[1], "患者ID"));
    EXPECT_TRUE(test::findText(monthly.pages[1], "月別定期接種件数　令和8年11月"));
    EXPECT_TRUE(test::findText(monthly.pages[1], "2 / 3 頁"));
    EXPECT_TRUE(test::findText(monthly.pages[2], "小児用肺炎球菌（１３価）　1回　1 件"));
    EXPECT_EQ(test::misplacedTexts(monthly), std::vector<std::string>{});

    const print::Document recall = lotRecallDocument(lotRecall(db(), "L100"), "");
    EXPECT_EQ(recall.title, "ロット回収対象者一覧　ロット L100");
    EXPECT_EQ(recall.orientation, print::Orientation::Landscape);
    // L100's four fixture doses plus 60 give 64, which splits 24, 24 and 16 over three pages.
    ASSERT_EQ(recall.pages.size(), 3u); // 64 doses at 24 a page
    for (size_t i = 0; i < recall.pages.size(); ++i) {
        EXPECT_TRUE(test::findText(recall.pages[i], "住所"));
        // Each page repeats the column heading and carries its own page number out of three.
        EXPECT_TRUE(test::findText(recall.pages[i], std::to_string(i + 1) + " / 3 頁"));
    }
    EXPECT_EQ(test::misplacedTexts(recall), std::vector<std::string>{});
}
