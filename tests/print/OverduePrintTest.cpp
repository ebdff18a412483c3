/*
 * Tests for the overdue-dose print job. OverduePrint reads open doses up to a date, optionally for
 * one vaccine code, into aryPrn and lays them out as a paged document. Each test builds a job on
 * the shared database, the prompter and a fixed clock. It then calls Proc_Init, Proc_SetArray,
 * print or printInPages and checks the recorded ops by their text and position. The paging tests
 * compare a document printed in one call with one built by repeated more() calls, including rows
 * that change between calls.
 */
#include <gtest/gtest.h>

#include "core/Clock.h"
#include "print/OverduePrint.h"
#include "tests/print/PrintFixture.h"

using namespace rimo;
using namespace rimo::print;
using test::day;

namespace {

class OverduePrintTest : public test::PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        // Flags only vaccine code 150 with DSPFLG 1. The init test shows that code missing from
        // the offered list, while the listing test still prints its doses under 全て.
        db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"DSPFLG\" = CASE WHEN \"WCD\" = 150 THEN 1 ELSE 0 END");
        // Every test starts with patient 7 (sex 1, born 2024-01-15) and schedule 1 for her. Tests
        // add further patients and schedules as they need them.
        addPatient(7, "山田 花子", day("2024-01-15"), 1);
        addHeader(1, 7);
    }
    // 9 * 3600 + 5 * 60 + 3 = 32703 seconds after midnight, which the footer prints as 2024/06/10
    // 09:05:03. The job's default date is the day before this clock.
    FixedClock clock{DateTime{day("2024-06-10"), 9 * 3600 + 5 * 60 + 3}};
};

} // namespace

TEST_F(OverduePrintTest, InitOffersShownVaccinesAndYesterday)
{
    OverduePrint job(db(), prompter, clock);
    job.Proc_Init();
    ASSERT_EQ(job.vaccines.size(), 12u); // "全て" and 11 shown vaccines
    EXPECT_EQ(job.vaccines[0].WCD, 0);
    EXPECT_EQ(job.vaccines[0].WNAME, "全て");
    EXPECT_EQ(job.vaccines[1].WNAME, "ヒブワクチン");
    for (const auto& v : job.vaccines) EXPECT_NE(v.WCD, 150);
    EXPECT_EQ(job.defaultDate, day("2024-06-09"));
}

TEST_F(OverduePrintTest, ListsOpenDosesUpToTheDate)
{
    addDose(1, 10, 1, day("2024-06-09")); // on the date: listed
    addDose(1, 10, 2, day("2024-06-10")); // the day after: not
    addDose(1, 20, 1, day("2024-05-01"), 1); // given: never
    addDose(1, 150, 1, day("2024-04-01")); // hidden vaccine: listed with "全て"
    OverduePrint job(db(), prompter, clock);
    // The open doses on or before 2024-06-09 are the code 150 dose on 2024-04-01 and the code 10
    // dose on 06-09, listed in date order. The argument 0 selects every vaccine.
    job.Proc_SetArray(day("2024-06-09"), 0);
    ASSERT_EQ(job.aryPrn.size(), 2u);
    EXPECT_EQ(job.aryPrn[0].WNAME, "日本脳炎");
    EXPECT_EQ(job.aryPrn[1].SDTE, day("2024-06-09"));
    EXPECT_EQ(job.aryPrn[1].KNJNM, "山田 花子");
    EXPECT_EQ(job.aryPrn[1].SEX, 1);
    // Filtering by code 10 leaves only the dose on the date.
    job.Proc_SetArray(day("2024-06-09"), 10);
    ASSERT_EQ(job.aryPrn.size(), 1u);
    EXPECT_EQ(job.aryPrn[0].RNO, 1);

    // The only code 20 dose is given, so print returns nothing and raises one information message
    // instead.
    EXPECT_FALSE(job.print(day("2024-06-09"), 20, "小児用肺炎球菌（１３価）"));
    ASSERT_EQ(prompter.records().size(), 1u);
    EXPECT_EQ(prompter.records()[0].kind, MsgKind::Information);
    EXPECT_EQ(prompter.records()[0].title, "小児ワクチン接種スケジュール");
    EXPECT_EQ(prompter.records()[0].text, "指定条件で未接種はありません。");
}

