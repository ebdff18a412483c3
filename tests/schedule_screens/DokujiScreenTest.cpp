/*
 * Tests TFrmDokujiSC, which builds a whole schedule from a pattern chosen in cmbDokuji (item data
 * DYNO), for a patient, a start date and a note. The fixture adds patient 5, born 2024-01-10,
 * before each test. One test follows the accepted path: typing the number, the preview in model,
 * then the stored header and lines. The other runs each refusal of bbtnExec on a single screen and
 * checks the warning, the focused field, and that no header was stored.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "schedule/ClosedDays.h"
#include "db/ServerClock.h"
#include "schedule/FrmDokujiSC.h"
#include "tests/schedule_screens/ScheduleScreensFixture.h"
#include "ui/DateEdit.h"
#include "ui/Grid.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"

using namespace rimo;
using namespace rimo::ui;
using test::day;

namespace {

class DokujiScreen : public test::ScheduleScreens {
protected:
    void SetUp() override
    {
        ScheduleScreens::SetUp();
        // Patient 5 exists for both tests; number 6 is used below as one that does not.
        addPatient(5, day("2024-01-10"));
    }
    // Chooses by item data, not by position; a DYNO that findData cannot find gives index -1,
    // which clears the choice.
    static void choosePattern(TFrmDokujiSC& screen, int DYNO)
    {
        screen.cmbDokuji->setCurrentIndex(screen.cmbDokuji->findData(DYNO));
    }
};

} // namespace

TEST_F(DokujiScreen, CreatesTheScheduleOfAPattern)
{
    TFrmDokujiSC screen(*context);
    test::showActive(&screen);
    EXPECT_EQ(test::comboTexts(screen.cmbDokuji),
              (QStringList{"初回のみ同時接種せず", "初回から同時接種", "同時接種せず",
                           "初回から同時接種（同時接種二つまで）", "初回のみ同時接種せず（同時接種二つまで）"}));
    // No pattern is chosen at first, so the preview is empty.
    EXPECT_EQ(screen.cmbDokuji->currentIndex(), -1);
    EXPECT_EQ(screen.model->rowCount(), 0);
    // The start date is at least the server's date.
    EXPECT_GE(screen.dtpSDte->date(), db::Func_GetServerDtm(db()).date);
    EXPECT_TRUE(screen.nedtID->hasFocus());
    EXPECT_EQ(screen.lblAGE->text(), "");

    QTest::keyClicks(screen.nedtID, "5");
    test::typeKey(Qt::Key_Return);
    EXPECT_EQ(screen.lblNAME->text(), "山田　花子");
    EXPECT_EQ(screen.lblSEX->text(), "女性");
    EXPECT_EQ(screen.FBirth, day("2024-01-10"));
    screen.dtpSDte->setDate(day("2024-03-11"));
    // From birth 2024-01-10 to 2024-03-11 is two whole months: 0才2ヶ月.
    EXPECT_EQ(screen.lblAGE->text(), "0才2ヶ月");
    closeDay(day("2024-03-12"));
    // With 2024-03-12 closed, BitBtn1 moves past it from 03-11 to 03-13.
    screen.BitBtn1->click();
    EXPECT_EQ(screen.dtpSDte->date(), day("2024-03-13"));

    choosePattern(screen, 2);
    // Pattern 2 previews 15 dose lines. The first row shows name, kind, 定期, dose 1 and 10 in
    // column 4.
    ASSERT_EQ(screen.model->rowCount(), 15);
    QStringList first;
    for (int c = 0; c < 5; ++c) first << screen.model->text(0, c);
    EXPECT_EQ(first, (QStringList{"ヒブワクチン", "不活", "定期", "1", "10"}));
    // Column 0 takes the grid width less 298, and column 4 is fixed at 60.
    EXPECT_EQ(screen.dbgMei->columnWidth(0), screen.dbgMei->width() - 298);
    EXPECT_EQ(screen.dbgMei->columnWidth(4), 60);
    test::shot(&screen, "FrmDokujiSC");

    screen.edtBiko->setText("独自メモ");
    screen.bbtnExec->click();
    // No closed day from the start on: the closed-day setting is offered.
    EXPECT_EQ(said(),
              std::vector<std::string>{"information|接種スケジュール独自予定作成|"
                                       + std::string(schedule::kNoClosedDaysText)
                                       + "\r\n接種不可能日自動設定を開きますか？"});
    EXPECT_EQ(screen.result(), QDialog::Accepted);
    // FKNO receives the number of the new header, 1 here.
    EXPECT_EQ(screen.FKNO, 1);
    const auto stored = lines(1);
    ASSERT_EQ(stored.size(), 15u);
    // The first doses of 10, 20 and 30 share one day, which 30's start age of
    // three months sets; the second doses follow four weeks on. The header
    // keeps the start date typed.
    EXPECT_EQ(stored[0], "10/1 2024-04-10 0 10");
    // 2024-04-10 plus 28 days gives 2024-05-08.
    EXPECT_EQ(stored[1], "10/2 2024-05-08 0 10");
    EXPECT_EQ(stored[4], "20/1 2024-04-10 0 10");
    EXPECT_EQ(stored[8], "30/1 2024-04-10 0 10");
    // Exactly one header for patient 5, with the note and the start 2024-03-13 set by BitBtn1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = 1 AND \"ID\" = 5"
                    " AND \"BIKO\" = '独自メモ' AND \"STRDTE\" = '2024-03-13'"),
              1);
}

TEST_F(DokujiScreen, RefusalsPointAtTheirField)
{
    TFrmDokujiSC screen(*context);
    test::showActive(&screen);
    // The widget that should hold the focus after a refusal; None skips that check.
    enum Field { None, Patient, Start, Pattern, Note };
    struct Case {
        const char* id;
        const char* start;
        int DYNO;
        const char* said;
        Field focus;
        // The note defaults to empty, so only the last case carries a control character.
        const char* note = "";
    };
    const std::string title = "warning|接種スケジュール独自予定作成|";
    // Each case changes one field from a valid entry: no number, unknown number 6, a start before
    // the birth, no pattern, a start two years on, or a note with an escape character.
    const Case cases[] = {
        {"", "2024-03-11", 2, "患者が指定されていません。", Patient},
        {"6", "2024-03-11", 2, "存在しない患者番号です。", Patient},
        {"5", "2023-12-01", 2, "接種日が生年月日未満です。", Start},
        {"5", "2024-03-11", 0, "独自予定パターンを選択してください。", Pattern},
        // Two years old: the first Hib dose lies outside its pattern; No stores nothing.
        {"5", "2026-03-02", 2, "ヒブワクチンの初回接種日が接種可能範囲外です。このまま作成してよろしいですか？", None},
        {"5", "2024-03-11", 2, "備考に制御文字が含まれています。", Note, "電話済\x1b[2J"},
    };
    const std::map<Field, QWidget*> fields{
        {Patient, screen.nedtID}, {Start, screen.dtpSDte}, {Pattern, screen.cmbDokuji}, {Note, screen.edtBiko}};
    for (const Case& c : cases) {
        prompter.clear();
        screen.nedtID->setText(QString::fromUtf8(c.id));
        screen.dtpSDte->setDate(day(c.start));
        // DYNO 0 stands for no pattern, so the combo is cleared with index -1.
        if (c.DYNO)
            choosePattern(screen, c.DYNO);
        else
            screen.cmbDokuji->setCurrentIndex(-1);
        screen.edtBiko->setText(QString::fromUtf8(c.note));
        // The note's refusal must bring the focus back to it.
        (c.focus == Note ? static_cast<QWidget*>(screen.bbtnExec) : screen.edtBiko)->setFocus();
        screen.bbtnExec->click();
        EXPECT_EQ(said(), std::vector<std::string>{title + c.said});
        EXPECT_TRUE(screen.isVisible());
        if (c.focus != None) {
            EXPECT_TRUE(fields.at(c.focus)->hasFocus()) << c.said;
        }
    }
    // After all six cases there is still no header 1, and FKNO stays 0.
    EXPECT_FALSE(headerExists(1));
    EXPECT_EQ(screen.FKNO, 0);
}
