/*
 * Tests SchedulePrint, which after Proc_Init reads one schedule's patient and planned doses and
 * lays them out as a list, as a strip with a row for each day, or as a grid of month calendars;
 * gridGeometry and the day, age and dose-number formatters are tested too. The fixture gives
 * patient 7 on schedule 1, and each case adds doses before Proc_Init. Positions are page
 * coordinates in 0.1 mm, checked against fixed row tops, column edges and font sizes. The last
 * case runs every layout over its widest texts through misplacedTexts.
 */
#include <map>

#include <gtest/gtest.h>

#include "print/MonthGrid.h"
#include "print/PrintTexts.h"
#include "print/SchedulePrint.h"
#include "tests/print/PrintFixture.h"

using namespace rimo;
using namespace rimo::print;
using test::day;

namespace {

// Schedule 1 carries the remark メモあり, which Proc_Init reads into patient.HBIKO.
class SchedulePrintTest : public test::PrintDbTest {
protected:
    // Patient 7 born 2024-01-15 with schedule 1.
    void SetUp() override
    {
        PrintDbTest::SetUp();
        addPatient(7, "山田 花子", day("2024-01-15"), 1);
        addHeader(1, 7, "メモあり");
    }
    // Builds a fresh job on schedule 1 and prints the given months; a failed print records the
    // prompter's last message and yields an empty Document, so the caller's size checks fail
    // instead of reading a missing value.
    Document printed(ScheduleLayout layout, const char* from, const char* to, int monthsPerPage = 1)
    {
        SchedulePrint job(db(), prompter);
        EXPECT_TRUE(job.Proc_Init(1));
        auto doc = job.print(layout, monthsPerPage, day(from), day(to));
        EXPECT_TRUE(doc.has_value()) << prompter.lastText();
        return doc ? *doc : Document{};
    }
};

} // namespace

TEST_F(SchedulePrintTest, InitReadsThePatientAndThePlannedMonths)
{
    addDose(1, 10, 1, day("2024-03-15"));
    addDose(1, 10, 2, day("2024-06-30"), 1);
    SchedulePrint job(db(), prompter);
    ASSERT_TRUE(job.Proc_Init(1));
    EXPECT_EQ(job.patient.NAME, "山田 花子");
    EXPECT_EQ(job.patient.HBIKO, "メモあり");
    EXPECT_EQ(job.FBirth, day("2024-01-15"));
    // Months run from the first of the earliest dose's month to the first of the latest's:
    // 2024-03-15 gives 2024-03-01 and 2024-06-30 gives 2024-06-01.
    EXPECT_EQ(job.startMonth, day("2024-03-01"));
    EXPECT_EQ(job.endMonth, day("2024-06-01"));

    // "生" then "年": the first twelve months of life.
    job.setStartToBirth();
    job.setEndToYear();
    EXPECT_EQ(job.startMonth, day("2024-01-01"));
    EXPECT_EQ(job.endMonth, day("2024-12-01"));
}

TEST_F(SchedulePrintTest, DeletedScheduleOrOneWithoutLinesIsReported)
{
    addHeader(2, 7); // a header without lines
    // Schedule 2 has a header but no lines, and schedule 99 does not exist; both get the same
    // warning.
    for (int kno : {2, 99}) {
        prompter.clear();
        SchedulePrint job(db(), prompter);
        EXPECT_FALSE(job.Proc_Init(kno)) << kno;
        ASSERT_EQ(prompter.records().size(), 1u);
        EXPECT_EQ(prompter.records()[0].kind, MsgKind::Warning);
        EXPECT_EQ(prompter.records()[0].title, "ワクチン接種スケジュール");
        EXPECT_EQ(prompter.records()[0].text, "接種スケジュールが削除されました。");
    }
}

