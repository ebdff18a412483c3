/*
 * Screen tests for two print dialogs: TFrmPrnCaln, which prints a patient's calendar for a month
 * range, and TFrmPrnMi, which lists doses not given by a chosen day. Data is seeded through the
 * PrintScreenTest fixture. Each test checks the dialog's defaults and drives its fields and
 * buttons. It opens the preview through withPreview and checks the PDF text that exercisePreview
 * returns. The tests also confirm that neither dialog writes a settings file. The last test
 * inserts enough dose rows to make a twelve-page list, whose later pages the preview reads while
 * it is shown.
 */
#include <QComboBox>
#include <QDate>
#include <QPushButton>

#include "core/Era.h"
#include "db/ServerClock.h"
#include "print/FrmPrnCaln.h"
#include "print/FrmPrnMi.h"
#include "tests/print_screens/PrintScreenFixture.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"

using namespace rimo;
using namespace rimo::print;
using test::day;

namespace {

using PrnCalnScreen = test::PrintScreenTest;
using PrnMiScreen = test::PrintScreenTest;

// Uses the computer's local date from QDate, unlike the overdue test, which takes its default from
// the server clock.
Date localToday()
{
    const QDate d = QDate::currentDate();
    return Date::fromYmd(d.year(), d.month(), d.day());
}

} // namespace

TEST_F(PrnCalnScreen, TypedPatientHeadsTheCalendarsInThePreview)
{
    addPatient(7, "山田 花子", day("2024-01-15"), 1);
    TFrmPrnCaln dialog(*ctx);
    test::showActive(&dialog);
    EXPECT_EQ(dialog.title(), QStringLiteral("接種スケジュールカレンダー印刷"));
    EXPECT_EQ(dialog.size(), QSize(392, 278));
    EXPECT_EQ(QApplication::focusWidget(), dialog.nedtID);
    EXPECT_EQ(dialog.nedtID->toolTip(), QStringLiteral("患者番号を入力してください。"));
    // This computer's month and the eleven after it, six months a page.
    const Date today = localToday();
    // The range runs from the first of the current month to the first of the month eleven months
    // later, twelve months in all: in month 7 it ends in month 6 of the next year.
    EXPECT_EQ(dialog.dtpFrom->date(), Date::fromYmd(today.year(), today.month(), 1));
    EXPECT_EQ(dialog.dtpTo->date(), Date::fromYmd(today.year(), today.month(), 1).addMonths(11));
    EXPECT_EQ(dialog.cmbMsu->currentText(), QStringLiteral("６ヶ月"));
    EXPECT_TRUE(dialog.cmbMsu->isEnabled());

    // "生" without a patient changes nothing.
    QTest::mouseClick(dialog.bbtnBirth, Qt::LeftButton);
    // With no patient loaded, the birth button leaves the range as it was.
    EXPECT_EQ(dialog.dtpFrom->date(), Date::fromYmd(today.year(), today.month(), 1));

    // Leaving the number field shows the patient; the remark stays empty.
    dialog.nedtID->setFocus();
    QTest::keyClicks(dialog.nedtID, QStringLiteral("7"));
    // Return moves focus off the number field, and leaving the field looks up patient 7 and fills
    // the labels.
    test::typeKey(Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), dialog.nedtID);
    EXPECT_EQ(dialog.lblNAME->text(), QStringLiteral("山田 花子"));
    EXPECT_EQ(dialog.lblKANA->text(), QStringLiteral("ヨミ"));
    EXPECT_EQ(dialog.lblBIRTH->text(), QStringLiteral("令和6（2024）年1月15日"));
    EXPECT_EQ(dialog.lblSEX->text(), QStringLiteral("女性"));
    EXPECT_EQ(dialog.lblBIKO->text(), QString());
    QTest::mouseClick(dialog.bbtnBirth, Qt::LeftButton);
    // The birth button sets From to the first of the birth month, 2024-01-01. The year button then
    // sets To eleven months later, 2024-12-01.
    QTest::mouseClick(dialog.bbtnYear, Qt::LeftButton);
    EXPECT_EQ(dialog.dtpFrom->date(), day("2024-01-01"));
    EXPECT_EQ(dialog.dtpTo->date(), day("2024-12-01"));

    // Twelve months at six a page.
    const std::string pdf = (folder / "caln.pdf").string();
    withPreview([&] { QTest::mouseClick(dialog.bbtnPrint, Qt::LeftButton); },
                [&](TFrmPreview& preview) {
                    EXPECT_EQ(preview.windowTitle(), QStringLiteral("接種予定カレンダー"));
                    // Twelve months at six per page give two pages.
                    const std::string text = test::exercisePreview(preview, 2, pdf);
                    EXPECT_NE(text.find("山田花子"), std::string::npos);
                    EXPECT_NE(text.find("令和6(2024)年1月"), std::string::npos);
                    EXPECT_NE(text.find("令和6(2024)年12月"), std::string::npos);
                });

    // An unknown number clears the patient; the calendar prints without a
    // name. A number typed without leaving the field is read before printing.
    dialog.nedtID->setFocus();
    // setValue changes the number without leaving the field, so the print button must read it
    // itself. Patient 99 does not exist, which clears the labels.
    dialog.nedtID->setValue(99);
    dialog.cmbMsu->setCurrentIndex(0);
    dialog.dtpTo->setDate(day("2024-02-01"));
    // The range covers two months, January and February, and with the first option of the months
    // combo that makes two pages.
    withPreview([&] { dialog.bbtnPrint->click(); }, [&](TFrmPreview& preview) { EXPECT_EQ(preview.pageCount(), 2); });
    EXPECT_EQ(dialog.lblNAME->text(), QString());
    EXPECT_EQ(dialog.lblBIRTH->text(), QString());
    EXPECT_TRUE(prompter.records().empty()) << prompter.lastText();

    // Nothing is kept in the settings file.
    dialog.close();
    // The settings file must never have been created.
    EXPECT_FALSE(std::filesystem::exists(settings->file()));
}

