// What the single-vaccine editor's screen shows: opening, rows, marks, ages,
// the date buttons and the remembered options.
#include <filesystem>

#include <unistd.h>

#include "tests/schedule/EditorFixture.h"

using namespace rimo;
using namespace rimo::test;
using Editor = schedule::SingleVaccineEditor;

namespace {

class SingleVaccineEditorView : public EditorDbTest {
protected:
    // Counts the rows Proc_Disp marks visible; the row for the start date is included.
    int visibleRows(Editor& e)
    {
        int n = 0;
        for (const auto& r : e.Proc_Disp()) n += r.visible ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(SingleVaccineEditorView, RowsFollowThePatternAtTheStartDate)
{
    struct Case {
        int pick;
        const char* start;
        int kaisu;
        int rows; // the start date's row included
    };
    // kaisu is the dose count of the pattern at the start date; when there is no pattern it is 0,
    // but the start date's row still stays visible.
    const Case cases[] = {
        {10, "2020-06-01", 4, 4}, // Hib, months 2 to 6: four doses
        {10, "2020-11-01", 3, 3}, // months 7 to 11: three
        {10, "2021-04-01", 1, 1}, // months 12 to 59: one
        {10, "2025-06-01", 0, 1}, // month age 62: no pattern, every dose row hidden
        {10, "2020-04-20", 0, 1}, // month age 0: before every window
        {0, "2020-06-01", 0, 1}, // no vaccine chosen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        Editor& e = open(1, 0, c.pick, c.start);
        const auto rows = e.Proc_Disp();
        EXPECT_EQ(visibleRows(e), c.rows);
        EXPECT_EQ(e.Func_DoseRows(), c.kaisu);
        // Each row below c.rows must be visible and every row from c.rows on, up to kDoseRows,
        // hidden.
        for (int n = 0; n < schedule::kDoseRows; ++n) EXPECT_EQ(rows[size_t(n)].visible, n < c.rows) << "row " << n + 1;
    }
}

TEST_F(SingleVaccineEditorView, ClosedDayMarksAndAges)
{
    closeDays(db(), day("2020-06-29"), day("2020-06-29"));
    Editor& e = open(1, 0, 10, "2020-06-01", {"2020-06-29", "2020-07-27", "2021-04-01"});
    const auto rows = e.Proc_Disp();
    const bool closed[] = {false, true, false, false};
    // The child was born 2020-04-01: 2020-06-29 is still month age 2, 2020-07-27 is month 3, and
    // 2021-04-01 is 1 year 0 months.
    const char* ages[] = {"0才2ヶ月", "0才2ヶ月", "0才3ヶ月", "1才0ヶ月"};
    for (size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(rows[n].closed, closed[n]) << n;
        EXPECT_EQ(rows[n].age, ages[n]) << n;
    }
    // Func_ChkCaln is true for a closed day and false for the open day after it.
    EXPECT_TRUE(e.Func_ChkCaln(day("2020-06-29")));
    EXPECT_FALSE(e.Func_ChkCaln(day("2020-06-30")));
}

TEST_F(SingleVaccineEditorView, DatesBeforeBirthAreRefused)
{
    Editor& e = open(1, 0, 10, "2020-06-01", {"2020-06-29"});
    // The birth date is 2020-04-01, so any earlier date is refused and the row keeps its old date;
    // the birth date itself is accepted.
    EXPECT_FALSE(e.setDate(1, day("2020-03-31")));
    EXPECT_FALSE(e.setDate(2, day("2020-03-31")));
    EXPECT_EQ(e.date(1), day("2020-06-01"));
    EXPECT_EQ(e.date(2), day("2020-06-29"));
    EXPECT_TRUE(e.setDate(1, day("2020-04-01")));
    EXPECT_EQ(e.date(1), day("2020-04-01"));
}

TEST_F(SingleVaccineEditorView, NextPossibleDayAndToday)
{
    // Closed days are written with the extra flag over May to July so that the weekday steps below
    // have closed weekends to skip.
    closeDays(db(), day("2020-05-01"), day("2020-07-31"), true);
    Editor& e = open(1, 0, 10, "2020-06-05", {"2020-06-08"});
    e.Proc_NextDay(1); // Friday: the next open day is Monday
    EXPECT_EQ(e.date(1), day("2020-06-08"));
    e.Proc_NextDay(2); // an open day moves on to the next one
    EXPECT_EQ(e.date(2), day("2020-06-09"));
    // Proc_ToDay sets row 1 to the date from the fixture's clock.
    e.Proc_ToDay();
    EXPECT_EQ(e.date(1), day("2020-05-20")); // the server's date
}

TEST_F(SingleVaccineEditorView, OpeningToAdd)
{
    // The clock's day 2020-05-20 is closed, so the default dates move on to 2020-05-21.
    closeDays(db(), day("2020-05-20"), day("2020-05-20"));
    header(1, 7, "2020-06-03", "メモ");
    lines(1, 10, 10, {"2020-06-03", "2020-07-01"});
    // Vaccine 150 is given DSPFLG 1 so that it is left out of the list offered; the flag is reset
    // further down.
    db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"DSPFLG\" = 1 WHERE \"WCD\" = 150");
    Editor& e = ed.emplace(db(), prompter, clock);
    e.FUPDKBN = 1;
    e.FID = 7;
    e.FKNO = 1;
    // Mode 1 with FKNO 1 opens schedule 1 to add a vaccine, loading the patient and the note
    // stored on the header.
    ASSERT_TRUE(e.Proc_Init());
    EXPECT_EQ(e.patient().NAME, "テスト");
    EXPECT_EQ(e.patient().birthText, "令和2（2020）年4月1日");
    EXPECT_EQ(e.patient().sexText, "男性");
    EXPECT_EQ(e.BIKO, "メモ");
    EXPECT_EQ(e.FBSTRDTE(), day("2020-06-03"));
    // Neither Hib (in the schedule) nor the hidden vaccine is offered.
    std::vector<int> codes;
    for (const auto& v : e.vaccines()) codes.push_back(v.WCD);
    EXPECT_EQ(codes, (std::vector<int>{20, 30, 40, 50, 60, 100, 110, 120, 130, 140}));
    // -1 means that no vaccine has been chosen yet.
    EXPECT_EQ(e.selected(), -1);
    for (int n = 1; n <= schedule::kDoseRows; ++n)
        EXPECT_EQ(e.date(n), day("2020-05-21")); // the first open day from the server's date
    db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"DSPFLG\" = 0 WHERE \"WCD\" = 150");

