/*
 * Builds vaccination calendar print documents and inspects their pages. Proc_Init sets a
 * twelve-month window from the month of the given day, and Proc_DspKanja loads a patient by ID.
 * setStartToBirth and setEndToYear move the window from that patient's birth. Proc_PrintPtn3(n)
 * lays the months out n to a page, in portrait for 6 and landscape for 4 and 1. The helpers pick
 * month headings and horizontal rules out of a page's drawing operations.
 */
#include <gtest/gtest.h>

#include "print/CalendarPrint.h"
#include "print/MonthGrid.h"
#include "tests/print/PrintFixture.h"

using namespace rimo;
using namespace rimo::print;
using test::day;

namespace {

// Keeps each TextOut op whose text contains 月; the tests that call it have no patient birth
// heading, which would also contain 月.
std::vector<std::string> monthTitles(const Page& page)
{
    std::vector<std::string> out;
    for (const Op* op : test::textOps(page))
        if (op->kind == OpKind::TextOut && op->text.find("月") != std::string::npos) out.push_back(op->text);
    return out;
}

int horizontalLines(const Page& page)
{
    int n = 0;
    // The comparison adds 1 for each line op whose two ends share a y, which marks it as
    // horizontal.
    for (const Op& op : page.ops) n += op.kind == OpKind::Line && op.y1 == op.y2;
    return n;
}

} // namespace

using CalendarPrintTest = test::PrintDbTest;

TEST_F(CalendarPrintTest, OpenedInDecemberPrintsAYearOnTwoPortraitPages)
{
    CalendarPrint job(db(), false);
    job.Proc_Init(day("2024-12-10"));
    EXPECT_EQ(job.startMonth, day("2024-12-01"));
    EXPECT_EQ(job.endMonth, day("2025-11-01"));
    // Without a loaded patient there is no birth date, so the window stays where Proc_Init put it.
    job.setStartToBirth(); // no patient: nothing changes
    EXPECT_EQ(job.startMonth, day("2024-12-01"));

    // Twelve months at six a page give two pages.
    const Document doc = job.Proc_PrintPtn3(6);
    EXPECT_EQ(doc.title, "接種予定カレンダー");
    EXPECT_EQ(doc.orientation, Orientation::Portrait);
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(monthTitles(doc.pages[0]).front(), "令和6(2024)年 12月");
    EXPECT_EQ(monthTitles(doc.pages[1]).back(), "令和7(2025)年 11月");
    for (const Page& p : doc.pages) {
        EXPECT_EQ(monthTitles(p).size(), 6u);
        // Without a patient the heading is the bare "(" and "生)"; no legend.
        EXPECT_NE(test::findText(p, "(生)"), nullptr);
        for (const Op& op : p.ops) EXPECT_NE(op.kind, OpKind::StringList);
        for (const Op* op : test::textOps(p)) EXPECT_EQ(op->text.find("①"), std::string::npos);
    }
}

TEST_F(CalendarPrintTest, PatientHeadsThePagesAndBirthStartsThePeriod)
{
    addPatient(5, "佐藤 太郎", day("2023-08-20"));
    CalendarPrint job(db(), false);
    job.Proc_Init(day("2024-12-10"));
    // Patient 6 does not exist, so the lookup fails and the birth date stays null.
    EXPECT_FALSE(job.Proc_DspKanja(6));
    EXPECT_TRUE(job.FBirth.isNull());
    ASSERT_TRUE(job.Proc_DspKanja(5));
    EXPECT_EQ(job.patient.NAME, "佐藤 太郎");
    job.setStartToBirth();
    job.setEndToYear();
    EXPECT_EQ(job.startMonth, day("2023-08-01"));
    EXPECT_EQ(job.endMonth, day("2024-07-01"));

    // Twelve months at four a page give three pages.
    const Document doc = job.Proc_PrintPtn3(4);
    EXPECT_EQ(doc.orientation, Orientation::Landscape);
    ASSERT_EQ(doc.pages.size(), 3u);
    const Op* birth = test::findText(doc.pages[2], "(令和5（2023）年8月20日生)");
    ASSERT_NE(birth, nullptr);
    EXPECT_EQ(birth->anchor, Anchor::RB);
    EXPECT_EQ(std::vector<int>({birth->x1, birth->y1}), std::vector<int>({2970 - 150, 200}));
    const Op* name = test::findText(doc.pages[2], "佐藤 太郎");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::vector<int>({name->x1, name->y1, int(name->font.size)}), std::vector<int>({150, 200, 12}));
}

