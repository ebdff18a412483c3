// The first working day from end to end: a child is registered, planned on
// the automatic screen from the overview, and its first dose is recorded
// and cancelled on the day list.
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>

#include "schedule/ClosedDays.h"
#include "daily/FrmDaySC.h"
#include "daily/FrmMainSelect.h"
#include "masters/FrmMntKanja.h"
#include "schedule/DateRules.h"
#include "schedule/FrmAutoSC.h"
#include "tests/daily_screens/DailyScreensFixture.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"

using namespace rimo;
using namespace rimo::ui;

// Fixture for the end-to-end test; it adds nothing to DailyScreens.
class FirstDay : public test::DailyScreens {};

TEST_F(FirstDay, RegisterPlanAndRecord)
{
    // The birth date is relative to today because the screens work from today's date, such as the
    // start date the automatic screen proposes.
    const Date birth = today().addMonths(-2);

    // The register.
    {
        TFrmMntKanja screen(*context);
        test::showActive(&screen);
        QTest::keyClicks(screen.nedtID, QStringLiteral("501"));
        test::typeKey(Qt::Key_Return);
        // Two preedit stages and then a commit, as an input method sends them. The stored kana
        // checked after the block comes from this composition, not from typed kana.
        for (const QString& preedit : {QStringLiteral("こばやし"), QStringLiteral("小林")}) {
            QInputMethodEvent event(preedit, {});
            QApplication::sendEvent(screen.edtName, &event);
        }
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("小林"));
        QApplication::sendEvent(screen.edtName, &commit);
        screen.pdeBirth->setFocus();
        QTest::keyClicks(screen.pdeBirth, QString::fromStdString(birth.slashed()));
        test::typeKey(Qt::Key_Return);
        // Yes to the question the 実行 button asks before saving.
        prompter.queueAnswer(true);
        QTest::mouseClick(screen.bbtnExec, Qt::LeftButton);
        // The delete button is enabled once the patient exists.
        EXPECT_TRUE(screen.bbtnDel->isEnabled());
        screen.close();
    }
    EXPECT_EQ(db().exec("SELECT \"KANA\" FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = 501")[0][0].c_str(),
              std::string("ｺﾊﾞﾔｼ"));

    // The overview opens the automatic screen; the new schedule is selected.
    TFrmMainSelect overview(*context);
    test::showActive(&overview);
    QTest::qWait(20);
    EXPECT_EQ(overview.model->rowCount(), 0);
    Date start;
    bool created = false;
    // The handler runs inside the modal TFrmAutoSC that the overview's 実行 opens. ASSERT only
    // leaves the lambda, so success is carried out through `created` and asserted afterwards.
    test::onNextModal([&](QWidget* modal) {
        auto* screen = qobject_cast<TFrmAutoSC*>(modal);
        ASSERT_NE(screen, nullptr);
        // Activations of the windows before may still be queued.
        QApplication::processEvents();
        QApplication::setActiveWindow(screen);
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen));
        EXPECT_EQ(screen->focusWidget(), screen->nedtID);
        QTest::keyClicks(screen->nedtID, QStringLiteral("501"));
        // Leaving the ID field with Tab loads the patient, filling the name and age labels.
        QTest::keyClick(screen->nedtID, Qt::Key_Tab);
        EXPECT_EQ(screen->lblNAME->text(), QStringLiteral("小林"));
        EXPECT_EQ(screen->lblAGE->text().toStdString(), schedule::ageText(screen->dtpSDte->date(), birth));
        // The proposed start date is kept to open the day list on the same day later.
        start = screen->dtpSDte->date();
        screen->rdSuru->click();
        screen->cbDouji->click();
        screen->nedtDmax->setValue(3);
        screen->edtBiko->setText(QStringLiteral("初回は母と来院"));
        // Rotavirus joins the plan by a drop on the voluntary target list.
        screen->lstvNSG->selectCodes({100});
        EXPECT_TRUE(test::dropOnto(screen->lstvNSG, screen->lstvNS));
        EXPECT_EQ(screen->lstvNS->codes(), std::vector<int>({100}));
        QTest::mouseClick(screen->bbtnExec, Qt::LeftButton);
        created = screen->FKNO == 1;
        EXPECT_FALSE(screen->isVisible());
    });
    QTest::mouseClick(overview.bbtnExec, Qt::LeftButton);
    ASSERT_TRUE(created);
    // An empty calendar: the plan is made and the closed-day setting offered.
    const auto& said = prompter.records();
    // The last two messages: the confirmation that the schedule was made, and the offer to open
    // the closed-day setting, which shows because no days are closed.
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[said.size() - 2].text, "作成しました。");
    expectLast(MsgKind::Information, "接種スケジュール作成",
               std::string(schedule::kNoClosedDaysText) + "\r\n接種不可能日自動設定を開きますか？");
    ASSERT_EQ(overview.model->rowCount(), 1);
    EXPECT_EQ(overview.selectedKNO(), 1);
    EXPECT_EQ(overview.model->text(0, 3), QStringLiteral("小林"));
    EXPECT_EQ(overview.model->text(0, 8), QStringLiteral("初回は母と来院"));
    const auto header = db().exec(
        "SELECT \"DOUJI\", \"FDOUJI\", \"DMAX\" FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = 1");
    // The three header columns packed as digits: DOUJI 1, FDOUJI 1 and DMAX 3 give 1*100 + 1*10 +
    // 3 = 113.
    EXPECT_EQ(db::intOf(header[0][0]) * 100 + db::intOf(header[0][1]) * 10 + db::intOf(header[0][2]), 113);
    EXPECT_GT(intValue("SELECT COUNT(*) FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = 1 AND \"WCD\" = 100"), 0);
    // The concurrent-dose box choice is stored under AUTOSC/DOUJI.
    EXPECT_EQ(settings->readInt("AUTOSC", "DOUJI"), 1);
    overview.close();

    // The day list of the start date: the first dose alone (first visit alone).
    TFrmDaySC dayList(*context);
    test::showActive(&dayList);
    dayList.setShownDay(start);
    ASSERT_EQ(dayList.model->rowCount(), 1);
    EXPECT_EQ(dayList.model->text(0, 3), QStringLiteral("小林"));
    // The test does not choose the first vaccine; the plan does, so the code is read back from the
    // row.
    const int wcd = dayList.model->value(0, "WCD").toInt();
    test::recordAsOpened();
    QTest::mouseClick(dayList.bbtnJissi, Qt::LeftButton);
    EXPECT_EQ(jflg(1, wcd, 1), 1);
    EXPECT_EQ(dayList.model->text(0, 8), QStringLiteral("済"));
    EXPECT_TRUE(dayList.bbtnTorikesi->isEnabled());
    QTest::mouseClick(dayList.bbtnTorikesi, Qt::LeftButton);
    EXPECT_EQ(jflg(1, wcd, 1), 0);
    // After 取消 the 済 mark clears from column 8.
    EXPECT_EQ(dayList.model->text(0, 8), QString());
}