TEST_F(SchedulePrintTest, PeriodSelectsDosesAndBuildsTheLegend)
{
    addDose(1, 120, 1, day("2024-03-31"), 1); // given doses are printed too
    addDose(1, 10, 1, day("2024-03-01"));
    addDose(1, 10, 2, day("2024-04-01"));
    SchedulePrint job(db(), prompter);
    ASSERT_TRUE(job.Proc_Init(1));
    // aryWSC gets one entry per vaccine, WCD 10 before 120, and FSetumei joins each KIGO and name
    // with a colon, separated by commas, after 【記号説明】.
    job.Proc_SetArray(day("2024-03-20"), day("2024-03-05"));
    ASSERT_EQ(job.aryWSC.size(), 2u);
    EXPECT_EQ(job.aryWSC[0].WCD, 10);
    EXPECT_EQ(job.aryWSC[1].KIGO, "イ");
    EXPECT_EQ(job.aryWSC[1].WSYUNM, "不活化ワクチン");
    EXPECT_EQ(job.FSetumei, "【記号説明】ヒ:ヒブワクチン,イ:インフルエンザ");

    // A start month after the end month finds nothing and prints nothing.
    EXPECT_FALSE(job.print(ScheduleLayout::List, 1, day("2024-05-01"), day("2024-03-01")));
    EXPECT_EQ(prompter.records().back().kind, MsgKind::Information);
    EXPECT_EQ(prompter.records().back().title, "ワクチン接種スケジュール");
    EXPECT_EQ(prompter.records().back().text, "接種予定がありません。");
    EXPECT_TRUE(job.FSetumei.empty());
}

TEST_F(SchedulePrintTest, ListShowsADateOnceForThreeDosesOfThatDay)
{
    addDose(1, 10, 1, day("2024-03-15"));
    // Three doses on 2024-04-12, WCD 10 as its second dose, between single doses in March and May.
    for (int wcd : {10, 20, 30}) addDose(1, wcd, wcd == 10 ? 2 : 1, day("2024-04-12"));
    addDose(1, 10, 3, day("2024-05-20"));
    const Document doc = printed(ScheduleLayout::List, "2024-03-01", "2024-05-01");
    ASSERT_EQ(doc.pages.size(), 1u);
    const Page& p = doc.pages[0];
    EXPECT_EQ(doc.title, "接種予定一覧");
    EXPECT_EQ(doc.orientation, Orientation::Portrait);

    // The date of a shared day is printed once, in the rectangle of its first row: x 150 to 520, y
    // 520 to 580.
    EXPECT_EQ(test::countText(p, "2024年 4月12日(金)"), 1);
    const Op* date = test::findText(p, "2024年 4月12日(金)");
    EXPECT_EQ(std::vector<int>({date->x1, date->x2, date->y1, date->y2}), std::vector<int>({150, 520, 520, 580}));
    // Rows: 460, 520 (new date), 580 and 640 (same date), 700 (new date).
    EXPECT_TRUE(test::hasLine(p, 150, 1950, 520, 520));
    EXPECT_TRUE(test::hasLine(p, 520, 1950, 580, 580));
    EXPECT_TRUE(test::hasLine(p, 520, 1950, 640, 640));
    EXPECT_FALSE(test::hasLine(p, 150, 1950, 580, 580));
    EXPECT_TRUE(test::hasLine(p, 150, 1950, 700, 700));
    EXPECT_TRUE(test::hasLine(p, 150, 1950, 760, 760)); // closes the table

    const Op* pcv = test::findText(p, "小児用肺炎球菌（１３価）");
    ASSERT_NE(pcv, nullptr);
    EXPECT_EQ(pcv->align, Align::LC);
    // The vaccine name starts 10 units right of the date column's edge at 520, in the second row
    // of 2024-04-12.
    EXPECT_EQ(std::vector<int>({pcv->x1, pcv->y1}), std::vector<int>({530, 580}));
    // 2024-03-15 is two whole months after the birth on 2024-01-15, right-aligned in the age
    // column from 1360 to 1580.
    const Op* age = test::findText(p, "0才2ヶ月");
    ASSERT_NE(age, nullptr);
    EXPECT_EQ(std::vector<int>({age->x1, age->x2}), std::vector<int>({1360, 1580}));
    EXPECT_EQ(age->align, Align::RC);
    EXPECT_NE(test::findText(p, "0才4ヶ月"), nullptr); // 2024-05-20
    EXPECT_NE(test::findText(p, "(令和6（2024）年1月15日生)"), nullptr);
}

