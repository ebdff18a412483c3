/*
 * Tests TFrmManualSC, which assembles a schedule one vaccine at a time. Adding or changing opens
 * the TFrmMntSC editor, the detail button opens TFrmMeiVakzin, and the grid is read again after
 * each. The patient number can be edited only while FKNO is 0: the first saved vaccine creates the
 * header and locks the number, and deleting the last vaccine removes the header and unlocks it.
 * The tests also cover the refusals of bbtnUpd when the stored lines no longer match, and the
 * column widths at two grid widths.
 */
#include <QComboBox>
#include <QPushButton>

#include "daily/FrmMeiVakzin.h"
#include "schedule/FrmManualSC.h"
#include "schedule/FrmMntSC.h"
#include "tests/schedule_screens/ScheduleScreensFixture.h"
#include "ui/DateEdit.h"
#include "ui/Grid.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"

using namespace rimo;
using namespace rimo::ui;
using test::day;

namespace {

class ManualScreen : public test::ScheduleScreens {
protected:
    void SetUp() override
    {
        ScheduleScreens::SetUp();
        addPatient(3, day("2024-01-10"));
    }
    // Makes current the first row whose WCD equals wcd. A missing vaccine fails the test instead
    // of leaving the old row current.
    static void selectVaccine(TFrmManualSC& screen, int wcd)
    {
        for (int r = 0; r < screen.model->rowCount(); ++r)
            if (screen.model->value(r, "WCD").toInt() == wcd) {
                screen.dbgMei->setCurrentIndex(screen.model->index(r, 0));
                return;
            }
        ADD_FAILURE() << "no row of vaccine " << wcd;
    }
    // bbtnUpd, bbtnDel and bbtnShosai in that order; they are checked all off with no rows and all
    // on with one.
    static std::vector<bool> listButtons(const TFrmManualSC& screen)
    {
        return {screen.bbtnUpd->isEnabled(), screen.bbtnDel->isEnabled(), screen.bbtnShosai->isEnabled()};
    }
};

} // namespace

TEST_F(ManualScreen, TheFirstVaccineLocksThePatientAndTheLastOneUnlocksIt)
{
    TFrmManualSC screen(*context);
    test::showActive(&screen);
    EXPECT_TRUE(screen.isMaximized());
    EXPECT_TRUE(screen.nedtID->isEnabled());
    EXPECT_TRUE(screen.nedtID->hasFocus());
    EXPECT_EQ(listButtons(screen), std::vector<bool>(3, false));

    // Leaving the number field shows the patient.
    QTest::keyClicks(screen.nedtID, "3");
    test::typeKey(Qt::Key_Return);
    EXPECT_EQ(screen.lblNAME->text(), "山田　花子");
    EXPECT_EQ(screen.lblBIRTH->text(), "令和6（2024）年1月10日");
    EXPECT_TRUE(screen.bbtnAdd->isEnabled());

    // "追加": the editor in mode 1 for this patient and a schedule still to be made.
    test::onNextModalOf<TFrmMntSC>([this](TFrmMntSC* editor) {
        EXPECT_EQ(editor->FUPDKBN, 1);
        EXPECT_EQ(editor->FID, 3);
        EXPECT_EQ(editor->FKNO, 0);
        editor->cmbVakzin->setCurrentIndex(editor->cmbVakzin->findData(40));
        prompter.queueAnswer(true);
        editor->bbtnExec->click();
    });
    screen.bbtnAdd->click();
    // The new header's number comes back into FKNO, and the number field locks.
    EXPECT_EQ(screen.FKNO, 1);
    EXPECT_FALSE(screen.nedtID->isEnabled());
    EXPECT_EQ(test::columnTexts(*screen.model, 1), QStringList{"ＢＣＧ"});
    EXPECT_EQ(test::columnTexts(*screen.model, 4), QStringList{"2024/06/10"});
    EXPECT_EQ(listButtons(screen), std::vector<bool>(3, true));
    EXPECT_EQ(screen.dbgMei->currentRow(), 0);
    test::shot(&screen, "FrmManualSC");

    // "修正": the editor in mode 2; the row is found again after the change.
    test::onNextModalOf<TFrmMntSC>([this](TFrmMntSC* editor) {
        EXPECT_EQ(editor->FUPDKBN, 2);
        EXPECT_EQ(editor->FKNO, 1);
        EXPECT_EQ(editor->FWCD, 40);
        editor->dateField(1)->setDate(day("2024-06-17"));
        prompter.queueAnswer(true);
        editor->bbtnExec->click();
    });
    screen.bbtnUpd->click();
    EXPECT_EQ(test::columnTexts(*screen.model, 4), QStringList{"2024/06/17"});
    EXPECT_EQ(screen.dbgMei->currentRow(), 0);

    // "詳細表示": the detail of this schedule.
    test::onNextModalOf<TFrmMeiVakzin>([](TFrmMeiVakzin* detail) {
        EXPECT_EQ(detail->FKNO, 1);
        EXPECT_EQ(detail->lblNAME->text(), "山田　花子");
        detail->bbtnClose->click();
    });
    screen.bbtnShosai->click();

    // Removing the last vaccine removes the header and frees the patient.
    prompter.clear();
    // The deletion asks with the vaccine's name. Yes removes its lines, and because they were the
    // last ones, the header as well.
    prompter.queueAnswer(true);
    screen.bbtnDel->click();
    EXPECT_EQ(said(),
              std::vector<std::string>{
                  "information|小児ワクチン接種スケジュール|ＢＣＧをスケジュールから削除してよろしいですか？"});
    EXPECT_FALSE(headerExists(1));
    EXPECT_EQ(screen.FKNO, 0);
    EXPECT_TRUE(screen.nedtID->isEnabled());
    EXPECT_EQ(screen.model->rowCount(), 0);
    EXPECT_EQ(listButtons(screen), std::vector<bool>(3, false));
}