TEST_F(OverduePrintTest, SecondPageRepeatsHeadingsWithItsNumber)
{
    // 41 rows fill a page (tops 400 to 2800).
    for (int i = 0; i < 42; ++i) addDose(1, 10, i + 1, day("2024-03-01").addDays(i));
    // 42 doses one day apart from 2024-03-01 overflow the first page by one row. The 42nd dose,
    // dated 2024-03-01 + 41 days = 2024-04-11, opens page 2.
    OverduePrint job(db(), prompter, clock);
    const auto doc = job.print(day("2024-06-09"), 0, "全て");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->title, "未接種一覧");
    ASSERT_EQ(doc->pages.size(), 2u);
    EXPECT_EQ(test::countText(doc->pages[0], "ヒブワクチン"), 41);
    EXPECT_EQ(test::countText(doc->pages[1], "ヒブワクチン"), 1);
    for (size_t i = 0; i < 2; ++i) {
        const Page& p = doc->pages[i];
        for (const char* text : {"ワクチン未接種一覧", "ワクチン：全て", "2024年6月9日以前未接種", "接種日付",
                                 "患者番号", "氏名", "生年月日", "性別", "接種回数", "接種時年齢"})
            EXPECT_EQ(test::countText(p, text), 1) << text;
        const Op* time = test::findText(p, "2024/06/10 09:05:03");
        ASSERT_NE(time, nullptr);
        // Footer: the printed time sits at the left margin and the page number is right-anchored
        // at x 1950, both at y 2860 on every page.
        EXPECT_EQ(std::vector<int>({time->x1, time->y1, int(time->font.size)}), std::vector<int>({150, 2860, 9}));
        const Op* number = test::findText(p, std::to_string(i + 1) + " 頁");
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->anchor, Anchor::RT);
        EXPECT_EQ(std::vector<int>({number->x1, number->y1}), std::vector<int>({1950, 2860}));
    }
    const Op* first = test::findText(doc->pages[1], "2024/4/11");
    ASSERT_NE(first, nullptr);
    // A page's first row has its top at 400 and is 60 high. That step gives (2800 - 400) / 60 + 1
    // = 41 rows a page.
    EXPECT_EQ(std::vector<int>({first->x1, first->x2, first->y1, first->y2}), std::vector<int>({150, 345, 400, 460}));
    // A rule spans the full 150 to 1950 width at the footer's y.
    EXPECT_TRUE(test::hasLine(doc->pages[0], 150, 1950, 2860, 2860));
    // The birth date 2024-01-15 prints in era form, right-aligned. The age at 2024-04-11 is two
    // full months, since 04-15 is not yet reached, and sex 1 prints as 女.
    const Op* row = test::findText(doc->pages[1], "R6.1.15");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->align, Align::RC);
    EXPECT_NE(test::findText(doc->pages[1], "女"), nullptr);
    EXPECT_NE(test::findText(doc->pages[1], "0才2ヶ月"), nullptr);
}