TEST_F(SchedulePrintTest, ListBreaksPagesAndRepeatsItsHeadings)
{
    // 40 rows fill a page (tops 460 to 2800); the 41st continues the date of
    // the 40th on a new page.
    for (int i = 1; i <= 39; ++i) addDose(1, 10, i, day("2024-02-01").addDays(i));
    addDose(1, 10, 40, day("2024-04-01"));
    addDose(1, 20, 1, day("2024-04-01"));
    const Document doc = printed(ScheduleLayout::List, "2024-02-01", "2024-04-01");
    ASSERT_EQ(doc.pages.size(), 2u);
    const Page& first = doc.pages[0];
    const Page& second = doc.pages[1];
    // Thirty-nine daily rows plus the first row of 2024-04-01, all WCD 10.
    EXPECT_EQ(test::countText(first, "ヒブワクチン"), 40);
    // The 40th row starts at 460 + 39 × 60 = 2800 and closes at 2860; no 41st row follows on this
    // page.
    EXPECT_TRUE(test::hasLine(first, 150, 1950, 2860, 2860));
    EXPECT_FALSE(test::hasLine(first, 150, 1950, 2920, 2920));

    for (const char* heading :
         {"接種予定一覧", "山田 花子", "接種日付", "ワクチン", "種類", "回数", "接種時年齢", "メモ"})
        EXPECT_EQ(test::countText(second, heading), 1) << heading;
    const Op* date = test::findText(second, "2024年 4月 1日(月)");
    ASSERT_NE(date, nullptr);
    // The continued day's date is printed again in the top row of the new page.
    EXPECT_EQ(date->y1, 460);
    EXPECT_NE(test::findText(second, "小児用肺炎球菌（１３価）"), nullptr);
    // The second page's one row is closed at 460 + 60.
    EXPECT_TRUE(test::hasLine(second, 150, 1950, 520, 520));
}

TEST_F(SchedulePrintTest, StripHasARowForEveryDayOfALeapFebruary)
{
    addDose(1, 10, 1, day("2024-02-05"));
    addDose(1, 20, 1, day("2024-02-05"));
    const Document doc = printed(ScheduleLayout::Strip, "2024-02-01", "2024-03-01");
    EXPECT_EQ(doc.title, "接種予定カレンダー");
    ASSERT_EQ(doc.pages.size(), 2u); // March is printed without doses
    const Page& feb = doc.pages[0];
    EXPECT_NE(test::findText(feb, "令和6(2024)年"), nullptr);
    EXPECT_NE(test::findText(feb, "２月"), nullptr);
    const Op* d29 = test::findText(feb, "29");
    ASSERT_NE(d29, nullptr);
    // Day rows are 74 apart from 474, so the 29th starts at 474 + 28 × 74 = 2546.
    EXPECT_EQ(d29->y1, 474 + 28 * 74);
    EXPECT_EQ(d29->font.size, 14);
    EXPECT_EQ(test::findText(feb, "30"), nullptr);
    // The last row closes at 2546 + 74 = 2620; with no day 30 there is no line at 2694.
    EXPECT_TRUE(test::hasLine(feb, 150, 1950, 2620, 2620));
    EXPECT_FALSE(test::hasLine(feb, 150, 1950, 2694, 2694));
    // 1 February 2024 is a Thursday.
    const Op* weekday = test::findText(feb, "木");
    ASSERT_NE(weekday, nullptr);
    EXPECT_EQ(weekday->y1, 474);
    // Doses of one day share a row, each written as name[n回目] and joined by commas; day 5 starts
    // at 474 + 4 × 74 = 770, with text from x 330 to the table's right edge.
    const Op* doses = test::findText(feb, "ヒブワクチン[1回目],小児用肺炎球菌（１３価）[1回目]");
    ASSERT_NE(doses, nullptr);
    EXPECT_EQ(std::vector<int>({doses->x1, doses->x2, doses->y1}), std::vector<int>({330, 1950, 474 + 4 * 74}));
    EXPECT_EQ(doses->font.size, 11);
    EXPECT_NE(test::findText(doc.pages[1], "３月"), nullptr);
    EXPECT_NE(test::findText(doc.pages[1], "31"), nullptr);
}

