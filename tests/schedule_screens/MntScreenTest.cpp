/*
 * Tests TFrmMntSC, the single-vaccine editor. Mode 1 makes a new schedule for FID, and mode 2
 * changes the dates of vaccine FWCD in schedule FKNO. Picking a vaccine in cmbVakzin fills its
 * kind labels and dose rows from the birth date. Dose rows 2 to 7 show only as the pattern needs,
 * each with a date field, age label, closed mark and next-day button reached by dose number.
 * bbtnExec checks the note first, then shows findings in TFrmWarning, then asks for confirmation
 * before writing.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "db/ServerClock.h"
#include "schedule/FrmMntSC.h"
#include "schedule/FrmWarning.h"
#include "tests/schedule_screens/ScheduleScreensFixture.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"

using namespace rimo;
using namespace rimo::ui;
using test::day;

namespace {

class MntScreen : public test::ScheduleScreens {
protected:
    void SetUp() override
    {
        ScheduleScreens::SetUp();
        addPatient(3, day("2024-01-10"));
    }
    // Picks vaccine `wcd` in the list as the user would.
    static void pick(TFrmMntSC& screen, int wcd)
    {
        const int index = screen.cmbVakzin->findData(wcd);
        ASSERT_GE(index, 0) << wcd;
        screen.cmbVakzin->setCurrentIndex(index);
    }
    // Visibility of dose rows 2 to 7; row 1, the start date, is left out.
    static std::vector<bool> shownRows(const TFrmMntSC& screen)
    {
        std::vector<bool> out;
        for (int n = 2; n <= 7; ++n) out.push_back(screen.rowShown(n));
        return out;
    }
    // ISO dates of rows 1 through rows.
    static std::vector<std::string> dates(const TFrmMntSC& screen, int rows)
    {
        std::vector<std::string> out;
        for (int n = 1; n <= rows; ++n) out.push_back(screen.dateField(n)->date().iso());
        return out;
    }
};

} // namespace

TEST_F(MntScreen, NewScheduleThroughTheWarningDialog)
{
    // The folder the settings are written to is created first. These three values make the screen
    // open with rdSuru, cbDouji checked and a maximum of 2.
    ensureFolder(settings->folder());
    settings->Func_UpdIniInt("AUTOSC", "DOUJI", 1);
    settings->Func_UpdIniInt("AUTOSC", "FDOUJI", 1);
    settings->Func_UpdIniInt("AUTOSC", "DMAX", 2);

    TFrmMntSC screen(*context);
    screen.FUPDKBN = 1;
    screen.FID = 3;
    test::showActive(&screen);
    EXPECT_EQ(screen.lblID->text(), "3");
    EXPECT_EQ(screen.lblNAME->text(), "山田　花子");
    EXPECT_EQ(screen.lblBIRTH->text(), "令和6（2024）年1月10日");
    EXPECT_EQ(screen.lblSEX->text(), "女性");
    EXPECT_TRUE(screen.rdSuru->isChecked());
    EXPECT_TRUE(screen.cbDouji->isChecked());
    EXPECT_TRUE(screen.cbDouji->isEnabled());
    EXPECT_EQ(screen.nedtDmax->value(), 2);
    // Twelve vaccines are offered, none is chosen, and no dose row is shown.
    EXPECT_EQ(screen.cmbVakzin->count(), 12);
    EXPECT_EQ(screen.cmbVakzin->currentIndex(), -1);
    EXPECT_EQ(shownRows(screen), std::vector<bool>(6, false)); // no vaccine: only the start date
    EXPECT_TRUE(screen.cmbVakzin->hasFocus());

    // Choosing the vaccine dates it from the birth date on, as its pattern needs.
    pick(screen, 10);
    EXPECT_EQ(screen.lblSYUNM->text(), "不活");
    EXPECT_EQ(screen.lblNINI->text(), "定期");
    // Vaccine 10 from birth 2024-01-10: dose 1 two months on at 03-10, then 28 days apart to 04-07
    // and 05-05, with dose 4 on the first birthday 2025-01-10. Rows 2 to 4 show.
    EXPECT_EQ(dates(screen, 4), (std::vector<std::string>{"2024-03-10", "2024-04-07", "2024-05-05", "2025-01-10"}));
    EXPECT_EQ(shownRows(screen), (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_EQ(screen.ageLabel(1)->text(), "0才2ヶ月");
    // 04-07 is still short of three months, so row 2 reads the same age as row 1.
    EXPECT_EQ(screen.ageLabel(2)->text(), "0才2ヶ月");
    EXPECT_EQ(screen.ageLabel(4)->text(), "1才0ヶ月");
    // Vaccine 100 is 任意; picking 10 again restores its rows for the save below.
    pick(screen, 100);
    EXPECT_EQ(screen.lblNINI->text(), "任意");
    pick(screen, 10);

    // A control character in the note: refused before any finding, with the focus on the note.
    screen.edtBiko->setText("手動\x1bメモ");
    // The focus is moved to the combo, so the check shows that the refusal moved it to the note.
    screen.cmbVakzin->setFocus();
    screen.bbtnExec->click();
    EXPECT_EQ(said(),
              std::vector<std::string>{"warning|小児ワクチン接種スケジュール|備考に制御文字が含まれています。"});
    EXPECT_TRUE(screen.edtBiko->hasFocus());
    EXPECT_FALSE(headerExists(1));
    // A fresh prompter drops the warning before the next scenario.
    prompter = ScriptedPrompter();

    // Dose 2 a week after dose 1: one finding; cancel stores nothing, OK goes on.
    screen.dateField(2)->setDate(day("2024-03-17"));
    screen.edtBiko->setText("手動メモ");
    // Cancel leaves the screen open, stores nothing and never reaches the confirmation. OK leads
    // to the confirmation, which is answered yes.
    for (const bool ok : {false, true}) {
        test::onNextModalOf<TFrmWarning>([ok](TFrmWarning* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "ワーニング情報");
            EXPECT_EQ(dialog->lblHeading->text(), "以下のワーニングがありますが作成してよろしいですか？");
            EXPECT_EQ(dialog->memWarning->toPlainText(), "ヒブワクチン2回目の接種日が接種可能期間外です。");
            test::shot(dialog, "FrmWarning");
            (ok ? dialog->bbtnOK : dialog->bbtnCancel)->click();
        });
        prompter.queueAnswer(true);
        screen.bbtnExec->click();
        if (!ok) {
            EXPECT_TRUE(screen.isVisible());
            EXPECT_FALSE(headerExists(1));
            EXPECT_TRUE(prompter.records().empty()); // the confirmation comes after the dialog
            prompter = ScriptedPrompter();
        }
    }
    EXPECT_EQ(said(),
              std::vector<std::string>{"information|小児ワクチン接種スケジュール|作成します。よろしいですか？"});
    EXPECT_EQ(screen.result(), QDialog::Accepted);
    EXPECT_EQ(screen.FKNO, 1);
    // Only the edited dose 2 differs from the automatic dates.
    EXPECT_EQ(lines(1),
              (std::vector<std::string>{"10/1 2024-03-10 0 10", "10/2 2024-03-17 0 10", "10/3 2024-05-05 0 10",
                                        "10/4 2025-01-10 0 10"}));
    // The header takes DOUJI, FDOUJI and DMAX from the options shown, STRDTE from dose 1's date,
    // and the note, with KFLG 0.
    const auto h = db().exec("SELECT \"ID\", \"DOUJI\", \"FDOUJI\", \"DMAX\", TO_CHAR(\"STRDTE\",'YYYY-MM-DD'),"
                             " \"BIKO\", \"KFLG\" FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = 1");
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(db::intOf(h[0][0]), 3);
    EXPECT_EQ(db::intOf(h[0][1]), 1);
    EXPECT_EQ(db::intOf(h[0][2]), 1);
    EXPECT_EQ(db::intOf(h[0][3]), 2);
    EXPECT_EQ(db::textOf(h[0][4]), "2024-03-10");
    EXPECT_EQ(db::textOf(h[0][5]), "手動メモ");
    EXPECT_EQ(db::intOf(h[0][6]), 0);
}

TEST_F(MntScreen, RowsFollowThePatternAndNoDateBeforeBirth)
{
    TFrmMntSC screen(*context);
    screen.FID = 3;
    test::showActive(&screen);
    // Without stored AUTOSC values rdSinai is chosen, and both dependent controls are off.
    EXPECT_TRUE(screen.rdSinai->isChecked()); // no remembered options
    EXPECT_FALSE(screen.cbDouji->isEnabled());
    EXPECT_FALSE(screen.nedtDmax->isEnabled());
    pick(screen, 10);
    test::shot(&screen, "FrmMntSC");

    // Six years old: no pattern of the vaccine reaches that age, no dose row.
    screen.dateField(1)->setDate(day("2030-01-10"));
    EXPECT_EQ(shownRows(screen), std::vector<bool>(6, false));
    EXPECT_EQ(screen.ageLabel(1)->text(), "6才0ヶ月");
    test::shot(&screen, "FrmMntSC-norows");

    // A date before the birth date is refused by the start date and a dose row alike.
    screen.dateField(1)->setDate(day("2023-12-01"));
    // The refused date is put back to the previous value, both in the field and in editor().
    EXPECT_EQ(screen.dateField(1)->date(), day("2030-01-10"));
    EXPECT_EQ(screen.editor().date(1), day("2030-01-10"));
    screen.dateField(1)->setDate(day("2024-03-10"));
    EXPECT_EQ(shownRows(screen), (std::vector<bool>{true, true, true, false, false, false}));
    // Typed text is checked on commit just as setDate is. The refused 2024/01/01 reverts to the
    // computed 2024-04-07.
    screen.dateField(2)->setText("2024/01/01");
    screen.dateField(2)->commit();
    EXPECT_EQ(screen.dateField(2)->date(), day("2024-04-07"));

    // Closed-day marks follow the dates; "次接種可能日" skips closed days.
    closeDay(day("2024-04-08"));
    closeDay(day("2024-04-09"));
    screen.dateField(2)->setDate(day("2024-04-08"));
    // 04-08 is closed, so row 2 shows its mark and row 1 (03-10) does not.
    EXPECT_TRUE(screen.closedMark(2)->isVisible());
    EXPECT_FALSE(screen.closedMark(1)->isVisible());
    test::shot(&screen, "FrmMntSC-closed");
    screen.nextDayButton(2)->click();
    // With 04-08 and 04-09 closed, the next open day is 04-10 and the mark clears.
    EXPECT_EQ(screen.dateField(2)->date(), day("2024-04-10"));
    EXPECT_FALSE(screen.closedMark(2)->isVisible());
    EXPECT_EQ(screen.nextDayButton(2)->focusPolicy(), Qt::ClickFocus); // not a Tab stop

    // "本　日": the server's date.
    screen.bbtnToDay->click();
    EXPECT_EQ(screen.dateField(1)->date(), db::Func_GetServerDtm(db()).date);
}

TEST_F(MntScreen, ChangeWritesOnlyTheDates)
{
    // Dose 1 is marked, and vaccine 40 shares the schedule; both must come through untouched.
    addSchedule(7, 3,
                {{10, 1, day("2024-03-11"), 1},
                 {10, 2, day("2024-04-08")},
                 {10, 3, day("2024-05-13")},
                 {10, 4, day("2025-01-14")},
                 {40, 1, day("2024-07-01")}},
                "既存メモ");
    TFrmMntSC screen(*context);
    screen.FUPDKBN = 2;
    screen.FID = 3;
    screen.FKNO = 7;
    screen.FWCD = 10;
    test::showActive(&screen);
    // Mode 2 offers only FWCD.
    EXPECT_EQ(test::comboTexts(screen.cmbVakzin), QStringList{"ヒブワクチン"});
    EXPECT_EQ(screen.cmbVakzin->currentIndex(), 0);
    EXPECT_EQ(screen.edtBiko->text(), "既存メモ");
    // The stored dates, not the automatic ones.
    EXPECT_EQ(dates(screen, 4), (std::vector<std::string>{"2024-03-11", "2024-04-08", "2024-05-13", "2025-01-14"}));

    // Only dose 4 changes, while dose 1's mark and the vaccine 40 line stay as stored.
    screen.dateField(4)->setDate(day("2025-02-03"));
    prompter.queueAnswer(true);
    screen.bbtnExec->click();
    EXPECT_EQ(screen.result(), QDialog::Accepted);
    EXPECT_EQ(screen.FKNO, 7);
    EXPECT_EQ(lines(7),
              (std::vector<std::string>{"10/1 2024-03-11 1 10", "10/2 2024-04-08 0 10", "10/3 2024-05-13 0 10",
                                        "10/4 2025-02-03 0 10", "40/1 2024-07-01 0 10"}));
}

TEST_F(MntScreen, OpeningRefusalsCloseTheScreen)
{
    addSchedule(7, 3, {{10, 1, day("2024-03-11")}});
    struct Case {
        int FUPDKBN, FID, FKNO, FWCD;
        const char* hide; // vaccines hidden before opening
        const char* text;
    };
    // The cases are: unknown patient 99; every vaccine hidden but 10, which schedule 7 already
    // holds, so nothing is left to add; and the vaccine being changed hidden.
    const Case cases[] = {
        {1, 99, 0, 0, nullptr, "患者情報が削除されました。"},
        {1, 3, 7, 0, "\"WCD\" <> 10", "追加接種可能なワクチンがありません。"},
        {2, 3, 7, 10, "\"WCD\" = 10", "修正対象のワクチンが削除されました。"},
    };
    for (const Case& c : cases) {
        // Every vaccine is reset to DSPFLG 0 first, so each case starts with none hidden.
        db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"DSPFLG\" = 0");
        if (c.hide) db().exec(std::string("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"DSPFLG\" = 1 WHERE ") + c.hide);
        prompter = ScriptedPrompter();
        TFrmMntSC screen(*context);
        screen.FUPDKBN = c.FUPDKBN;
        screen.FID = c.FID;
        screen.FKNO = c.FKNO;
        screen.FWCD = c.FWCD;
        // A plain show; the screen refuses while opening and rejects itself.
        screen.show();
        EXPECT_TRUE(test::closesSoon(&screen)) << c.text;
        EXPECT_EQ(screen.result(), QDialog::Rejected);
        EXPECT_EQ(said(), std::vector<std::string>{std::string("warning|小児ワクチン接種スケジュール|") + c.text});
    }
    // None of the three openings changed schedule 7.
    EXPECT_EQ(lines(7), std::vector<std::string>{"10/1 2024-03-11 0 10"});
}

TEST_F(MntScreen, AFailedSaveChangesNothingAndKeepsTheEntries)
{
    addSchedule(7, 3,
                {{10, 1, day("2024-03-11")},
                 {10, 2, day("2024-04-08")},
                 {10, 3, day("2024-05-13")},
                 {10, 4, day("2025-01-14")}});
    TFrmMntSC screen(*context);
    screen.FUPDKBN = 2;
    screen.FID = 3;
    screen.FKNO = 7;
    screen.FWCD = 10;
    test::showActive(&screen);
    // Dose 2 moves to 04-15 in the editor only.
    screen.dateField(2)->setDate(day("2024-04-15"));
    // Dose 4 is removed on another workstation meanwhile: the save finds the
    // schedule changed and writes none of its dates.
    db().exec("DELETE FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = 7 AND \"RNO\" = 4");
    prompter.queueAnswer(true);
    screen.bbtnExec->click();
    // The warning comes after the yes answer, so it is the last prompt.
    EXPECT_EQ(said().back(), std::string("warning|接種スケジュール作成|") + schedule::kScheduleChangedText);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(screen.FKNO, 7);
    // The edited date stays in its field, so the entry is not lost.
    EXPECT_EQ(screen.dateField(2)->date(), day("2024-04-15"));
    // Dose 2 still reads 2024-04-08: none of the dates were written, and only the deleted dose 4
    // is gone.
    EXPECT_EQ(lines(7),
              (std::vector<std::string>{"10/1 2024-03-11 0 10", "10/2 2024-04-08 0 10", "10/3 2024-05-13 0 10"}));
}
