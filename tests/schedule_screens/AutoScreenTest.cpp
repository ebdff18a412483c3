/*
 * Drives the automatic schedule screen TFrmAutoSC through the shared ScheduleScreens fixture. Each
 * test builds a fresh screen over the fixture's context and shows it active before working its
 * widgets. The first test carries the rdSuru, cbDouji and nedtDmax options through the AUTOSC
 * settings section across three openings. The second checks which vaccine codes fill the four
 * lists and which drops between them are accepted. The last two check refusals of bbtnExec: each
 * leaves the screen open, records a warning through the fixture's prompter and writes no
 * D_VAKZINHSC row.
 */
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>

#include "core/Era.h"
#include "schedule/ClosedDays.h"
#include "schedule/FrmAutoSC.h"
#include "tests/schedule_screens/ScheduleScreensFixture.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"

using namespace rimo;
using namespace rimo::ui;
using test::day;

namespace {

// Reads a list's vaccine codes in row order, so list contents can be compared as plain int
// vectors.
std::vector<int> codes(const TVakzinList* list)
{
    return list->codes();
}

} // namespace

// The screen is opened from the day list, where patients are registered by
// name, reading and sex before their birthday.
class AutoScreen : public test::ScheduleScreens {
protected:
    // Only reorders the arguments for the fixture's addPatient(id, birth, name, kana, sex); sex 0
    // shows as 男性 further down.
    void addPatient(int id, const std::string& name, const std::string& kana, int sex, Date birth)
    {
        ScheduleScreens::addPatient(id, birth, name, kana, sex);
    }
};

TEST_F(AutoScreen, OptionsComeBackAsTheyWereLeft)
{
    // Snapshot of the options as the screen presented them right after showing, taken before the
    // change callback runs.
    struct Seen {
        bool suru, box, enabled;
        long long dmax;
    };
    // Opens a fresh screen and records its first state. It checks that nedtDmax's enabled state
    // matches cbDouji's and that rdSinai is always the opposite of rdSuru. It then applies change
    // and closes the screen, and the AUTOSC settings are read back only after that.
    const auto open = [&](const std::function<void(TFrmAutoSC&)>& change) {
        TFrmAutoSC screen(*context);
        test::showActive(&screen);
        const Seen seen{screen.rdSuru->isChecked(), screen.cbDouji->isChecked(), screen.cbDouji->isEnabled(),
                        screen.nedtDmax->value()};
        EXPECT_EQ(screen.nedtDmax->isEnabled(), seen.enabled);
        EXPECT_EQ(screen.rdSinai->isChecked(), !seen.suru);
        change(screen);
        screen.close();
        return seen;
    };

    // First opening without the section: "しない", the box and the maximum off and empty.
    Seen seen = open([](TFrmAutoSC& s) {
        // Clicking rdSuru enables both the box and the maximum, which are then set so the next
        // opening can show them.
        s.rdSuru->click();
        EXPECT_TRUE(s.cbDouji->isEnabled());
        EXPECT_TRUE(s.nedtDmax->isEnabled());
        s.cbDouji->setChecked(true);
        s.nedtDmax->setValue(2);
    });
    EXPECT_FALSE(seen.suru);
    EXPECT_FALSE(seen.box);
    EXPECT_FALSE(seen.enabled);
    EXPECT_EQ(seen.dmax, 0);
    // An opening that ended on rdSuru leaves DOUJI at 1.
    EXPECT_EQ(settings->readInt("AUTOSC", "DOUJI"), 1);

    // "する", the box and 2 come back; "しない" keeps the box and the maximum
    // while they are disabled.
    seen = open([](TFrmAutoSC& s) {
        // Switching back to rdSinai disables cbDouji but keeps its check and the value 2.
        s.rdSinai->click();
        EXPECT_FALSE(s.cbDouji->isEnabled());
        EXPECT_TRUE(s.cbDouji->isChecked());
        EXPECT_EQ(s.nedtDmax->value(), 2);
    });
    EXPECT_TRUE(seen.suru);
    EXPECT_TRUE(seen.box);
    EXPECT_TRUE(seen.enabled);
    EXPECT_EQ(seen.dmax, 2);

    // After "しない" the file keeps FDOUJI and DMAX, but they are not loaded.
    EXPECT_EQ(settings->readInt("AUTOSC", "DOUJI"), 0);
    EXPECT_EQ(settings->readInt("AUTOSC", "FDOUJI"), 1);
    EXPECT_EQ(settings->readInt("AUTOSC", "DMAX"), 2);
    // With DOUJI 0 the kept FDOUJI and DMAX are ignored: the box opens unchecked and the maximum
    // at 0.
    seen = open([](TFrmAutoSC&) {});
    EXPECT_FALSE(seen.suru);
    EXPECT_FALSE(seen.box);
    EXPECT_EQ(seen.dmax, 0);
}