TEST_F(SchedulePrintTest, StripShrinksALongDayDownToSixPoints)
{
    // Day 1: two doses; day 2: 4 doses; day 3: 20 doses.
    addDose(1, 10, 1, day("2024-03-01"));
    addDose(1, 20, 1, day("2024-03-01"));
    for (int r = 1; r <= 4; ++r) addDose(1, 20, 10 + r, day("2024-03-02"));
    for (int r = 1; r <= 20; ++r) addDose(1, 20, 20 + r, day("2024-03-03"));
    const Document doc = printed(ScheduleLayout::Strip, "2024-03-01", "2024-03-01");
    PrintKit kit;
    kit.BeginDoc(Orientation::Portrait, "");
    // Measures with a separate PrintKit at a chosen size, so its widths can be compared with the
    // size the strip chose.
    auto widthAt = [&](const std::string& text, double size) {
        kit.FontSize(size);
        return kit.TextWidth(text);
    };
    // Each text at x 330 is filed under its day: (y1 − 474) / 74 + 1.
    std::map<int, const Op*> byRow;
    for (const Op* op : test::textOps(doc.pages[0]))
        if (op->x1 == 330) byRow[(op->y1 - 474) / 74 + 1] = op;
    ASSERT_EQ(byRow.size(), 3u);
    EXPECT_EQ(byRow[1]->font.size, 11);
    const Op* mid = byRow[2];
    EXPECT_LT(mid->font.size, 11);
    EXPECT_GT(mid->font.size, 6);
    // 1620 is the dose column's width, 1950 − 330; the chosen size fits, and one point more would
    // not.
    EXPECT_LE(widthAt(mid->text, mid->font.size), 1620);
    EXPECT_GT(widthAt(mid->text, mid->font.size + 1), 1620);
    // Day 3 is still too wide at 6 pt, the smallest size the strip uses.
    EXPECT_EQ(byRow[3]->font.size, 6);
    EXPECT_GT(widthAt(byRow[3]->text, 6), 1620);
}

TEST(GridGeometry, DividesThePageByMonthsPerPage)
{
    struct Case {
        int months;
        Orientation orientation;
        int C, R, Mw, Th, Mh;
    };
    // Months per page pick the orientation and a C-columns-by-R-rows arrangement: 1 and 4 are
    // landscape, 2 and 6 portrait. The single-column widths equal seven day columns across the
    // page less 70 a side: (2970 − 140) / 7 = 404 and (2100 − 140) / 7 = 280.
    for (const Case& c :
         {Case{1, Orientation::Landscape, 1, 1, 404, 78, 247}, Case{2, Orientation::Portrait, 1, 2, 280, 58, 187},
          Case{4, Orientation::Landscape, 2, 2, 197, 37, 118}, Case{6, Orientation::Portrait, 2, 3, 135, 38, 120}}) {
        const GridGeometry g = gridGeometry(c.months);
        EXPECT_EQ(g.orientation, c.orientation) << c.months;
        EXPECT_EQ(std::vector<int>({g.C, g.R, g.Mw, g.Th, g.Mh}), std::vector<int>({c.C, c.R, c.Mw, c.Th, c.Mh}))
            << c.months;
    }
}