    // Choosing a vaccine (pneumococcal) starts from the birth date: the
    // first dose at month age 2, none inside Hib's waiting periods.
    e.Proc_SelVakzin(0);
    EXPECT_EQ(e.vaccines()[size_t(e.selected())].WSYURNM, "不活");
    EXPECT_STREQ(Editor::niniText(e.vaccines()[0].NINI), "定期");
    // Month age 2 gives 2020-06-01, and the later dates fall outside Hib's 7-day waits after 06-03
    // and 07-01.
    EXPECT_EQ(rowDates(4), (std::vector<std::string>{"2020-06-01", "2020-06-29", "2020-07-27", "2021-04-01"}));
}

TEST_F(SingleVaccineEditorView, OpeningToChangeShowsTheStoredDates)
{
    header(1, 7, "2020-06-02");
    lines(1, 10, 10, {"2020-06-02", "2020-06-30", "2020-07-28", "2021-04-02"});
    Editor& e = ed.emplace(db(), prompter, clock);
    e.FUPDKBN = 2;
    e.FID = 7;
    e.FKNO = 1;
    e.FWCD = 10;
    // Mode 2 with FWCD 10 selects that vaccine (index 0) and shows its stored dates instead of
    // working them out.
    ASSERT_TRUE(e.Proc_Init()) << prompter.lastText();
    EXPECT_EQ(e.selected(), 0);
    EXPECT_EQ(rowDates(4), (std::vector<std::string>{"2020-06-02", "2020-06-30", "2020-07-28", "2021-04-02"}));
    EXPECT_TRUE(prompter.records().empty());
}

TEST_F(SingleVaccineEditorView, OpeningRefusals)
{
    struct Case {
        int mode, id, kno, wcd;
        std::string text;
    };
    // Case by case: patient 8 does not exist; vaccine 150 has no line in the schedule; and with
    // every visible vaccine already stored, nothing is left to add.
    const Case cases[] = {
        {1, 8, 0, 0, "患者情報が削除されました。"},
        {2, 7, 1, 150, "修正対象のワクチンが削除されました。"},
        {1, 7, 1, 0, "追加接種可能なワクチンがありません。"},
    };
    header(1, 7, "2020-06-01");
    db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"DSPFLG\" = 1 WHERE \"WCD\" = 150");
    // Every visible vaccine is already in the schedule.
    for (const auto& r : db().exec("SELECT \"WCD\" FROM \"RIMO\".\"M_VAKZIN\" WHERE \"DSPFLG\" = 0"))
        lines(1, r[0].as<int>(), 10, {"2020-06-01"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        prompter.clear();
        // A fresh editor on the stack is used for each case, apart from the fixture's own editor.
        Editor e(db(), prompter, clock);
        e.FUPDKBN = c.mode;
        e.FID = c.id;
        e.FKNO = c.kno;
        e.FWCD = c.wcd;
        EXPECT_FALSE(e.Proc_Init());
        ASSERT_EQ(prompter.records().size(), 1u);
        EXPECT_EQ(prompter.records()[0].title, "小児ワクチン接種スケジュール");
        EXPECT_EQ(prompter.records()[0].text, c.text);
    }
    // The flag on vaccine 150 is put back here, after the cases have run.
    db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"DSPFLG\" = 0 WHERE \"WCD\" = 150");
}