TEST_F(OverduePrintTest, LongNamesShrinkButNotBelowSixPoints)
{
    // Adds a ten-character name and a much longer one, with schedules 2 and 3, so the name column
    // gets both a moderate and an extreme overflow.
    addPatient(8, "寿限無寿限無五劫の擦", day("2023-03-01"));
    addPatient(9, "寿限無寿限無五劫の擦り切れ海砂利水魚の水行末雲来末", day("2023-03-01"));
    addHeader(2, 8);
    addHeader(3, 9);
    addDose(1, 10, 1, day("2024-06-01"));
    addDose(2, 20, 1, day("2024-06-02"));
    addDose(3, 10, 1, day("2024-06-03"));
    OverduePrint job(db(), prompter, clock);
    const auto doc = job.print(day("2024-06-09"), 0, "全て");
    ASSERT_TRUE(doc);
    const Page& p = doc->pages[0];
    PrintKit kit;
    kit.BeginDoc(Orientation::Portrait, "");
    // Measures a text's width at a given size with the same kit the job draws with.
    auto widthAt = [&](const std::string& text, double size) {
        kit.FontSize(size);
        return kit.TextWidth(text);
    };
    struct Case {
        const char* text;
        int limit;
        bool shrunk, floor;
    };
    // limit is the column width: 310 for names, 370 for vaccine names. A shrunk text must be at
    // the largest size, in steps of one point, that fits. A floor text stops at 6 pt even though
    // it still overflows there.
    for (const Case& c :
         {Case{"山田 花子", 310, false, false}, Case{"寿限無寿限無五劫の擦", 310, true, false},
          Case{"寿限無寿限無五劫の擦り切れ海砂利水魚の水行末雲来末", 310, true, true},
          Case{"ヒブワクチン", 370, false, false}, Case{"小児用肺炎球菌（１３価）", 370, true, false}}) {
        const Op* op = test::findText(p, c.text);
        ASSERT_NE(op, nullptr) << c.text;
        const double size = op->font.size;
        if (!c.shrunk) {
            EXPECT_EQ(size, 10) << c.text;
        } else if (c.floor) {
            EXPECT_EQ(size, 6) << c.text;
            EXPECT_GT(widthAt(c.text, 6), c.limit);
        } else {
            EXPECT_LT(size, 10) << c.text;
            EXPECT_LE(widthAt(c.text, size), c.limit) << c.text;
            EXPECT_GT(widthAt(c.text, size + 1), c.limit) << c.text;
        }
    }
    // The columns after a shrunk name are back at 10 pt.
    for (const Op* op : test::textOps(p))
        if (op->x1 == 850 && op->y1 >= 400) {
            EXPECT_EQ(op->font.size, 10) << op->text;
        }
}

TEST_F(OverduePrintTest, TheWidestDatesAndAgesFitTheirColumns)
{
    // Two-digit months and days, a Heisei birth date and an age of eleven
    // years: every text of the row stays inside its box.
    addPatient(8, "佐藤 次郎", day("2013-12-28"));
    addHeader(2, 8);
    // Sorted by date, patient 7's 2024-12-10 row comes first. The second row has a two-digit month
    // and day.
    addDose(2, 130, 1, day("2025-11-27"));
    addDose(1, 10, 1, day("2024-12-10"));
    OverduePrint job(db(), prompter, clock);
    const auto doc = job.print(day("2025-12-31"), 0, "全て");
    ASSERT_TRUE(doc);
    PrintKit kit;
    kit.BeginDoc(Orientation::Portrait, "");
    int rowTexts = 0;
    for (const Op* op : test::textOps(doc->pages[0])) {
        // Only the boxed texts of the rows, from y 400 down, are measured.
        if (op->kind != OpKind::TextRect || op->y1 < 400) continue;
        ++rowTexts;
        kit.FontSize(op->font.size);
        EXPECT_LE(kit.TextWidth(op->text), op->x2 - op->x1) << op->text << " at " << op->font.size << " pt";
    }
    // Two rows of eight boxed texts each.
    EXPECT_EQ(rowTexts, 2 * 8);
    EXPECT_NE(test::findText(doc->pages[0], "2025/11/27"), nullptr);
    EXPECT_NE(test::findText(doc->pages[0], "H25.12.28"), nullptr);
    // Born 2013-12-28 and dosed 2025-11-27: eleven years to 2024-12-28, plus ten months to
    // 2025-10-28, one day short of eleven months.
    EXPECT_NE(test::findText(doc->pages[0], "11才10ヶ月"), nullptr);
}