TEST_F(SchedulePrintTest, SixMonthsFromAprilFillColumnsThenANewPage)
{
    addDose(1, 10, 1, day("2024-04-10"));
    addDose(1, 10, 2, day("2024-10-10"));
    // April to October is seven months: six fill page one and October starts page two.
    const Document doc = printed(ScheduleLayout::Calendar, "2024-04-01", "2024-10-01", 6);
    EXPECT_EQ(doc.orientation, Orientation::Portrait);
    ASSERT_EQ(doc.pages.size(), 2u);
    const GridGeometry g = gridGeometry(6);
    struct Placed {
        const char* title;
        int c, r;
    };
    // Months fill a column top to bottom before moving to the next.
    for (const Placed& m :
         {Placed{"令和6(2024)年 4月", 1, 1}, Placed{"令和6(2024)年 5月", 1, 2}, Placed{"令和6(2024)年 6月", 1, 3},
          Placed{"令和6(2024)年 7月", 2, 1}, Placed{"令和6(2024)年 8月", 2, 2}, Placed{"令和6(2024)年 9月", 2, 3}}) {
        const Op* t = test::findText(doc.pages[0], m.title);
        ASSERT_NE(t, nullptr) << m.title;
        EXPECT_EQ(t->anchor, Anchor::LB);
        // Each title sits 5 units above its month's top, at the left edge of its column.
        EXPECT_EQ(std::vector<int>({t->x1, t->y1}), std::vector<int>({g.monthX(m.c), g.monthY(m.r) - 5})) << m.title;
        EXPECT_EQ(t->font.size, 8); // 38 × 0.8 / 254 × 72 = 8.6
    }
    // The marks' size (10 pt by the cell height) is lowered until two fit
    // side by side in a 13.5 mm cell.
    const Op* mark = test::findText(doc.pages[0], "ヒ①");
    ASSERT_NE(mark, nullptr);
    // Two marks side by side must fit in half a day cell less 2: 135 / 2 − 2 = 65 in integer
    // arithmetic; 9 pt fits and 10 pt does not.
    EXPECT_EQ(mark->font.size, 9);
    PrintKit kit;
    kit.BeginDoc(Orientation::Portrait, "");
    kit.FontSize(mark->font.size);
    EXPECT_LE(kit.TextWidth("ヒ①"), g.Mw / 2 - 2);
    kit.FontSize(10);
    EXPECT_GT(kit.TextWidth("ヒ①"), g.Mw / 2 - 2);

    const Op* october = test::findText(doc.pages[1], "令和6(2024)年 10月");
    ASSERT_NE(october, nullptr);
    // October takes the first column's slot, x 70, on the second page.
    EXPECT_EQ(std::vector<int>({october->x1, october->y1}), std::vector<int>({70, g.monthY(1) - 5}));
    // Every page repeats the name, the birth date and the legend.
    for (const Page& p : doc.pages) {
        EXPECT_NE(test::findText(p, "山田 花子"), nullptr);
        EXPECT_NE(test::findText(p, "(令和6（2024）年1月15日生)"), nullptr);
        const Op& legend = p.ops.at(2);
        ASSERT_EQ(legend.kind, OpKind::StringList);
        EXPECT_EQ(legend.lines,
                  (std::vector<std::string>{"【記号説明】ヒ:ヒブワクチン", "　記号の後ろの数字は接種回数です。"}));
        EXPECT_EQ(std::vector<int>({legend.x1, legend.x2, legend.y1, legend.y2, legend.lineHeight}),
                  std::vector<int>({70, 2030, 2770, 2890, 40}));
    }
}