TEST_F(AutoScreen, ListsOfferTheShownVaccinesAndMoveOnlyWithinAPair)
{
    // Flags vaccine 150 with DSPFLG 1, so the test can show that a flagged vaccine is left out of
    // lstvNSG.
    db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"DSPFLG\" = 1 WHERE \"WCD\" = 150");
    TFrmAutoSC screen(*context);
    test::showActive(&screen);
    // Routine vaccines 10 to 60 start in lstvTS and voluntary 100 to 140 in lstvNSG; lstvTSG and
    // lstvNS start empty.
    EXPECT_EQ(codes(screen.lstvTS), std::vector<int>({10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(codes(screen.lstvTSG), std::vector<int>());
    EXPECT_EQ(codes(screen.lstvNS), std::vector<int>());
    EXPECT_EQ(codes(screen.lstvNSG), std::vector<int>({100, 110, 120, 130, 140})); // 150 is hidden
    // Column 0 holds the code, column 1 the name and column 2 the kind, which is centred.
    const QTreeWidgetItem* first = screen.lstvTS->topLevelItem(0);
    EXPECT_EQ(first->text(1), QStringLiteral("ヒブワクチン"));
    EXPECT_EQ(first->text(2), QStringLiteral("不活"));
    EXPECT_EQ(first->textAlignment(2), int(Qt::AlignCenter));
    EXPECT_EQ(screen.lstvTS->headerItem()->text(0), QStringLiteral("CD"));
    // Extended selection lets several rows be selected, which the three-row move below relies on.
    EXPECT_EQ(screen.lstvTS->selectionMode(), QAbstractItemView::ExtendedSelection);

    // A routine vaccine is refused by the voluntary lists.
    screen.lstvTS->selectCodes({40});
    // dropOnto reports whether the target accepted a drag of the source's selection; a drop onto
    // the source list itself is refused too.
    EXPECT_FALSE(test::dropOnto(screen.lstvTS, screen.lstvNS));
    EXPECT_FALSE(test::dropOnto(screen.lstvTS, screen.lstvNSG));
    EXPECT_FALSE(test::dropOnto(screen.lstvTS, screen.lstvTS));
    EXPECT_EQ(codes(screen.lstvNS), std::vector<int>());

    // Three selected rows move together, in their order, to the end.
    screen.lstvNSG->selectCodes({140, 100, 120});
    EXPECT_TRUE(test::dropOnto(screen.lstvNSG, screen.lstvNS));
    EXPECT_EQ(codes(screen.lstvNS), std::vector<int>({100, 120, 140}));
    EXPECT_EQ(codes(screen.lstvNSG), std::vector<int>({110, 130}));
    screen.lstvNSG->selectCodes({130});
    // A later move appends after the rows already there, so 130 ends up after 140.
    EXPECT_TRUE(test::dropOnto(screen.lstvNSG, screen.lstvNS));
    EXPECT_EQ(codes(screen.lstvNS), std::vector<int>({100, 120, 140, 130}));
    // lstvTS still has 40 selected from the refused drops, and its pair lstvTSG accepts it.
    EXPECT_TRUE(test::dropOnto(screen.lstvTS, screen.lstvTSG));
    EXPECT_EQ(codes(screen.lstvTSG), std::vector<int>({40}));
}

TEST_F(AutoScreen, ShowsThePatientAndRefusesWhatCannotBePlanned)
{
    // A patient born two months before today, with sex 0.
    addPatient(7, "鈴木次郎", "ｽｽﾞｷｼﾞﾛｳ", 0, today().addMonths(-2));
    TFrmAutoSC screen(*context);
    test::showActive(&screen);
    EXPECT_EQ(screen.title(), QStringLiteral("接種スケジュール自動作成"));
    EXPECT_EQ(QApplication::focusWidget(), screen.nedtID);
    // FKNO 0 and an empty name: no patient has been chosen yet.
    EXPECT_EQ(screen.FKNO, 0);
    EXPECT_EQ(screen.lblNAME->text(), QString());
    schedule::DailyClosedDays caln(db());
    // The start date opens on what DailyClosedDays::Func_GetNextUnbounded returns for today.
    EXPECT_EQ(screen.dtpSDte->date(), caln.Func_GetNextUnbounded(today()));

    // A number that does not exist.
    QTest::keyClicks(screen.nedtID, QStringLiteral("8"));
    test::typeKey(Qt::Key_Return);
    EXPECT_EQ(screen.lblNAME->text(), QString());
    EXPECT_EQ(screen.FBirth, Date());
    QTest::mouseClick(screen.bbtnExec, Qt::LeftButton);
    expectLast(MsgKind::Warning, "接種スケジュール作成", "存在しない患者番号です。");
    EXPECT_EQ(QApplication::focusWidget(), screen.nedtID);
    EXPECT_TRUE(screen.isVisible());

    // The patient and the age on the start date; the start date before the birth.
    screen.nedtID->setValue(7);
    // Leaving the number field with Tab loads patient 7 into the labels.
    test::typeKey(Qt::Key_Tab);
    EXPECT_EQ(screen.lblKANA->text(), QStringLiteral("ｽｽﾞｷｼﾞﾛｳ"));
    EXPECT_EQ(screen.lblNAME->text(), QStringLiteral("鈴木次郎"));
    EXPECT_EQ(screen.lblSEX->text(), QStringLiteral("男性"));
    EXPECT_EQ(screen.lblBIRTH->text().toStdString(), eraLongDate(today().addMonths(-2)));
    EXPECT_FALSE(screen.lblAGE->text().isEmpty());
    const QString age = screen.lblAGE->text();
    // A start three months back falls before a birth two months back. It changes the age label and
    // makes bbtnExec refuse with the focus on dtpSDte.
    screen.dtpSDte->setDate(today().addMonths(-3));
    EXPECT_NE(screen.lblAGE->text(), age); // the age follows the start date
    QTest::mouseClick(screen.bbtnExec, Qt::LeftButton);
    expectLast(MsgKind::Warning, "接種スケジュール作成", "接種日が生年月日未満です。");
    EXPECT_EQ(QApplication::focusWidget(), screen.dtpSDte);

    // "次接種可能日" skips the closed days after the start date.
    const Date start = today().addDays(10);
    screen.dtpSDte->setDate(start);
    // With start+1 and start+2 closed, BitBtn1 moves the date to start+3; for a start at today+10
    // that is today+13.
    closeDay(start.addDays(1));
    closeDay(start.addDays(2));
    QTest::mouseClick(screen.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(screen.dtpSDte->date(), start.addDays(3));

    // No vaccine to plan.
    screen.lstvTS->selectCodes({10, 20, 30, 40, 50, 60});
    screen.lstvTSG->moveSelectedFrom(screen.lstvTS);
    QTest::mouseClick(screen.bbtnExec, Qt::LeftButton);
    expectLast(MsgKind::Warning, "接種スケジュール作成", "作成対象ワクチンが指定されていません。");
    EXPECT_TRUE(screen.isVisible());
    // The refusal writes no header row.
    EXPECT_EQ(intValue("SELECT COUNT(*) FROM \"RIMO\".\"D_VAKZINHSC\""), 0);
}

TEST_F(AutoScreen, ANoteWithAControlCharacterIsRefusedWithTheFocusOnIt)
{
    addPatient(7, "鈴木次郎", "ｽｽﾞｷｼﾞﾛｳ", 0, today().addMonths(-2));
    TFrmAutoSC screen(*context);
    test::showActive(&screen);
    screen.nedtID->setValue(7);
    test::typeKey(Qt::Key_Tab);
    // The note holds an escape control character after plain text.
    screen.edtBiko->setText(QStringLiteral("電話済\x1b[2J"));
    // The focus is moved away first, so the check below shows that the refusal itself moved it to
    // edtBiko.
    screen.nedtID->setFocus();
    QTest::mouseClick(screen.bbtnExec, Qt::LeftButton);
    expectLast(MsgKind::Warning, "接種スケジュール作成", "備考に制御文字が含まれています。");
    EXPECT_EQ(QApplication::focusWidget(), screen.edtBiko);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(intValue("SELECT COUNT(*) FROM \"RIMO\".\"D_VAKZINHSC\""), 0);
}