TEST_F(OverduePrintTest, MissingPatientLeavesAgeEmpty)
{
    // A schedule whose patient was deleted has no birth date to count from.
    addHeader(2, 99);
    // Patient 99 is never added, and patient 7 has no doses here, so no row can carry an age.
    addDose(2, 10, 1, day("2024-06-01"));
    OverduePrint job(db(), prompter, clock);
    const auto doc = job.print(day("2024-06-09"), 0, "全て");
    ASSERT_TRUE(doc);
    for (const Op* op : test::textOps(doc->pages[0])) {
        // x 1750 and y 400 are the age box of the only row.
        if (op->x1 == 1750 && op->y1 == 400) {
            EXPECT_EQ(op->text, "");
        }
        EXPECT_EQ(op->text.find("才"), std::string::npos) << op->text;
    }
}

TEST_F(OverduePrintTest, LongVaccineConditionStaysClearOfTheTitle)
{
    addDose(1, 20, 1, day("2024-06-01"));
    OverduePrint job(db(), prompter, clock);
    const auto doc = job.print(day("2024-06-09"), 20, "小児用肺炎球菌（１３価）");
    ASSERT_TRUE(doc);
    const Op* condition = test::findText(doc->pages[0], "ワクチン：小児用肺炎球菌（１３価）");
    ASSERT_NE(condition, nullptr);
    PrintKit kit;
    kit.BeginDoc(Orientation::Portrait, "");
    kit.FontSize(14);
    // The title is centred on the 2100-wide page at 14 pt. The condition starts at x 150 and must
    // end at least 20 short of the title.
    const int titleLeft = (2100 - kit.TextWidth("ワクチン未接種一覧")) / 2;
    kit.FontSize(condition->font.size);
    EXPECT_LT(condition->font.size, 12);
    EXPECT_LE(150 + kit.TextWidth(condition->text), titleLeft - 20);
    // Only the vaccine condition shrinks; the date condition keeps 12 pt.
    EXPECT_EQ(test::findText(doc->pages[0], "2024年6月9日以前未接種")->font.size, 12);
}

namespace {

// The texts of a document with their places, page by page, for comparing
// two documents.
std::vector<std::string> placedTexts(const Document& doc)
{
    std::vector<std::string> out;
    // Each entry reads page:x,y text, so two equal lists mean the same texts at the same places on
    // the same pages.
    for (size_t i = 0; i < doc.pages.size(); ++i)
        for (const Op* op : test::textOps(doc.pages[i]))
            out.push_back(std::to_string(i + 1) + ":" + std::to_string(op->x1) + "," + std::to_string(op->y1) + " "
                          + op->text);
    return out;
}

} // namespace