TEST_F(ManualScreen, ChangeIsRefusedWhenTheStoredLinesNoLongerMatch)
{
    // Vaccine 20 is stored with 99 as its fifth field, which the first case below answers with the
    // pattern warning.
    addSchedule(4, 3,
                {{10, 1, day("2024-03-11")},
                 {10, 2, day("2024-04-08")},
                 {10, 3, day("2024-05-13")},
                 {20, 1, day("2024-03-11"), 0, 99},
                 {40, 1, day("2024-07-01")}},
                "備考の文");
    TFrmManualSC screen(*context);
    // Opening with FKNO set loads that schedule and locks the number field on its patient.
    screen.FKNO = 4;
    test::showActive(&screen);
    EXPECT_FALSE(screen.nedtID->isEnabled());
    EXPECT_EQ(screen.nedtID->value(), 3);
    EXPECT_EQ(screen.lblNAME->text(), "山田　花子");
    EXPECT_EQ(screen.lblBIKO->text(), "備考の文");
    EXPECT_EQ(screen.model->rowCount(), 5);
    // BCG's lines go after the list was read.
    db().exec("DELETE FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = 4 AND \"WCD\" = 40");

    struct Case {
        int wcd;
        const char* text;
    };
    // One case for each refusal. 20's stored 99 matches no pattern, and 40's lines were deleted
    // after the list was read. 10 has three stored doses, a count that differs from the one
    // checked at creation.
    const Case cases[] = {
        {20, "ワクチンパターンが削除されています。修正できません"},
        {40, "ワクチンスケジュールが削除されています。修正できません"},
        {10, "作成時と接種回数が変更になっているため修正できません"},
    };
    for (const Case& c : cases) {
        prompter.clear();
        selectVaccine(screen, c.wcd);
        screen.bbtnUpd->click(); // opens no editor
        EXPECT_EQ(said(), std::vector<std::string>{std::string("warning|小児ワクチン接種スケジュール|") + c.text});
    }
    // No editor is left open by any of the three cases.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ManualScreen, ColumnWidthsFollowTheGrid)
{
    addSchedule(4, 3, {{10, 1, day("2024-03-11"), 1}});
    TFrmManualSC screen(*context);
    screen.FKNO = 4;
    test::showActive(&screen);
    // Two widths, so that both the tenths and the floor of 40 are reached. At 300: 300 - 40 - (60
    // + 184) = 16, which is raised to 40.
    for (const int width : {900, 300}) {
        screen.dbgMei->resize(width, 200);
        QApplication::processEvents();
        const int w = screen.dbgMei->width();
        EXPECT_EQ(screen.dbgMei->columnWidth(0), w / 10);
        EXPECT_EQ(screen.dbgMei->columnWidth(2), w / 10);
        EXPECT_EQ(screen.dbgMei->columnWidth(3), 42);
        EXPECT_EQ(screen.dbgMei->columnWidth(4), 100);
        EXPECT_EQ(screen.dbgMei->columnWidth(5), 42);
        EXPECT_EQ(screen.dbgMei->columnWidth(1), std::max(w - 40 - (2 * (w / 10) + 184), 40));
    }
    EXPECT_EQ(test::columnTexts(*screen.model, 5), QStringList{"済"});
}
