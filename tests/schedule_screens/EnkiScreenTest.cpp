/*
 * Tests TFrmEnkiSC, the postponement dialog, on schedule 8 of patient 3, whose fixture puts
 * vaccines 10 and 20 on the same three days. FKNO and FSDTE are set before showing. The dialog
 * lists the schedule's distinct days in cmbBefDte with FSDTE chosen, and takes the new date from
 * dtpAftDte. With rdSuru the later doses are planned again from the new date. With rdSinai only
 * the chosen day's doses move, after a question when the new day is closed.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "schedule/FrmEnkiSC.h"
#include "tests/schedule_screens/ScheduleScreensFixture.h"
#include "ui/DateEdit.h"

using namespace rimo;
using namespace rimo::ui;
using test::day;

namespace {

// Vaccines 10 and 20 share each of three days.
class EnkiScreen : public test::ScheduleScreens {
protected:
    void SetUp() override
    {
        ScheduleScreens::SetUp();
        addPatient(3, day("2024-01-10"));
        // The gaps are 28 days: 03-11 to 04-08, then to 05-06.
        addSchedule(8, 3,
                    {{10, 1, day("2024-03-11")},
                     {20, 1, day("2024-03-11")},
                     {10, 2, day("2024-04-08")},
                     {20, 2, day("2024-04-08")},
                     {10, 3, day("2024-05-06")},
                     {20, 3, day("2024-05-06")}});
    }
};

} // namespace

TEST_F(EnkiScreen, ReplanningKeepsSharedDaysShared)
{
    TFrmEnkiSC dialog(*context);
    dialog.FKNO = 8;
    dialog.FSDTE = day("2024-03-11");
    test::showActive(&dialog);
    // Six lines collapse to three entries, one for each shared day.
    EXPECT_EQ(test::comboTexts(dialog.cmbBefDte), (QStringList{"2024/03/11", "2024/04/08", "2024/05/06"}));
    EXPECT_EQ(dialog.cmbBefDte->currentIndex(), 0);
    // The new date starts out equal to the old one.
    EXPECT_EQ(dialog.dtpAftDte->date(), day("2024-03-11"));
    EXPECT_TRUE(dialog.dtpAftDte->hasFocus());
    EXPECT_TRUE(dialog.rdSuru->isChecked());
    test::shot(&dialog, "FrmEnkiSC");

    // "次接種可能日": the first open day after the new date.
    closeDay(day("2024-03-12"));
    // 2024-03-12 is closed, so the next open day after 03-11 is 03-13.
    dialog.bbtnSNext->click();
    EXPECT_EQ(dialog.dtpAftDte->date(), day("2024-03-13"));
    // ClickFocus keeps the button out of the Tab order.
    EXPECT_EQ(dialog.bbtnSNext->focusPolicy(), Qt::ClickFocus);

    // Onto a closed day: no question, the first group goes to the next open day.
    closeDay(day("2024-03-25"));
    dialog.dtpAftDte->setDate(day("2024-03-25"));
    dialog.bbtnExec->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(said(), std::vector<std::string>{}); // re-planning reports nothing
    // Traced: 03-26 plus 28 days is 04-23, and plus 28 again is 05-21. Both vaccines stay on the
    // same day each time.
    EXPECT_EQ(lines(8),
              (std::vector<std::string>{"10/1 2024-03-26 0 10", "10/2 2024-04-23 0 10", "10/3 2024-05-21 0 10",
                                        "20/1 2024-03-26 0 10", "20/2 2024-04-23 0 10", "20/3 2024-05-21 0 10"}));
}

TEST_F(EnkiScreen, MovingOnlyOntoAClosedDayAsksFirst)
{
    TFrmEnkiSC dialog(*context);
    dialog.FKNO = 8;
    dialog.FSDTE = day("2024-04-08");
    test::showActive(&dialog);
    // FSDTE 2024-04-08 preselects the second day.
    EXPECT_EQ(dialog.cmbBefDte->currentText(), "2024/04/08");
    // Kept so the test can show that a refused or declined move writes nothing.
    const std::vector<std::string> before = lines(8);

    // The same date is refused; the focus goes back to the new date.
    dialog.cmbBefDte->setFocus();
    dialog.bbtnExec->click();
    EXPECT_EQ(said(), std::vector<std::string>{"warning|延期処理|変更日付が変更前日付と同じです。"});
    EXPECT_TRUE(dialog.dtpAftDte->hasFocus());

    closeDay(day("2024-04-15"));
    // With rdSinai only the doses of the chosen day move.
    dialog.rdSinai->click();
    dialog.dtpAftDte->setDate(day("2024-04-15"));
    // The first pass answers no, and the dialog stays open with the lines unchanged. The second
    // answers yes, and the move is saved.
    for (const bool yes : {false, true}) {
        prompter.clear();
        prompter.queueAnswer(yes);
        dialog.bbtnExec->click();
        ASSERT_FALSE(prompter.records().empty());
        EXPECT_EQ(said().front(), "warning|延期処理|変更日付は接種不可能日ですがよろしいですか？");
        if (!yes) {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(lines(8), before);
        }
    }
    // Unlike re-planning, this path reports its success.
    EXPECT_EQ(said().back(), "information|接種スケジュール作成|延期しました。");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Only that day's doses moved, even though the intervals after it are now short.
    EXPECT_EQ(lines(8),
              (std::vector<std::string>{"10/1 2024-03-11 0 10", "10/2 2024-04-15 0 10", "10/3 2024-05-06 0 10",
                                        "20/1 2024-03-11 0 10", "20/2 2024-04-15 0 10", "20/3 2024-05-06 0 10"}));
}