TEST(SingleVaccineOptions, ReadFromTheAutomaticCreationSettings)
{
    struct Case {
        int douji, fdouji, dmax;
        bool onDouji, onFirst;
        int onMax;
    };
    // DOUJI 1 reads FDOUJI and DMAX. DOUJI 0 turns everything off. DOUJI 2 still sets douji, yet
    // FDOUJI and DMAX come out false and 0.
    const Case cases[] = {
        {1, 1, 3, true, true, 3},
        {1, 0, 0, true, false, 0},
        {0, 1, 3, false, false, 0}, // the others are read only with DOUJI 1
        {2, 1, 3, true, false, 0},
    };
    // The process id in the folder name keeps runs that happen at the same time from sharing one
    // settings folder.
    const auto folder = std::filesystem::temp_directory_path() / ("rimo-mntsc-" + std::to_string(::getpid()));
    ASSERT_TRUE(ensureFolder(folder));
    const Settings settings(folder);
    for (const auto& c : cases) {
        settings.Func_UpdIniInt("AUTOSC", "DOUJI", c.douji);
        settings.Func_UpdIniInt("AUTOSC", "FDOUJI", c.fdouji);
        settings.Func_UpdIniInt("AUTOSC", "DMAX", c.dmax);
        const auto o = schedule::Func_ReadMntScOptions(settings);
        EXPECT_EQ(o.douji, c.onDouji) << c.douji;
        EXPECT_EQ(o.firstAlone, c.onFirst) << c.douji;
        EXPECT_EQ(o.dmax, c.onMax) << c.douji;
    }
    // Settings from a folder that does not exist give douji false.
    EXPECT_FALSE(schedule::Func_ReadMntScOptions(Settings(folder / "missing")).douji);
    std::filesystem::remove_all(folder);
}
