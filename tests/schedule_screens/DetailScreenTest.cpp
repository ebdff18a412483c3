/*
 * Tests TFrmMeiVakzin, which opens on the schedule header named by FKNO, lists its dose lines in
 * dbgMei through model, and offers bbtnJissi, bbtnTorikesi, bbtnEnki and bbtnPrint. Each test
 * seeds a patient and a schedule through the fixture and sets FKNO before showing. It then checks
 * labels, rows, button states, the JFLG column of D_VAKZINMSC and the prompts the fixture
 * recorded. Postponement and printing run through onNextModalOf, which scripts the modal dialog a
 * button opens.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "daily/FrmMeiVakzin.h"
#include "print/FrmPrnSC.h"
#include "schedule/FrmEnkiSC.h"
#include "tests/schedule_screens/ScheduleScreensFixture.h"
#include "ui/DateEdit.h"
#include "ui/Grid.h"
#include "ui/Labels.h"

using namespace rimo;
using namespace rimo::ui;
using test::day;

namespace {

class DetailScreen : public test::ScheduleScreens {
protected:
    // Returns the JFLG of one dose line, keyed by schedule KNO, vaccine WCD and dose RNO. It reads
    // 1 after bbtnJissi and 0 after bbtnTorikesi below.
    int jflg(int kno, int wcd, int rno)
    {
        return count(
            "SELECT \"JFLG\" FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = :K AND \"WCD\" = :W AND \"RNO\" = :R",
            db::Params().set("K", kno).set("W", wcd).set("R", rno));
    }
    // The five action controls in a fixed order: bbtnJissi enabled, mnuJissi visible, bbtnTorikesi
    // enabled, mnuTorikesi visible, bbtnEnki enabled.
    static std::vector<bool> actions(const TFrmMeiVakzin& screen)
    {
        return {screen.bbtnJissi->isEnabled(), screen.mnuJissi->isVisible(), screen.bbtnTorikesi->isEnabled(),
                screen.mnuTorikesi->isVisible(), screen.bbtnEnki->isEnabled()};
    }
};

} // namespace

TEST_F(DetailScreen, HeaderFiltersAgeAndRecording)
{
    addPatient(7, day("2020-03-15"));
    // Three lines (vaccine 10 doses 1 and 2, and vaccine 30 dose 1) with the note メモ.
    addSchedule(9, 7, {{10, 1, day("2021-06-10")}, {10, 2, day("2021-06-15")}, {30, 1, day("2022-01-10")}}, "メモ");
    TFrmMeiVakzin screen(*context);
    screen.FKNO = 9;
    test::showActive(&screen);
    EXPECT_TRUE(screen.isMaximized());
    EXPECT_EQ(screen.lblID->text(), "7");
    EXPECT_EQ(screen.lblNAME->text(), "山田　花子");
    EXPECT_EQ(screen.lblKANA->text(), "ﾔﾏﾀﾞ ﾊﾅｺ");
    EXPECT_EQ(screen.lblBIRTH->text(), "令和2（2020）年3月15日");
    EXPECT_EQ(screen.lblSEX->text(), "女性");
    EXPECT_EQ(screen.lblBIKO->text(), "メモ");
    EXPECT_EQ(screen.lblSCDTE->text(), "2024-01-05");
    EXPECT_EQ(screen.lblSTRDTE->text(), "2021-06-10");
    // STRDTE and ENDDTE span the earliest and latest line dates.
    EXPECT_EQ(screen.lblENDDTE->text(), "2022-01-10");
    // The filter offers 全て plus each vaccine of the schedule once.
    EXPECT_EQ(test::comboTexts(screen.cmbVakzin), (QStringList{"全て", "ヒブワクチン", "４種混合"}));
    EXPECT_FALSE(screen.cbKflg->isChecked());
    EXPECT_EQ(test::columnTexts(*screen.model, 4), (QStringList{"2021/06/10", "2021/06/15", "2022/01/10"}));
    test::shot(&screen, "FrmMeiVakzin");

    // The age follows the current row.
    const char* ages[] = {"1才2ヶ月", "1才3ヶ月", "1才9ヶ月"};
    for (int r = 0; r < 3; ++r) {
        screen.dbgMei->setCurrentIndex(screen.model->index(r, 0));
        EXPECT_EQ(screen.lblAGE->text(), ages[r]);
    }

    // Dose 2 while dose 1 is open: the question, then the row stays current.
    screen.dbgMei->setCurrentIndex(screen.model->index(1, 0));
    // Row 1 has no mark yet, so bbtnJissi is on and bbtnTorikesi off; bbtnEnki is on either way.
    EXPECT_EQ(actions(screen), (std::vector<bool>{true, true, false, false, true}));
    // The yes answer is queued before the click, because the question about the open dose 1 is
    // asked during it.
    prompter.queueAnswer(true);
    test::recordAsOpened();
    screen.bbtnJissi->click();
    EXPECT_EQ(said(),
              std::vector<std::string>{"information|実施処理|2021/06/10未接種ですが今回実施してよろしいですか？"});
    EXPECT_EQ(jflg(9, 10, 2), 1);
    EXPECT_EQ(screen.dbgMei->currentRow(), 1);
    EXPECT_EQ(test::columnTexts(*screen.model, 5), (QStringList{"", "済", ""}));
    // With the row marked, the first four flags flip while bbtnEnki stays enabled.
    EXPECT_EQ(actions(screen), (std::vector<bool>{false, false, true, true, true}));

    // Hiding given doses and the vaccine filter read the list again.
    screen.cbKflg->click();
    // cbKflg hides the marked 2021/06/15 line.
    EXPECT_EQ(test::columnTexts(*screen.model, 4), (QStringList{"2021/06/10", "2022/01/10"}));
    // Index 2 is ４種混合, which leaves its single line.
    screen.cmbVakzin->setCurrentIndex(2);
    EXPECT_EQ(test::columnTexts(*screen.model, 1), QStringList{"４種混合"});
    screen.cbKflg->click();
    screen.cmbVakzin->setCurrentIndex(1);
    // With cbKflg cleared and index 1 chosen, both vaccine 10 lines return, so row 1 below is the
    // marked dose 2 again.
    EXPECT_EQ(screen.model->rowCount(), 2);

    // Taking the mark back asks nothing.
    prompter.clear();
    screen.dbgMei->setCurrentIndex(screen.model->index(1, 0));
    screen.bbtnTorikesi->click();
    EXPECT_TRUE(prompter.records().empty());
    EXPECT_EQ(jflg(9, 10, 2), 0);

    const int w = screen.dbgMei->width();
    // Column 0 takes a tenth of the grid and column 4 is fixed at 100. Column 1 gets what remains
    // after 40, two tenths and 184, but never less than 40; for w 1000 that is 1000 - 40 - 384 =
    // 576.
    EXPECT_EQ(screen.dbgMei->columnWidth(0), int(w * 0.1));
    EXPECT_EQ(screen.dbgMei->columnWidth(4), 100);
    EXPECT_EQ(screen.dbgMei->columnWidth(1), std::max(w - 40 - (2 * int(w * 0.1) + 184), 40));
}

TEST_F(DetailScreen, ClosesOnAGoneHeaderOrAScheduleWithoutLines)
{
    addPatient(7, day("2020-03-15"));
    // A header with no lines.
    addSchedule(10, 7, {});
    struct Case {
        int kno;
        const char* text;
    };
    // KNO 99 has no header, and KNO 10 has a header without lines; each opening shows its own
    // warning and then closes by itself.
    for (const Case c : {Case{99, "データが削除されました。"}, Case{10, "明細データが削除されました。"}}) {
        prompter.clear();
        TFrmMeiVakzin screen(*context);
        screen.FKNO = c.kno;
        // A plain show is used, and closesSoon then waits for the screen to close.
        screen.show();
        EXPECT_TRUE(test::closesSoon(&screen)) << c.kno;
        EXPECT_EQ(said(), std::vector<std::string>{std::string("warning|ワクチン接種スケジュール|") + c.text});
    }
}

TEST_F(DetailScreen, PostponementAndPrintFromTheDetail)
{
    addPatient(3, day("2024-01-10"));
    // Dose 1 carries a mark (fourth field 1); dose 2 does not.
    addSchedule(11, 3, {{10, 1, day("2024-03-11"), 1}, {10, 2, day("2024-04-08")}});
    TFrmMeiVakzin screen(*context);
    screen.FKNO = 11;
    test::showActive(&screen);
    // A given dose may be postponed as well (the dialog refuses what it must).
    EXPECT_TRUE(screen.bbtnEnki->isEnabled());

    screen.dbgMei->setCurrentIndex(screen.model->index(1, 0));
    // Row 1 is the 2024-04-08 dose, which the dialog receives as FSDTE. The script picks rdSinai
    // and moves it to 2024-04-22.
    test::onNextModalOf<TFrmEnkiSC>([](TFrmEnkiSC* dialog) {
        EXPECT_EQ(dialog->FKNO, 11);
        EXPECT_EQ(dialog->FSDTE, day("2024-04-08"));
        dialog->rdSinai->click();
        dialog->dtpAftDte->setDate(day("2024-04-22"));
        dialog->bbtnExec->click();
    });
    screen.bbtnEnki->click();
    EXPECT_EQ(test::columnTexts(*screen.model, 4), (QStringList{"2024/03/11", "2024/04/22"}));
    EXPECT_EQ(screen.lblENDDTE->text(), "2024-04-08"); // as read when the screen opened
    // Only the moved line changes; the mark on dose 1 stays.
    EXPECT_EQ(test::columnTexts(*screen.model, 5), (QStringList{"済", ""}));

    // The print dialog gets the same FKNO and is closed without printing, and the detail screen
    // stays open.
    test::onNextModalOf<print::TFrmPrnSC>([](print::TFrmPrnSC* dialog) {
        EXPECT_EQ(dialog->FKNO, 11);
        dialog->bbtnClose->click();
    });
    screen.bbtnPrint->click();
    EXPECT_TRUE(screen.isVisible());
}