TEST_F(SchedulePrintTest, MonthGridMarksDosesWithCircledNumbers)
{
    // 2024-05-01 is a Wednesday: the 15th stands in column 3, row 3.
    addDose(1, 10, 3, day("2024-05-15"));
    addDose(1, 120, 12, day("2024-05-15"));
    // Five doses on the 22nd (column 3, row 4).
    for (int wcd : {10, 20, 30, 100, 130}) addDose(1, wcd, wcd == 10 ? 4 : 1, day("2024-05-22"));
    const Document doc = printed(ScheduleLayout::Calendar, "2024-05-01", "2024-05-01", 1);
    EXPECT_EQ(doc.orientation, Orientation::Landscape);
    ASSERT_EQ(doc.pages.size(), 1u);
    const Page& p = doc.pages[0];
    const GridGeometry g = gridGeometry(1); // Mw 404, Th 78, Mh 247
    const int X = g.monthX(1), Y = g.monthY(1);

    // With Sunday as column 0, Wednesday the 1st puts the 15th in column 3 of the third week,
    // below Th.
    const int fx15 = X + 3 * g.Mw, fy15 = Y + g.Th + 2 * g.Mh;
    const Op* d15 = test::findText(p, "15");
    ASSERT_NE(d15, nullptr);
    // The day number fills the top 123 units of the 247-unit cell, starting 10 units in, bold at
    // 28 pt.
    EXPECT_EQ(std::vector<int>({d15->x1, d15->x2, d15->y1, d15->y2}),
              std::vector<int>({fx15 + 10, fx15 + g.Mw, fy15, fy15 + 123}));
    EXPECT_TRUE(d15->font.bold);
    EXPECT_EQ(d15->font.size, 28);
    const Op* hib = test::findText(p, "ヒ③");
    const Op* flu = test::findText(p, "イ12");
    ASSERT_NE(hib, nullptr);
    ASSERT_NE(flu, nullptr);
    EXPECT_EQ(hib->anchor, Anchor::LT);
    EXPECT_FALSE(hib->font.bold);
    EXPECT_EQ(hib->font.size, 21); // lc 2: 247 × 0.6 / 2 / 254 × 72
    // Marks start 98 units below the cell top, two to a line, the second at half the 404-unit cell
    // width.
    EXPECT_EQ(std::vector<int>({hib->x1, hib->y1, flu->x1, flu->y1}),
              std::vector<int>({fx15, fy15 + 98, fx15 + 202, fy15 + 98}));

    // Five doses take three lines (lc 3).
    const int fx22 = X + 3 * g.Mw, fy22 = Y + g.Th + 3 * g.Mh;
    const std::vector<std::pair<const char*, std::pair<int, int>>> five{{"ヒ④", {fx22, fy22 + 98}},
                                                                        {"プ①", {fx22 + 202, fy22 + 98}},
                                                                        {"４①", {fx22, fy22 + 148}},
                                                                        {"ロ①", {fx22 + 202, fy22 + 148}},
                                                                        {"肝①", {fx22, fy22 + 197}}};
    for (const auto& [text, at] : five) {
        const Op* op = test::findText(p, text);
        ASSERT_NE(op, nullptr) << text;
        EXPECT_EQ(std::make_pair(op->x1, op->y1), at) << text;
        EXPECT_EQ(op->font.size, 14) << text;
    }
}

TEST(PrintTexts, FormatsDaysAgesAndDoseNumbers)
{
    // Single-digit months and days are padded with a space, as in 4月 1日.
    EXPECT_EQ(Func_FormatDay(day("2024-04-01")), "2024年 4月 1日(月)");
    EXPECT_EQ(Func_FormatDay(day("2024-12-25")), "2024年12月25日(水)");
    // Ages count whole months: 2020-05-20 to 2021-06-19 is one day short of 13 months, so 1 year 0
    // months; to 2021-05-19 it is 11 months.
    EXPECT_EQ(printAgeText(day("2020-05-20"), day("2021-06-19")), "1才0ヶ月");
    EXPECT_EQ(printAgeText(day("2020-05-20"), day("2021-05-19")), "0才11ヶ月");
    // An empty birth date gives an empty age.
    EXPECT_EQ(printAgeText(Date{}, day("2021-05-19")), "");
    EXPECT_EQ(circledNumber(1), "①");
    EXPECT_EQ(circledNumber(10), "⑩");
    // Circled digits stop at 10; 11 and up print as plain numbers, like the イ12 mark.
    EXPECT_EQ(circledNumber(11), "11");
}

