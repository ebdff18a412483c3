// The printed vaccination record of one patient and the clinic settings at
// its foot. With RIMO_SCREENSHOT_DIR set, a long record is written there as
// a PDF for a look.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/Era.h"
#include "print/PrintRender.h"
#include "reports/ClinicSettings.h"
#include "reports/RecordPrint.h"
#include "tests/print/PrintFixture.h"
#include "tests/print/RecordFixture.h"

using namespace rimo;
using namespace rimo::reports;
using test::day;

namespace {

// Fixture for tests that load and save through the suite's database; each test starts with no
// clinic settings.
class RecordPrint : public test::PrintDbTest {
protected:
    // The suite's database keeps its settings from test to test.
    void SetUp() override
    {
        PrintDbTest::SetUp();
        // Rows 30 and 31 of M_SYSTEM hold what saveClinicSettings writes, as the counts in the
        // settings tests show; removing them makes loadClinicSettings return the empty default.
        db().exec("DELETE FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" IN (30, 31)");
    }
    // Counts the audit rows whose operation name is the given text, so a test can compare the
    // count before and after a save.
    int audits(const std::string& operation)
    {
        return intValue("SELECT count(*) FROM \"RIMO\".\"D_AUDIT\" WHERE \"OPNM\" = :OP",
                        db::Params().set("OP", operation));
    }
};

// The texts of the table row whose cells start at y, left to right.
std::vector<std::string> rowTexts(const print::Page& page, int y)
{
    // Keeps text rectangles whose top is exactly y and whose left edge is at x 150 or more, then
    // orders them by left edge; a y with no row gives an empty list.
    std::vector<const print::Op*> cells;
    for (const print::Op* op : test::textOps(page))
        if (op->kind == print::OpKind::TextRect && op->y1 == y && op->x1 >= 150) cells.push_back(op);
    std::sort(cells.begin(), cells.end(), [](const print::Op* a, const print::Op* b) { return a->x1 < b->x1; });
    std::vector<std::string> out;
    for (const print::Op* op : cells) out.push_back(op->text);
    return out;
}

using Row = std::vector<std::string>;

// A dose given with its record, for layouts made without a database.
GivenDose dose(int n)
{
    // Dose n is given on 2024-01-01 plus n days and carries lot "L" + n, so a page's lot column
    // shows which dose a row holds.
    GivenDose g;
    g.ID = 1;
    g.WCD = 10;
    g.RNO = n;
    g.JDTE = day("2024-01-01").addDays(n);
    g.recorded = true;
    g.WNAME = "ヒブワクチン";
    g.PRDNM = "製品";
    g.LOTNO = "L" + std::to_string(n);
    return g;
}

RecordContent someContent(int doses)
{
    RecordContent c;
    c.patient = {7, "山田 花子", "ヤマダ ハナコ", 1, day("2024-01-15")};
    // Doses 1 to doses, in order; zero gives none.
    for (int n = 1; n <= doses; ++n) c.doses.push_back(dose(n));
    c.clinic = {"みどり小児科クリニック", "東京都千代田区一番町1-2-3", "03-1234-5678"};
    c.printed = day("2026-12-13");
    return c;
}

} // namespace

TEST_F(RecordPrint, ListsEveryDoseGivenAndLeavesCancelledRecordsOut)
{
    // Patient and schedule 501 with the four doses of RecordFixture.h, one of them cancelled.
    test::addRecordFixture(db(), 501);
    // Stored before loading, so the loaded content and the page foot carry these values.
    ASSERT_TRUE(saveClinicSettings(db(), prompter, {"みどり小児科", "東京都千代田区一番町1-2-3", "03-1234-5678"}));
    const auto content = loadRecord(db(), prompter, 501, day("2026-12-13"));
    ASSERT_TRUE(content.has_value());
    const print::Document doc = layoutRecord(*content);
    EXPECT_EQ(doc.title, "予防接種記録");
    EXPECT_EQ(doc.orientation, print::Orientation::Portrait);
    ASSERT_EQ(doc.pages.size(), 1u);
    const print::Page& page = doc.pages[0];

    for (const char* text :
         {"予防接種記録", "501", "山田 花子", "ヤマダ ハナコ", "令和6（2024）年1月15日", "女", "みどり小児科",
          "東京都千代田区一番町1-2-3", "TEL 03-1234-5678", "印刷日 令和8（2026）年12月13日", "1 / 1 頁"})
        EXPECT_NE(test::findText(page, text), nullptr) << text;

    // Rows by date given; the dose given before records existed shows its
    // planned date and "記録なし" in the lot column; the voluntary one is 任意.
    EXPECT_EQ(rowTexts(page, 580), (Row{"接種日", "区分", "ワクチン", "回", "製品名", "ロット", "部位", "医師"}));
    EXPECT_EQ(rowTexts(page, 640),
              (Row{"2024/03/15", "定期", "ヒブワクチン", "1", "ヒブ製品Ａ", "HB001", "左上腕", "医師一"}));
    // A dose without a record stops after the lot cell, so its row has five cells instead of
    // eight.
    EXPECT_EQ(rowTexts(page, 700), (Row{"2024/04/12", "定期", "ヒブワクチン", "2", "記録なし"}));
    EXPECT_EQ(rowTexts(page, 760),
              (Row{"2025/01/20", "任意", "おたふく", "1", "おたふく製品", "OT777", "右上腕", "医師一"}));
    EXPECT_TRUE(rowTexts(page, 820).empty());
    // The cancelled record is no dose given.
    EXPECT_EQ(test::findText(page, "PC009"), nullptr);
    EXPECT_EQ(test::findText(page, "小児用肺炎球菌（１３価）"), nullptr);
    EXPECT_NE(test::findText(page, "記録なし：接種記録の導入前に接種済みとした接種です（接種日は予定日）。"), nullptr);
    EXPECT_EQ(test::misplacedTexts(doc), std::vector<std::string>{});
    // A successful load and layout raises no message.
    EXPECT_TRUE(prompter.records().empty());
}

TEST_F(RecordPrint, APatientWithoutDosesGetsOnePageSayingSo)
{
    // Neither the record fixture nor clinic settings are added here: only the patient row exists.
    addPatient(502, "鈴木 一郎", day("2025-02-01"));
    const auto content = loadRecord(db(), prompter, 502, day("2026-12-13"));
    ASSERT_TRUE(content.has_value());
    EXPECT_TRUE(content->doses.empty());
    const print::Document doc = layoutRecord(*content);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_NE(test::findText(doc.pages[0], "接種記録はありません。"), nullptr);
    EXPECT_NE(test::findText(doc.pages[0], "鈴木 一郎"), nullptr);
    EXPECT_NE(test::findText(doc.pages[0], "男"), nullptr);
    // No clinic set: the foot has the date and the page only.
    EXPECT_EQ(test::findText(doc.pages[0], "TEL "), nullptr);
    EXPECT_NE(test::findText(doc.pages[0], "1 / 1 頁"), nullptr);
    EXPECT_EQ(test::findText(doc.pages[0], "記録なし：接種記録の導入前に接種済みとした接種です（接種日は予定日）。"),
              nullptr);
    EXPECT_EQ(test::misplacedTexts(doc), std::vector<std::string>{});
}

TEST_F(RecordPrint, AnUnknownPatientIsRefused)
{
    // 99999 has no patient row; loadRecord returns no value and raises exactly one warning.
    EXPECT_FALSE(loadRecord(db(), prompter, 99999, day("2026-12-13")).has_value());
    ASSERT_EQ(prompter.records().size(), 1u);
    EXPECT_EQ(prompter.records()[0].kind, MsgKind::Warning);
    EXPECT_EQ(prompter.records()[0].title, "予防接種記録");
    EXPECT_EQ(prompter.records()[0].text, "存在しない患者番号です。");
}

TEST(RecordLayout, LongListsRunOverPagesWithTheHeadingOnEach)
{
    test::ensureFonts();
    struct Case {
        int doses, pages;
    };
    // The cases put a page at 33 rows: 33 doses fit one page, 34 spill one row onto a second, and
    // 70 = 33 + 33 + 4 take three.
    for (const Case c : {Case{33, 1}, Case{34, 2}, Case{70, 3}}) {
        SCOPED_TRACE(c.doses);
        const print::Document doc = layoutRecord(someContent(c.doses));
        ASSERT_EQ(int(doc.pages.size()), c.pages);
        // listed runs across pages, so each row's lot must match its place in the whole list.
        int listed = 0;
        for (int p = 0; p < c.pages; ++p) {
            const print::Page& page = doc.pages[size_t(p)];
            EXPECT_EQ(test::countText(page, "予防接種記録"), 1);
            EXPECT_EQ(test::countText(page, "山田 花子"), 1);
            EXPECT_EQ(rowTexts(page, 580).size(), 8u) << "the table heading on page " << p + 1;
            EXPECT_NE(test::findText(page, std::to_string(p + 1) + " / " + std::to_string(c.pages) + " 頁"), nullptr);
            EXPECT_NE(test::findText(page, "みどり小児科クリニック"), nullptr);
            // The rows carry on where the last page ended.
            for (int y = 640; !rowTexts(page, y).empty(); y += 60) {
                ++listed;
                EXPECT_EQ(rowTexts(page, y)[5], "L" + std::to_string(listed));
            }
        }
        EXPECT_EQ(listed, c.doses);
        EXPECT_EQ(test::misplacedTexts(doc), std::vector<std::string>{});
        // A PDF is written only with the environment variable set; otherwise nothing is written.
        if (const char* shots = std::getenv("RIMO_SCREENSHOT_DIR"))
            print::writePdf(doc, std::string(shots) + "/record-" + std::to_string(c.doses) + ".pdf");
    }
}

TEST(RecordLayout, LongEntriesAreSetSmallerOrWrappedToFitTheirCells)
{
    test::ensureFonts();
    RecordContent c = someContent(1);
    GivenDose& g = c.doses[0];
    g.WNAME = "沈降精製百日せきジフテリア破傷風不活化ポリオ";
    g.PRDNM = "長い製品名の見本ワクチン製剤皮下注射用シリンジ";
    g.LOTNO = "ABCDEFGHIJ1234567890";
    g.SITE = "左上腕（三角筋中央部）";
    g.DOCNM = "長谷川 久美子";
    // The patient name and clinic address are long too, but the check at the end finds only the
    // four dose fields among the wrapped blocks.
    c.patient.NAME = "寿限無寿限無五劫の擦り切れ海砂利水魚の水行末雲来末風来末";
    c.clinic.address = "北海道札幌市中央区北一条西一丁目二番地三 さっぽろ医療ビル 十二階 一二〇一号室";
    const print::Document doc = layoutRecord(c);
    EXPECT_EQ(test::misplacedTexts(doc), std::vector<std::string>{});
    if (const char* shots = std::getenv("RIMO_SCREENSHOT_DIR"))
        print::writePdf(doc, std::string(shots) + "/record-long-entries.pdf");
    // Too long for one line even at 6 pt, each takes two lines.
    std::vector<std::string> wrapped;
    // Every string-list block on the page must hold two lines whose total height stays inside its
    // box.
    for (const print::Op& op : doc.pages[0].ops) {
        if (op.kind != print::OpKind::StringList) continue;
        EXPECT_EQ(op.lines.size(), 2u);
        EXPECT_LE(op.y1 + int(op.lines.size()) * op.lineHeight, op.y2);
        wrapped.push_back(op.lines[0] + op.lines[1]);
    }
    // Joining the two lines gives back each whole entry, so wrapping drops no characters; the
    // order is that of the table columns.
    EXPECT_EQ(wrapped, (std::vector<std::string>{g.WNAME, g.PRDNM, g.LOTNO, g.SITE}));
}

TEST_F(RecordPrint, ClinicSettingsAreSavedOnceAndReadBack)
{
    // SetUp removed the settings rows, so the default empty settings come back.
    EXPECT_EQ(loadClinicSettings(db()), (ClinicSettings{}));
    const int before = audits("マスタ保存（医療機関設定）");
    // Surrounding blanks are trimmed before storing, as the read-back shows.
    ASSERT_TRUE(saveClinicSettings(db(), prompter, {"  みどり小児科 ", "東京都千代田区一番町1-2-3", " 03-1234-5678"}));
    EXPECT_EQ(loadClinicSettings(db()), (ClinicSettings{"みどり小児科", "東京都千代田区一番町1-2-3", "03-1234-5678"}));
    // One save of name, address and telephone writes two settings rows, each audited under the
    // same operation name.
    EXPECT_EQ(audits("マスタ保存（医療機関設定）"), before + 2) << "two rows, one operation";
    EXPECT_EQ(intValue("SELECT count(*) FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" IN (30, 31)"), 2);

    // Saving the same again writes nothing; clearing the address and the
    // telephone keeps the rows with NULL.
    ASSERT_TRUE(saveClinicSettings(db(), prompter, {"みどり小児科", "東京都千代田区一番町1-2-3", "03-1234-5678"}));
    EXPECT_EQ(audits("マスタ保存（医療機関設定）"), before + 2);
    ASSERT_TRUE(saveClinicSettings(db(), prompter, {"みどり小児科", "", ""}));
    EXPECT_EQ(loadClinicSettings(db()), (ClinicSettings{"みどり小児科", "", ""}));
    // Row 31 stays in place with STR1 NULL rather than being deleted.
    EXPECT_EQ(intValue("SELECT count(*) FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = 31 AND \"STR1\" IS NULL"), 1);
    EXPECT_TRUE(prompter.records().empty());
    // The other settings rows are left alone.
    EXPECT_EQ(intValue("SELECT count(*) FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = 90"), 1);
}

TEST_F(RecordPrint, BadClinicSettingsAreRefusedAndChangeNothing)
{
    // Valid settings are stored first, so each refused case can be checked against them.
    ASSERT_TRUE(saveClinicSettings(db(), prompter, {"みどり小児科", "住所", "03"}));
    const ClinicSettings stored = loadClinicSettings(db());
    struct Case {
        const char* name;
        ClinicSettings entered;
        std::string text;
    };
    // Limits in characters: name 100, address 255, telephone 30; a full-width space counts as
    // blank, and ESC, newline and tab count as control characters.
    const Case cases[] = {
        {"no name", {"", "住所", "03"}, "医療機関名を入力してください。"},
        {"blanks only", {"　 ", "住所", "03"}, "医療機関名を入力してください。"},
        {"name too long", {std::string(101, 'a'), "住所", "03"}, "医療機関名は100文字以内で入力してください。"},
        {"control character in the name", {"みどり\x1b小児科", "住所", "03"}, "医療機関名に制御文字が含まれています。"},
        {"control character in the address",
         {"みどり小児科", "住所\n二行目", "03"},
         "住所に制御文字が含まれています。"},
        {"control character in the telephone",
         {"みどり小児科", "住所", "03\t1"},
         "電話番号に制御文字が含まれています。"},
        {"address too long", {"みどり小児科", std::string(256, 'x'), "03"}, "住所は255文字以内で入力してください。"},
        {"telephone too long",
         {"みどり小児科", "住所", std::string(31, '0')},
         "電話番号は30文字以内で入力してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that exactly one warning from this save is counted.
        prompter.clear();
        EXPECT_FALSE(saveClinicSettings(db(), prompter, c.entered));
        ASSERT_EQ(prompter.records().size(), 1u);
        EXPECT_EQ(prompter.records()[0].kind, MsgKind::Warning);
        EXPECT_EQ(prompter.records()[0].title, "医療機関設定");
        EXPECT_EQ(prompter.records()[0].text, c.text);
        // A refused save leaves the stored settings unchanged.
        EXPECT_EQ(loadClinicSettings(db()), stored);
    }
    // A name of exactly 100 characters is taken.
    prompter.clear();
    // The name limit is inclusive: 100 characters pass where 101 fail.
    EXPECT_TRUE(saveClinicSettings(db(), prompter, {std::string(100, 'a'), "住所", "03"}));
}