TEST_F(OverduePrintTest, PagesReadInTurnsGiveTheWholeListInItsOrder)
{
    // Three schedules with doses on a few days, so that one day's doses
    // cross page boundaries; added out of order. The second day's doses
    // carry a time of day to the microsecond, and the second page starts
    // among them: exactly after the last dose read, neither repeating nor
    // skipping one.
    addPatient(8, "佐藤 次郎", day("2023-05-02"));
    addHeader(2, 8);
    addHeader(3, 7);
    struct Case {
        int doses;
        int pagesPerCall;
        size_t pages;
    };
    // Each case is {doses, pagesPerCall, expected pages} at 41 rows a page. 41 doses fill exactly
    // one page, 42 spill one row, 87 need three (41 + 41 + 5) and 124 need four.
    const Case cases[] = {{1, 1, 1}, {41, 1, 1}, {42, 1, 2}, {87, 1, 3}, {87, 2, 3}, {124, 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.doses) + " doses, " + std::to_string(c.pagesPerCall) + " pages per call");
        // Clears the previous case's doses before adding the next set.
        db().exec("DELETE FROM \"RIMO\".\"D_VAKZINMSC\"");
        // Doses are added from the last index down. The schedule cycles 3, 2, 1, the code steps
        // through 10 to 50 every three doses, the number rises every 15 doses and the date every
        // 30. So no two doses share schedule, code and number, and index 41, where page 2 begins,
        // falls among the second day's timed doses.
        for (int i = c.doses - 1; i >= 0; --i)
            addDose(3 - i % 3, 10 + 10 * (i / 3 % 5), i / 15 + 1, day("2024-03-01").addDays(i / 30));
        db().exec("UPDATE \"RIMO\".\"D_VAKZINMSC\" SET \"SDTE\" = \"SDTE\" + interval '10:30:00.123456'"
                  " WHERE \"SDTE\" >= '2024-03-02' AND \"SDTE\" < '2024-03-03'");

        OverduePrint whole(db(), prompter, clock);
        const auto doc = whole.print(day("2024-06-09"), 0, "全て");
        ASSERT_TRUE(doc);
        ASSERT_EQ(whole.aryPrn.size(), size_t(c.doses));
        for (size_t i = 1; i < whole.aryPrn.size(); ++i) {
            const TrecPRN& a = whole.aryPrn[i - 1];
            const TrecPRN& b = whole.aryPrn[i];
            // Rows must rise strictly by date, schedule, code and number: the order the pages must
            // follow.
            EXPECT_LT(std::tie(a.SDTE, a.KNO, a.WCD, a.RNO), std::tie(b.SDTE, b.KNO, b.WCD, b.RNO)) << i;
        }

        OverduePrint paged(db(), prompter, clock);
        auto first = paged.printInPages(day("2024-06-09"), 0, "全て", c.pagesPerCall);
        ASSERT_TRUE(first);
        // printInPages gives back a single page. more is present from 41 doses on, even when those
        // 41 fill only that one page.
        ASSERT_EQ(first->first.pages.size(), 1u);
        EXPECT_EQ(first->first.title, "未接種一覧");
        EXPECT_EQ(bool(first->more), c.doses >= 41);
        Document built = first->first;
        int calls = 0;
        while (first->more && first->more(built)) ++calls;
        EXPECT_EQ(built.pages.size(), c.pages);
        EXPECT_EQ(placedTexts(built), placedTexts(*doc));
        EXPECT_LE(calls, int(c.pages));
    }
    // No case may raise a message.
    EXPECT_TRUE(prompter.records().empty()) << prompter.lastText();
}

TEST_F(OverduePrintTest, DosesGivenWhileThePagesAreReadAreLeftOut)
{
    // Another workstation records a dose of a later page, and adds an
    // overdue dose before the point reached: the later pages neither repeat
    // nor skip anything else.
    for (int i = 0; i < 50; ++i) addDose(1, 10, i + 1, day("2024-03-01").addDays(i));
    OverduePrint job(db(), prompter, clock);
    auto paged = job.printInPages(day("2024-06-09"), 0, "全て", 1);
    ASSERT_TRUE(paged);
    // After page 1 (numbers 1 to 41), dose 45 is marked given and a code 20 dose dated before the
    // point reached is added.
    db().exec("UPDATE \"RIMO\".\"D_VAKZINMSC\" SET \"JFLG\" = 1 WHERE \"RNO\" = 45");
    addDose(1, 20, 1, day("2024-03-02"));
    // The eight remaining rows fit on page 2, so more returns false once that page is added.
    EXPECT_FALSE(paged->more(paged->first));
    ASSERT_EQ(job.aryPrn.size(), 49u);
    for (size_t i = 0; i < job.aryPrn.size(); ++i) {
        EXPECT_EQ(job.aryPrn[i].WCD, 10);
        // 41 + 8 = 49 rows, all code 10. Number 45 is skipped, so index 44 onward holds numbers 46
        // to 50, and the new code 20 dose never appears.
        EXPECT_EQ(job.aryPrn[i].RNO, int(i < 44 ? i + 1 : i + 2));
    }
    ASSERT_EQ(paged->first.pages.size(), 2u);
    EXPECT_NE(test::findText(paged->first.pages[1], "2 頁"), nullptr);
}