TEST_F(CalendarPrintTest, StartAfterEndDrawsNoMonth)
{
    CalendarPrint job(db(), false);
    job.Proc_Init(day("2024-12-10"));
    // The start is set after the end, so the month loop has nothing to draw, yet one empty page is
    // still produced.
    job.startMonth = day("2025-03-01");
    job.endMonth = day("2025-02-01");
    const Document doc = job.Proc_PrintPtn3(6);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_TRUE(monthTitles(doc.pages[0]).empty());
    EXPECT_EQ(horizontalLines(doc.pages[0]), 0);
}

TEST_F(CalendarPrintTest, EveryMonthHasSixWeekRows)
{
    // March 2025 starts on a Saturday and needs six rows; February 2025
    // (also from a Saturday, 28 days) needs five but gets the same grid.
    CalendarPrint job(db(), false);
    job.Proc_Init(day("2025-02-01"));
    job.endMonth = day("2025-03-01");
    const Document doc = job.Proc_PrintPtn3(1);
    EXPECT_EQ(doc.orientation, Orientation::Landscape);
    ASSERT_EQ(doc.pages.size(), 2u);
    // Each page holds one month, and both months get six horizontal rules, whatever the number of
    // weeks they need.
    EXPECT_EQ(horizontalLines(doc.pages[0]), 6);
    EXPECT_EQ(horizontalLines(doc.pages[1]), 6);

    const GridGeometry g = gridGeometry(1);
    const Op* d31 = test::findText(doc.pages[1], "31");
    ASSERT_NE(d31, nullptr);
    // Monday of the sixth row.
    EXPECT_EQ(d31->x1, g.monthX(1) + g.Mw + 10);
    EXPECT_EQ(d31->y1, g.monthY(1) + g.Th + 5 * g.Mh);
    const Op* d1 = test::findText(doc.pages[1], "1");
    ASSERT_NE(d1, nullptr);
    EXPECT_EQ(d1->x1, g.monthX(1) + 6 * g.Mw + 10);
}

TEST_F(CalendarPrintTest, TheWidestNamesAndMonthTitlesStayInTheirPlaces)
{
    // A name as long as the register holds and a Heisei birth in December:
    // the year from the birth month crosses into Reiwa and its first year;
    // and the bare heading without a patient.
    const std::string name =
        "寿限無寿限無五劫の擦り切れ海砂利水魚の水行末雲来末風来末食う寝る処に住む処やぶら小路藪柑子パイポパイ";
    addPatient(5, name, day("2018-12-28"));
    struct Case {
        long long id;
        int monthsPerPage;
        std::vector<const char*> shown; // the widest texts are there
    };
    for (const Case& c :
         {Case{5, 1, {"平成30(2018)年 12月", "令和元(2019)年 11月", "(平成30（2018）年12月28日生)"}},
          Case{5, 2, {"平成31(2019)年 4月", "令和元(2019)年 5月"}}, Case{5, 4, {"令和元(2019)年 10月"}},
          Case{5, 6, {"平成30(2018)年 12月"}}, Case{0, 6, {"(生)"}}, Case{0, 1, {"令和6(2024)年 12月"}}}) {
        SCOPED_TRACE("patient " + std::to_string(c.id) + ", " + std::to_string(c.monthsPerPage) + " months a page");
        CalendarPrint job(db(), false);
        job.Proc_Init(day("2024-12-10"));
        // ID 0 loads no patient, which gives the bare heading cases.
        EXPECT_EQ(job.Proc_DspKanja(c.id), c.id != 0);
        job.setStartToBirth();
        job.setEndToYear();
        const Document doc = job.Proc_PrintPtn3(c.monthsPerPage);
        // Every text drawn outside its place is reported as its own failure.
        for (const std::string& fault : test::misplacedTexts(doc)) ADD_FAILURE() << fault;
        for (const char* text : c.shown) {
            bool found = false;
            for (const Page& p : doc.pages) found = found || test::findText(p, text);
            EXPECT_TRUE(found) << text;
        }
    }
}