TEST_F(PrnMiScreen, ListsOverdueDosesInThePreviewAndForgetsItsChoices)
{
    addPatient(7, "山田 花子", day("2024-01-15"), 1);
    addHeader(1, 7);
    addDose(1, 10, 1, day("2024-03-15"));
    addDose(1, 20, 1, day("2024-03-15"));
    addDose(1, 10, 2, day("2024-04-12"), 1); // given: never listed
    // The expected default date is the day before the server's date.
    const Date yesterday = db::ServerClock(db()).today().addDays(-1);

    // The second round only reopens the dialog and checks that the defaults are back after the
    // first round's changes, then breaks before printing.
    for (int round = 0; round < 2; ++round) {
        // Opening (and opening again after changes): every vaccine, yesterday.
        TFrmPrnMi dialog(*ctx);
        test::showActive(&dialog);
        EXPECT_EQ(dialog.title(), QStringLiteral("ワクチン未接種一覧"));
        EXPECT_EQ(dialog.size(), QSize(357, 215));
        EXPECT_EQ(dialog.cmbVakzin->currentText(), QStringLiteral("全て"));
        EXPECT_EQ(dialog.cmbVakzin->currentData().toInt(), 0);
        EXPECT_EQ(dialog.cmbVakzin->itemText(1), QStringLiteral("ヒブワクチン"));
        EXPECT_EQ(dialog.cmbVakzin->itemData(1).toInt(), 10);
        EXPECT_EQ(dialog.dtpDte->date(), yesterday);
        EXPECT_EQ(dialog.dtpDte->text(), QString::fromStdString(formatDate(yesterday, "yyyy\"年\"m\"月\"d\"日\"")));
        EXPECT_EQ(QApplication::focusWidget(), dialog.dtpDte);
        if (round == 1) break;

        // Before the first planned dose nothing is overdue.
        dialog.dtpDte->setDate(day("2024-03-14"));
        // withoutModal fails the test if the print button opens a window instead of just
        // messaging.
        withoutModal([&] { QTest::mouseClick(dialog.bbtnPrint, Qt::LeftButton); });
        ASSERT_EQ(prompter.records().size(), 1u);
        EXPECT_EQ(prompter.records()[0].kind, MsgKind::Information);
        EXPECT_EQ(prompter.records()[0].title, "小児ワクチン接種スケジュール");
        EXPECT_EQ(prompter.records()[0].text, "指定条件で未接種はありません。");
        prompter.clear();

        // One vaccine, on the planned day itself.
        dialog.dtpDte->setDate(day("2024-03-15"));
        // The planned day itself counts as overdue. Filtering on vaccine 20 leaves out the vaccine
        // 10 lines, and the given dose (JFLG 1) is never listed.
        dialog.cmbVakzin->setCurrentIndex(dialog.cmbVakzin->findData(20));
        const std::string pdf = (folder / "mi.pdf").string();
        withPreview([&] { QTest::mouseClick(dialog.bbtnPrint, Qt::LeftButton); },
                    [&](TFrmPreview& preview) {
                        EXPECT_EQ(preview.windowTitle(), QStringLiteral("未接種一覧"));
                        const std::string text = test::exercisePreview(preview, 1, pdf);
                        EXPECT_NE(text.find("ワクチン:小児用肺炎球菌(13価)"), std::string::npos) << text;
                        EXPECT_NE(text.find("2024年3月15日以前未接種"), std::string::npos);
                        EXPECT_NE(text.find("山田花子"), std::string::npos);
                        EXPECT_EQ(text.find("ヒブワクチン"), std::string::npos);
                    });
        EXPECT_TRUE(prompter.records().empty()) << prompter.lastText();
        QTest::mouseClick(dialog.bbtnClose, Qt::LeftButton);
    }
    EXPECT_FALSE(std::filesystem::exists(settings->file()));
}

TEST_F(PrnMiScreen, ALongListOpensAtItsFirstPageAndReadsTheRestWhileShown)
{
    // Twelve pages: the first shows at once, the others arrive ten at a time.
    addPatient(7, "山田 花子", day("2024-01-15"), 1);
    addHeader(1, 7);
    // Inserts 41 * 11 + 1 = 452 dose lines for vaccine 10, one per day from 2024-01-02, all not
    // given. The test expects them to fill exactly twelve pages.
    db().exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\")"
              " SELECT 1, 10, n, DATE '2024-01-01' + n, 0, 10 FROM generate_series(1, 41 * 11 + 1) n");
    TFrmPrnMi dialog(*ctx);
    test::showActive(&dialog);
    // This date is after every inserted line's planned day, so all 452 lines are overdue.
    dialog.dtpDte->setDate(day("2026-01-01"));
    withPreview([&] { QTest::mouseClick(dialog.bbtnPrint, Qt::LeftButton); },
                [&](TFrmPreview& preview) {
                    // The page count is read only after the preview has finished loading.
                    QTRY_VERIFY(!preview.loading());
                    EXPECT_EQ(preview.pageCount(), 12);
                    preview.actLast->trigger();
                    EXPECT_EQ(preview.lblPage->text(), QStringLiteral("12 / 12 頁"));
                });
    EXPECT_TRUE(prompter.records().empty()) << prompter.lastText();
}
