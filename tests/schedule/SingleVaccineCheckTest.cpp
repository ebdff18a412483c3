// The single-vaccine editor's check before saving: hard refusals, interval
// and waiting-period findings, the warning dialog.
#include <functional>

#include "tests/schedule/EditorFixture.h"

using namespace rimo;
using namespace rimo::test;
using Editor = schedule::SingleVaccineEditor;

namespace {

// The fixture's dialog stands in for the warning dialog: it stores the lines it was shown, counts
// how often it was called, and gives a fixed answer.
class SingleVaccineCheck : public EditorDbTest {
protected:
    // A dialog that records the lines it was shown and answers `ok`.
    Editor::WarningDialog dialog(bool ok)
    {
        // The lambda captures this, so shown and dialogs keep their values across calls and the
        // tests can check whether the dialog was reached at all.
        return [this, ok](const std::vector<std::string>& lines) {
            shown = lines;
            ++dialogs;
            return ok;
        };
    }
    std::vector<std::string> shown;
    int dialogs = 0;
};

// Hib's later doses, kept four weeks apart, with the last dose at month age 12.
const std::vector<const char*> kHibLater = {"2020-06-29", "2020-07-27", "2021-04-01"};

} // namespace

// Each case must end the check with exactly one warning, the focus on the right control and row,
// and no dialog.
TEST_F(SingleVaccineCheck, HardRefusals)
{
    struct Case {
        const char* name;
        std::function<void()> setup;
        int kno, pick;
        const char* start;
        std::vector<const char*> more;
        const char* title;
        std::string text;
        Editor::Focus focus;
        int row;
    };
    // Worked example: in "dose 3 on the day of dose 2" both rows hold 2020-06-29, so the check
    // refuses with the focus on the date field of row 3.
    const Case cases[] = {
        {"no vaccine",
         [] {},
         0,
         0,
         "2020-06-01",
         {},
         "小児ワクチン接種スケジュール",
         "ワクチンが選択されていません。",
         Editor::Focus::VaccineList,
         0},
        // Month age 62: beyond every Hib window.
        {"no pattern at the start",
         [] {},
         0,
         10,
         "2025-06-01",
         {},
         "小児ワクチン接種スケジュール",
         "指定された接種開始日では使用できないワクチンです。",
         Editor::Focus::VaccineList,
         0},
        {"dose 3 on the day of dose 2",
         [] {},
         0,
         10,
         "2020-06-01",
         {"2020-06-29", "2020-06-29", "2021-04-01"},
         "小児ワクチン接種スケジュール",
         "3回目の接種日が前回接種日以前です。",
         Editor::Focus::DateField,
         3},
        {"a stored vaccine's pattern is gone",
         [this] {
             header(1, 7, "2020-06-01");
             // Pattern 99 is stored for vaccine 20 so that the stored line's pattern cannot be
             // found among the masters.
             lines(1, 20, 99, {"2020-06-01"});
         },
         1, 10, "2020-06-01", kHibLater, "接種スケジュール作成",
         "小児用肺炎球菌（１３価）の接種パターンが削除されました。", Editor::Focus::None, 0},
        {"a stored vaccine is gone from the masters",
         [this] {
             // A pattern row is added for code 999, but no vaccine row exists for it; ON CONFLICT
             // keeps a repeated insert from failing.
             db().exec("INSERT INTO \"RIMO\".\"M_VAKZINPTN\" VALUES (999, 10, 0, 240, 1) ON CONFLICT DO NOTHING");
             header(1, 7, "2020-06-01");
             lines(1, 999, 10, {"2020-06-01"});
         },
         1, 10, "2020-06-01", kHibLater, "接種スケジュール作成", "のワクチン種別未登録です。", Editor::Focus::None, 0},
        {"a control character in the schedule's note",
         [this] {
             header(1, 7, "2020-06-01");
             lines(1, 20, 10, {"2020-06-01"});
             db().exec("UPDATE \"RIMO\".\"D_VAKZINHSC\" SET \"BIKO\" = E'\\u009b31m' WHERE \"KNO\" = 1");
         },
         1, 10, "2020-06-01", kHibLater, "小児ワクチン接種スケジュール", "備考に制御文字が含まれています。",
         Editor::Focus::Note, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        prompter.clear();
        c.setup();
        Editor& e = open(1, c.kno, c.pick, c.start, c.more);
        // The dialog would accept every finding, so the false result can only come from a hard
        // refusal.
        EXPECT_FALSE(e.Func_BefCheck(dialog(true)));
        ASSERT_EQ(prompter.records().size(), 1u);
        EXPECT_EQ(prompter.records()[0].kind, MsgKind::Warning);
        EXPECT_EQ(prompter.records()[0].title, c.title);
        EXPECT_EQ(prompter.records()[0].text, c.text);
        EXPECT_EQ(e.focus(), c.focus);
        EXPECT_EQ(e.focusRow(), c.row);
        EXPECT_EQ(dialogs, 0);
    }
}

TEST_F(SingleVaccineCheck, IntervalFindingsOfANewScheduleGoThroughTheDialog)
{
    // Dose 2 two weeks after dose 1 (four weeks needed), dose 4 before the
    // first birthday (month age 12 needed); the lines come last dose first.
    Editor& e = open(1, 0, 10, "2020-06-01", {"2020-06-15", "2020-07-27", "2021-03-01"});
    const std::vector<std::string> expected = {"ヒブワクチン4回目の接種日が接種可能期間外です。",
                                               "ヒブワクチン2回目の接種日が接種可能期間外です。"};
    // The refusing dialog makes the check fail after the dialog has shown both findings; the
    // accepting dialog then lets the same check pass.
    EXPECT_FALSE(e.Func_BefCheck(dialog(false)));
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(e.Func_BefCheck(dialog(true)));
    EXPECT_EQ(dialogs, 2);
    // A new schedule holds only the selected vaccine, so the check has no other vaccine to compare
    // against.
    ASSERT_EQ(e.aryRec().size(), 1u); // the selected vaccine alone
    EXPECT_TRUE(prompter.records().empty());

    // Dates that keep the rules need no dialog.
    open(1, 0, 10, "2020-06-01", kHibLater);
    EXPECT_TRUE(ed->Func_BefCheck(dialog(false)));
    // The count stays at 2, so dates that keep the rules never reach the dialog.
    EXPECT_EQ(dialogs, 2);
}

TEST_F(SingleVaccineCheck, WaitingPeriodOfALiveVaccine)
{
    // BCG (live, 28 days) on 2020-09-01; Hib planned from the start date on.
    struct Case {
        const char* start;
        std::vector<const char*> more;
        std::vector<std::string> lines;
    };
    // BCG on 2020-09-01 + 28 days = 2020-09-29, so 09-20 is inside the wait and produces one line,
    // while 09-29 and 09-01 produce none.
    const Case cases[] = {
        {"2020-09-20",
         {"2020-10-18", "2020-11-15", "2021-06-15"},
         {"ＢＣＧ2020/09/01接種から必要期間が過ぎる前にヒブワクチンを2020/09/20に接種予定しています。"}},
        // The 28th day after is free again; so is the same day.
        {"2020-09-29", {"2020-10-27", "2020-11-24", "2021-06-24"}, {}},
        {"2020-09-01", {"2020-09-29", "2020-10-27", "2021-05-27"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        SetUp();
        shown.clear();
        header(1, 7, "2020-09-01");
        lines(1, 40, 10, {"2020-09-01"});
        // The dialog accepts, so every case passes the check; only the lines shown tell the cases
        // apart.
        EXPECT_TRUE(open(1, 1, 10, c.start, c.more).Func_BefCheck(dialog(true)));
        EXPECT_EQ(shown, c.lines);
    }
}

TEST_F(SingleVaccineCheck, EqualWindowsComeInCodeOrder)
{
    // Pneumococcal stored before Hib; both end at month age 6.
    header(1, 7, "2020-09-10");
    lines(1, 20, 10, {"2020-09-10"});
    lines(1, 10, 10, {"2020-09-10"});
    // BCG (40) is opened from 2020-09-01, so the stored Hib and pneumococcal doses on 2020-09-10
    // fall inside its 28-day wait.
    Editor& e = open(1, 1, 40, "2020-09-01");
    EXPECT_TRUE(e.Func_BefCheck(dialog(true)));
    ASSERT_EQ(e.aryRec().size(), 3u);
    // Records are ordered by window end, and equal ends fall back to the code: 10 comes before 20
    // even though 20 was stored first, and 40 comes last. idx() is the position of the selected
    // vaccine.
    EXPECT_EQ(e.aryRec()[0].WCD, 10);
    EXPECT_EQ(e.aryRec()[1].WCD, 20);
    EXPECT_EQ(e.aryRec()[2].WCD, 40);
    EXPECT_EQ(e.idx(), 2u);
    const std::vector<std::string> expected = {
        "ＢＣＧ2020/09/01接種から必要期間が過ぎる前にヒブワクチンを2020/09/10に接種予定しています。",
        "ＢＣＧ2020/09/01接種から必要期間が過ぎる前に小児用肺炎球菌（１３価）を2020/09/10に接種予定しています。",
    };
    EXPECT_EQ(shown, expected);
}

TEST_F(SingleVaccineCheck, ChangingTheOnlyVaccineChecksItAlone)
{
    header(1, 7, "2020-06-01");
    lines(1, 10, 10, {"2020-06-01", "2020-06-29", "2020-07-27", "2021-04-01"});
    Editor& e = open(2, 1, 10, "2020-06-08", {"2020-07-06", "2020-08-03", "2021-04-01"});
    // The refusing dialog is never called, because changing the only stored vaccine leaves nothing
    // else to compare against.
    EXPECT_TRUE(e.Func_BefCheck(dialog(false)));
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(e.aryRec().size(), 1u);
    // Dose 4 keeps its date 2021-04-01, the date given for it.
    EXPECT_EQ(e.selectedDoses().back().SDTE, day("2021-04-01"));
}