TEST_F(SchedulePrintTest, TheWidestNamesDatesAndDaysStayInTheirPlaces)
{
    // A name as long as the register holds, a Heisei birth, ages of eleven
    // years, two-digit months, days and dose numbers, the longest kind and
    // vaccine names of the masters and a remark as long as its column. A
    // second child's period crosses from Heisei into Reiwa, with seven doses
    // of the longest names on one day: the most a strip row holds at its
    // smallest size (an eighth is cut there, as the strip is meant to).
    const std::string name =
        "寿限無寿限無五劫の擦り切れ海砂利水魚の水行末雲来末風来末食う寝る処に住む処やぶら小路藪柑子パイポパイ";
    std::string remark;
    for (int i = 0; i < 64; ++i) remark += "備考";
    addPatient(8, name, day("2013-12-28"));
    addHeader(2, 8, remark);
    // Six vaccines on one day, each as dose 4 or, for WCD 120, dose 12, so two-digit dose numbers
    // appear.
    for (int wcd : {20, 50, 120, 10, 100, 30}) addDose(2, wcd, wcd == 120 ? 12 : 4, day("2025-11-27"));
    addDose(2, 150, 4, day("2025-12-10"));
    addDose(2, 130, 3, day("2025-12-31"));
    addPatient(9, name, day("2018-10-15"));
    addHeader(3, 9);
    for (int wcd : {20, 50, 120, 10, 100, 30, 150}) addDose(3, wcd, 1, day("2018-12-17"));
    // Doses on 2019-04-30 and 2019-05-01 fall on either side of the change to Reiwa.
    addDose(3, 10, 2, day("2019-04-30"));
    addDose(3, 10, 3, day("2019-05-01"));

    struct Case {
        int kno;
        ScheduleLayout layout;
        int monthsPerPage;
        const char* from;
        const char* to;
        std::vector<const char*> shown; // the widest texts are there
    };
    std::vector<Case> cases{
        {2,
         ScheduleLayout::List,
         1,
         "2025-11-01",
         "2025-12-01",
         {"2025年11月27日(木)", "11才10ヶ月", "不活化ワクチン"}},
        {2,
         ScheduleLayout::Strip,
         1,
         "2025-11-01",
         "2025-12-01",
         {"令和7(2025)年", "１２月", "(平成25（2013）年12月28日生)"}},
        {3, ScheduleLayout::List, 1, "2018-12-01", "2019-05-01", {"2018年12月17日(月)", "小児用肺炎球菌（１３価）"}},
        {3, ScheduleLayout::Strip, 1, "2018-12-01", "2019-05-01", {"平成30(2018)年", "令和元(2019)年"}},
    };
    // Each calendar arrangement, 1, 2, 4 and 6 months a page, is tried for both schedules.
    for (int months : {1, 2, 4, 6}) {
        cases.push_back(
            {2, ScheduleLayout::Calendar, months, "2025-10-01", "2025-12-01", {"令和7(2025)年 12月", "イ12"}});
        cases.push_back({3,
                         ScheduleLayout::Calendar,
                         months,
                         "2018-12-01",
                         "2019-05-01",
                         {"平成30(2018)年 12月", "令和元(2019)年 5月", "ロ①"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("schedule " + std::to_string(c.kno) + ", layout " + std::to_string(int(c.layout)) + ", "
                     + std::to_string(c.monthsPerPage) + " months a page");
        SchedulePrint job(db(), prompter);
        // Each case builds its own job and runs Proc_Init again.
        ASSERT_TRUE(job.Proc_Init(c.kno));
        const auto doc = job.print(c.layout, c.monthsPerPage, day(c.from), day(c.to));
        ASSERT_TRUE(doc);
        // Each misplaced text becomes its own failure, so all of them are reported, not just the
        // first.
        for (const std::string& fault : test::misplacedTexts(*doc)) ADD_FAILURE() << fault;
        for (const char* text : c.shown) {
            bool found = false;
            // A text counts as shown if any page of the document has it.
            for (const Page& p : doc->pages) found = found || test::findText(p, text);
            EXPECT_TRUE(found) << text;
        }
        // The long name must appear whole on the first page.
        EXPECT_TRUE(test::findText(doc->pages[0], name));
    }
}
