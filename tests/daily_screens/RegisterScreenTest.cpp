/*
 * Tests that drive the patient register screen and its search dialog through widgets and simulated
 * keys and input-method events. They check both the M_KANJA rows stored and the prompts recorded
 * by the fixture's prompter. typeThroughInputMethod feeds pre-edit and commit events, from which
 * the screen builds the half-width kana reading. leaveTo moves the focus out of a field so the
 * screen's leave handling runs. Confirmations are answered by queueAnswer before the click that
 * asks; a prompt with no queued answer is declined, as the first delete shows. The modal search
 * dialog is driven from an onNextModal callback while it is open.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "masters/FrmMntKanja.h"
#include "masters/FrmSrcKanja.h"
#include "schedule/DateRules.h"
#include "tests/daily_screens/DailyScreensFixture.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"

using namespace rimo;
using namespace rimo::ui;
using test::day;

namespace {

// What the input method sends while a word is typed and converted: the kana
// as pre-edit text, the converted pre-edit, then the commit.
void typeThroughInputMethod(QWidget* field, const QString& kana, const QString& converted)
{
    // Two pre-edit events, the kana and then its converted form, come before the commit. The
    // reading is taken from them. For example, やまだ then 山田 adds ﾔﾏﾀﾞ to the kana field.
    for (const QString& preedit : {kana, converted}) {
        QInputMethodEvent event(preedit, {});
        QApplication::sendEvent(field, &event);
    }
    // The commit carries only the converted text, with no pre-edit.
    QInputMethodEvent commit;
    commit.setCommitString(converted);
    QApplication::sendEvent(field, &commit);
}

void leaveTo(QWidget* from, QWidget* to)
{
    // Focusing from first makes the second setFocus a real focus change out of that field.
    from->setFocus();
    to->setFocus(Qt::TabFocusReason);
}

} // namespace

class Register : public test::DailyScreens {};

TEST_F(Register, RegistersChangesAndDeletesAPatient)
{
    TFrmMntKanja screen(*context);
    test::showActive(&screen);
    EXPECT_EQ(screen.title(), QStringLiteral("患者登録"));
    // A freshly opened screen starts on the patient number.
    EXPECT_EQ(QApplication::focusWidget(), screen.nedtID);
    EXPECT_FALSE(screen.bbtnDel->isEnabled());
    // Ten digits fit in the field, but numbers above 2147483647 are refused later.
    EXPECT_EQ(screen.nedtID->maxLength(), 10);
    EXPECT_EQ(screen.nedtID->parentWidget()->property("title").toString(), QStringLiteral("　必　須　項　目　"));
    EXPECT_EQ(screen.edtPost->parentWidget()->property("title").toString(), QStringLiteral("　任　意　項　目　"));
    EXPECT_EQ(screen.edtKana->focusPolicy(), Qt::ClickFocus); // Tab passes it by

    QTest::keyClicks(screen.nedtID, QStringLiteral("101"));
    // Return moves on to the name field. A new number starts with the first sex button checked.
    test::typeKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen.edtName);
    EXPECT_TRUE(screen.rdSex[0]->isChecked());

    // The name's reading comes from the input method, one word after the other.
    typeThroughInputMethod(screen.edtName, QStringLiteral("やまだ"), QStringLiteral("山田"));
    // The second word's reading is appended: ﾔﾏﾀﾞ then ﾊﾅｺ.
    typeThroughInputMethod(screen.edtName, QStringLiteral("はなこ"), QStringLiteral("花子"));
    EXPECT_EQ(screen.edtName->text(), QStringLiteral("山田花子"));
    EXPECT_EQ(screen.edtKana->text(), QStringLiteral("ﾔﾏﾀﾞﾊﾅｺ"));
    screen.rdSex[1]->click();
    screen.pdeBirth->setFocus();
    // The era form R2.5.20 is read as 2020-05-20, which the label shows as 令和2（2020）年.
    QTest::keyClicks(screen.pdeBirth, QStringLiteral("R2.5.20"));
    test::typeKey(Qt::Key_Return);
    EXPECT_EQ(screen.lblBIRTH->text(), QStringLiteral("令和2（2020）年5月20日生"));
    const QDate now = QDate::currentDate();
    // The age is compared with ageText on the same current date, so the check holds on any day.
    EXPECT_EQ(screen.lblAGE->text().toStdString(),
              schedule::ageText(Date::fromYmd(now.year(), now.month(), now.day()), day("2020-05-20")));
    QTest::keyClicks(screen.edtKeitai, QStringLiteral("090-1111-2222"));

    // The yes answer is queued before the click, because the confirmation is asked while the click
    // is handled.
    prompter.queueAnswer(true);
    QTest::mouseClick(screen.bbtnExec, Qt::LeftButton);
    expectLast(MsgKind::Information, "患者登録", "登録します。\r\nよろしいですか？");
    EXPECT_EQ(intValue("SELECT \"SEX\" FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = 101"), 1);
    // There is only one patient, so the first row is the one just stored.
    EXPECT_EQ(db().exec("SELECT \"KANA\", \"KEITAI\" FROM \"RIMO\".\"M_KANJA\"")[0][0].c_str(), std::string("ﾔﾏﾀﾞﾊﾅｺ"));
    EXPECT_TRUE(screen.bbtnDel->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), screen.nedtID);

    // Unchanged: the question, then nothing.
    prompter.clear();
    prompter.queueAnswer(true);
    QTest::mouseClick(screen.bbtnExec, Qt::LeftButton);
    // Saving unchanged data still asks the confirmation and nothing more: no warning follows.
    EXPECT_EQ(prompter.records().size(), 1u);

    // Emptying the name empties the kana.
    screen.edtName->clear();
    EXPECT_EQ(screen.edtKana->text(), QString());

    // Another number and back: the stored patient is shown again.
    screen.nedtID->setFocus();
    screen.nedtID->setValue(102);
    leaveTo(screen.nedtID, screen.edtName);
    EXPECT_FALSE(screen.bbtnDel->isEnabled());
    // Number 102 is not stored, so leaving the field shows a blank form without a birth label.
    EXPECT_EQ(screen.lblBIRTH->text(), QString());
    screen.nedtID->setValue(101);
    leaveTo(screen.nedtID, screen.edtName);
    EXPECT_EQ(screen.edtName->text(), QStringLiteral("山田花子"));
    EXPECT_EQ(screen.edtKeitai->text(), QStringLiteral("090-1111-2222"));
    EXPECT_TRUE(screen.rdSex[1]->isChecked());

    // Deleting: declined, then confirmed.
    prompter.clear();
    // No answer is queued, so the prompt is declined and the patient stays.
    QTest::mouseClick(screen.bbtnDel, Qt::LeftButton);
    expectLast(MsgKind::Information, "患者登録", "削除します。\r\nよろしいですか？");
    EXPECT_EQ(intValue("SELECT COUNT(*) FROM \"RIMO\".\"M_KANJA\""), 1);
    prompter.queueAnswer(true);
    QTest::mouseClick(screen.bbtnDel, Qt::LeftButton);
    EXPECT_EQ(intValue("SELECT COUNT(*) FROM \"RIMO\".\"M_KANJA\""), 0);
    // After the deletion the form is cleared, delete is disabled again, and the focus returns to
    // the number.
    EXPECT_FALSE(screen.bbtnDel->isEnabled());
    EXPECT_EQ(screen.edtName->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), screen.nedtID);
}

TEST_F(Register, ACommitWithoutAReadingAddsABlank)
{
    TFrmMntKanja screen(*context);
    test::showActive(&screen);
    screen.edtName->setFocus();
    QInputMethodEvent commit;
    // A commit with no preceding pre-edit gives the screen no reading.
    commit.setCommitString(QStringLiteral("様"));
    QApplication::sendEvent(screen.edtName, &commit);
    EXPECT_EQ(screen.edtName->text(), QStringLiteral("様"));
    // The blank stands in the kana field for the word that had no reading.
    EXPECT_EQ(screen.edtKana->text(), QStringLiteral(" "));
    // Kana committed as such is its own reading.
    typeThroughInputMethod(screen.edtName, QStringLiteral("さくら"), QStringLiteral("さくら"));
    // The kana pre-edit equals the commit, so its half-width form ｻｸﾗ follows the earlier blank.
    EXPECT_EQ(screen.edtKana->text(), QStringLiteral(" ｻｸﾗ"));
}

TEST_F(Register, RefusalsNameTheirFieldAndMoveTheFocusThere)
{
    TFrmMntKanja screen(*context);
    test::showActive(&screen);
    struct Case {
        QString number, name, birth;
        const char* text;
        QWidget* focus;
        QString address = {};
    };
    // Each case breaks one rule, in the order the screen checks them. 9999999999 fits the
    // ten-digit field but exceeds 2147483647. The last case puts an escape character into the
    // first address line.
    const Case cases[] = {
        {"", "山田", "2020/05/20", "患者番号が未入力です。", screen.nedtID},
        {"5", "   ", "2020/05/20", "氏名が未入力です。", screen.edtName},
        {"5", "山田", "", "生年月日が未入力です。", screen.pdeBirth},
        {"9999999999", "山田", "2020/05/20", "患者番号は1から2147483647までの数字で入力してください。", screen.nedtID},
        {"5", "山田", "2020/05/20", "住所１に制御文字が含まれています。", screen.edtAdr1,
         QStringLiteral("東京都\x1b[2J")},
    };
    for (const Case& c : cases) {
        // The number first: leaving it shows that number's (blank) form.
        screen.nedtID->setFocus();
        screen.nedtID->setText(c.number);
        // Moving the focus away first loads that number's form. Only then are the name, birth date
        // and address set, so the form load cannot overwrite them.
        screen.bbtnExec->setFocus();
        screen.edtName->setText(c.name);
        screen.pdeBirth->setText(c.birth);
        // No Return is typed, so commit() makes the date field take the text set above.
        screen.pdeBirth->commit();
        screen.edtAdr1->setText(c.address);
        // Clearing the prompter makes expectLast see only this case's warning.
        prompter.clear();
        QTest::mouseClick(screen.bbtnExec, Qt::LeftButton);
        expectLast(MsgKind::Warning, "患者登録", c.text);
        EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.text;
    }
    // No case stored a row.
    EXPECT_EQ(intValue("SELECT COUNT(*) FROM \"RIMO\".\"M_KANJA\""), 0);

    // A number beyond the column is refused as soon as the field is left.
    prompter.clear();
    // One past the largest accepted number. The warning comes on leaving the field, before any
    // save.
    screen.nedtID->setText(QStringLiteral("2147483648"));
    leaveTo(screen.nedtID, screen.edtName);
    expectLast(MsgKind::Warning, "患者登録", "患者番号は1から2147483647までの数字で入力してください。");
    EXPECT_FALSE(screen.bbtnDel->isEnabled());
}

TEST_F(Register, SearchDialogFiltersSortsAndHandsBackThePatient)
{
    // The three patients are added out of number order, so the unfiltered search must sort them.
    // Patient 10's kana contains a quote.
    addPatient(30, "佐藤一郎", "ｻﾄｳｲﾁﾛｳ", 0, day("2019-01-05"), "東京都港区", "03-1111-0001");
    addPatient(10, "オニール花", "ｵ'ﾆｰﾙ", 1, day("2021-07-07"), "大阪市", "06-2222-0002");
    addPatient(20, "佐藤花子", "ｻﾄｳﾊﾅｺ", 1, day("2020-04-01"), "東京都港区", "03-1111-0003");

    TFrmMntKanja screen(*context);
    test::showActive(&screen);
    bool checked = false;
    test::onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TFrmSrcKanja*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title(), QStringLiteral("患者検索"));
        EXPECT_GE(dialog->width(), 780);
        EXPECT_EQ(dialog->model->rowCount(), 0); // nothing until "絞込"
        EXPECT_FALSE(dialog->bbtnOk->isEnabled());
        EXPECT_FALSE(dialog->dtpBirth->isEnabled());
        dialog->cbBirth->click();
        EXPECT_TRUE(dialog->dtpBirth->isEnabled());
        // The birth filter is unchecked again, so the first search ignores the birth date.
        dialog->cbBirth->click();

        // All filters empty: everyone, by number.
        QTest::mouseClick(dialog->bbtnSrc, Qt::LeftButton);
        EXPECT_EQ(test::columnTexts(*dialog->model, 0), QStringList({"10", "20", "30"}));
        EXPECT_EQ(test::columnTexts(*dialog->model, 3), QStringList({"女性", "女性", "男性"}));
        EXPECT_EQ(dialog->model->text(0, 4), QStringLiteral("令和3年7月7日"));
        EXPECT_TRUE(dialog->bbtnOk->isEnabled());
        // Widths: each share of the grid width less 21.
        const int w = dialog->dbgMei->width() - 21;
        // int() truncates each share. For example, a grid 801 wide gives w 780, and 0.07 × 780 =
        // 54.6 gives a width of 54.
        EXPECT_EQ(dialog->dbgMei->columnWidth(0), int(0.07 * w));
        EXPECT_EQ(dialog->dbgMei->columnWidth(6), int(0.13 * w));

        // A title twice: ascending, then descending; another title ascending.
        test::clickTitle(dialog->dbgMei, 1);
        EXPECT_EQ(test::columnTexts(*dialog->model, 1), QStringList({"オニール花", "佐藤一郎", "佐藤花子"}));
        test::clickTitle(dialog->dbgMei, 1);
        EXPECT_EQ(test::columnTexts(*dialog->model, 1), QStringList({"佐藤花子", "佐藤一郎", "オニール花"}));
        test::clickTitle(dialog->dbgMei, 0);
        EXPECT_EQ(test::columnTexts(*dialog->model, 0), QStringList({"10", "20", "30"}));

        // Filters: a quote in the kana, the sex, the address, the birth date.
        dialog->edtName->setText(QStringLiteral("ｵ'"));
        QTest::mouseClick(dialog->bbtnSrc, Qt::LeftButton);
        EXPECT_EQ(test::columnTexts(*dialog->model, 0), QStringList({"10"}));
        dialog->edtName->clear();
        // With 港区 set, rdSex[2] keeps only patient 20. rdSex[0], clicked at 856, lets both 20 and
        // 30 through.
        dialog->rdSex[2]->click();
        dialog->edtAdr->setText(QStringLiteral("港区"));
        QTest::mouseClick(dialog->bbtnSrc, Qt::LeftButton);
        EXPECT_EQ(test::columnTexts(*dialog->model, 0), QStringList({"20"}));
        dialog->rdSex[0]->click();
        QTest::mouseClick(dialog->bbtnSrc, Qt::LeftButton);
        EXPECT_EQ(test::columnTexts(*dialog->model, 0), QStringList({"20", "30"}));
        dialog->cbBirth->click();
        // The birth filter matches that exact day: 2019-01-05 finds patient 30, and a day later
        // finds no one.
        dialog->dtpBirth->setDate(day("2019-01-05"));
        QTest::mouseClick(dialog->bbtnSrc, Qt::LeftButton);
        EXPECT_EQ(test::columnTexts(*dialog->model, 0), QStringList({"30"}));
        dialog->dtpBirth->setDate(day("2019-01-06"));
        QTest::mouseClick(dialog->bbtnSrc, Qt::LeftButton);
        EXPECT_EQ(dialog->model->rowCount(), 0);
        EXPECT_FALSE(dialog->bbtnOk->isEnabled());
        // With no rows, OK is disabled, so the click neither closes the dialog nor hands back a
        // patient.
        QTest::mouseClick(dialog->bbtnOk, Qt::LeftButton); // no row: nothing happens
        EXPECT_TRUE(dialog->isVisible());

        // A double click picks the row.
        dialog->cbBirth->click();
        QTest::mouseClick(dialog->bbtnSrc, Qt::LeftButton);
        // The address and rdSex[0] filters are still set, so the rows are 20 and 30. Row 1 is
        // patient 30.
        test::doubleClickCell(dialog->dbgMei, dialog->model->index(1, 1));
        checked = true;
    });
    QTest::mouseClick(screen.sbSrc, Qt::LeftButton);
    ASSERT_TRUE(checked);
    // The picked patient is loaded as a stored patient, which enables delete and returns the focus
    // to the number.
    EXPECT_EQ(screen.nedtID->value(), 30);
    EXPECT_EQ(screen.edtName->text(), QStringLiteral("佐藤一郎"));
    EXPECT_TRUE(screen.bbtnDel->isEnabled());
    EXPECT_EQ(screen.focusWidget(), screen.nedtID);

    // Cancel changes nothing.
    test::onNextModal(
        [](QWidget* modal) { QTest::mouseClick(qobject_cast<TFrmSrcKanja*>(modal)->bbtnCancel, Qt::LeftButton); });
    QTest::mouseClick(screen.sbSrc, Qt::LeftButton);
    // The cancelled dialog leaves patient 30 in place.
    EXPECT_EQ(screen.nedtID->value(), 30);
}
