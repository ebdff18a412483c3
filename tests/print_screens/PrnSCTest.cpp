/*
 * Screen tests for TFrmPrnSC, which prints one schedule's patient and planned doses. PrnSCScreen
 * seeds patient 7 with schedule 1 and four dose lines. Its open() sets the schedule number FKNO
 * and shows the dialog. stored() reads the dialog's PRNSC settings keys. The tests cover the
 * patient header and month range, which layout and months settings survive each way of closing,
 * warnings for missing or empty schedules, periods without doses, every layout's preview and page
 * count, and output to a QPrinter.
 */
#include <QButtonGroup>
#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include "print/FrmPrnSC.h"
#include "tests/print_screens/PrintScreenFixture.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"

using namespace rimo;
using namespace rimo::print;
using test::day;

namespace {

class PrnSCScreen : public test::PrintScreenTest {
protected:
    // Patient 7 born 2024-01-15 with schedule 1: doses from March to June 2024.
    void SetUp() override
    {
        PrintScreenTest::SetUp();
        addPatient(7, "山田 花子", day("2024-01-15"), 1);
        addHeader(1, 7, "メモあり");
        addDose(1, 10, 1, day("2024-03-15"));
        addDose(1, 20, 1, day("2024-03-15"));
        addDose(1, 10, 2, day("2024-04-12"), 1);
        // The planned days run from March to June 2024, which gives the default range 2024-03-01
        // to 2024-06-01. The April dose has JFLG 1.
        addDose(1, 10, 3, day("2024-06-28"));
    }
    std::unique_ptr<TFrmPrnSC> open(int kno)
    {
        auto dialog = std::make_unique<TFrmPrnSC>(*ctx);
        // FKNO is assigned before the dialog is shown, and the patient labels are already filled
        // once open returns.
        dialog->FKNO = kno;
        test::showActive(dialog.get());
        return dialog;
    }
    // -1 marks a key that was never written.
    int stored(const char* key) { return settings->readInt("PRNSC", key, -1); }
};

} // namespace

TEST_F(PrnSCScreen, ShowsThePatientAndTheScheduleMonths)
{
    auto dialog = open(1);
    EXPECT_EQ(dialog->title(), QStringLiteral("接種スケジュール印刷"));
    EXPECT_EQ(dialog->size(), QSize(392, 358));
    EXPECT_EQ(dialog->lblID->text(), QStringLiteral("7"));
    EXPECT_EQ(dialog->lblKANA->text(), QStringLiteral("ヨミ"));
    EXPECT_EQ(dialog->lblNAME->text(), QStringLiteral("山田 花子"));
    EXPECT_EQ(dialog->lblBIRTH->text(), QStringLiteral("令和6（2024）年1月15日"));
    EXPECT_EQ(dialog->lblSEX->text(), QStringLiteral("女性"));
    EXPECT_EQ(dialog->lblBIKO->text(), QStringLiteral("メモあり"));
    EXPECT_EQ(dialog->dtpFrom->date(), day("2024-03-01"));
    EXPECT_EQ(dialog->dtpTo->date(), day("2024-06-01"));
    // Without a settings file: the dated list, no months per page.
    EXPECT_EQ(dialog->rgPtn->checkedId(), 0);
    EXPECT_FALSE(dialog->cmbMsu->isEnabled());

    // "生" then "年": the first twelve months of life.
    QTest::mouseClick(dialog->bbtnBirth, Qt::LeftButton);
    QTest::mouseClick(dialog->bbtnYear, Qt::LeftButton);
    EXPECT_EQ(dialog->dtpFrom->date(), day("2024-01-01"));
    EXPECT_EQ(dialog->dtpTo->date(), day("2024-12-01"));
    EXPECT_TRUE(prompter.records().empty());
}

TEST_F(PrnSCScreen, LayoutAndMonthsPerPageSurviveClosing)
{
    {
        auto dialog = open(1);
        // Only layout 2 enables the months combo.
        dialog->rgPtn->button(2)->click();
        EXPECT_TRUE(dialog->cmbMsu->isEnabled());
        dialog->cmbMsu->setCurrentIndex(2); // "４ヶ月"
        QTest::mouseClick(dialog->bbtnClose, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
    }
    // Closing with the button stores both the layout and the months index.
    EXPECT_EQ(stored("PTN"), 2);
    EXPECT_EQ(stored("MSU"), 2);
    {
        auto dialog = open(1);
        EXPECT_EQ(dialog->rgPtn->checkedId(), 2);
        EXPECT_TRUE(dialog->cmbMsu->isEnabled());
        EXPECT_EQ(dialog->cmbMsu->currentText(), QStringLiteral("４ヶ月"));
        // Another layout switches the months off at once; Esc closes and
        // stores the layout only.
        dialog->rgPtn->button(1)->click();
        EXPECT_FALSE(dialog->cmbMsu->isEnabled());
        dialog->cmbMsu->setCurrentIndex(3);
        // Esc stores the new layout 1 but keeps MSU at 2; index 3, picked while the combo was
        // disabled, is not written.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_EQ(stored("PTN"), 1);
    EXPECT_EQ(stored("MSU"), 2);
    {
        // The months are read only for the month grids.
        auto dialog = open(1);
        EXPECT_EQ(dialog->rgPtn->checkedId(), 1);
        EXPECT_FALSE(dialog->cmbMsu->isEnabled());
        // With layout 1 the stored months index 2 is not applied, so the combo shows index 0.
        EXPECT_EQ(dialog->cmbMsu->currentIndex(), 0);
        dialog->close();
    }
    // A plain close() leaves the stored months index untouched.
    EXPECT_EQ(stored("MSU"), 2);
}

TEST_F(PrnSCScreen, ScheduleNumberZeroOrDeletedWarnsAndCloses)
{
    // Schedule 2 has a header but no dose lines.
    addHeader(2, 7); // a schedule without lines
    // Number 0, schedule 2 with no lines, and an unknown number 99 all get the same warning, and
    // the dialog rejects itself.
    for (int kno : {0, 2, 99}) {
        prompter.clear();
        TFrmPrnSC dialog(*ctx);
        dialog.FKNO = kno;
        QObject guard; // a dialog that stays open fails instead of hanging
        // The timer belongs to guard, so it is cancelled when guard is destroyed at the end of
        // each pass. If exec does not return within three seconds, the timer rejects the dialog so
        // the loop can go on.
        QTimer::singleShot(3000, &guard, [&dialog] {
            ADD_FAILURE() << "the dialog stayed open";
            dialog.reject();
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected) << kno;
        ASSERT_EQ(prompter.records().size(), 1u) << kno;
        EXPECT_EQ(prompter.records()[0].kind, MsgKind::Warning);
        EXPECT_EQ(prompter.records()[0].title, "ワクチン接種スケジュール");
        EXPECT_EQ(prompter.records()[0].text, "接種スケジュールが削除されました。");
    }
}

// Notes whether the hourglass was showing when a message came.
class CursorWatchingPrompter : public ScriptedPrompter {
public:
    void message(MsgKind kind, const std::string& title, const std::string& text) override
    {
        // The flag is recorded before the message is forwarded. Its default of true means that a
        // message that never arrives fails the cursor check.
        busyAtMessage = QApplication::overrideCursor() != nullptr;
        ScriptedPrompter::message(kind, title, text);
    }
    bool busyAtMessage = true;
};

TEST_F(PrnSCScreen, PeriodWithoutDosesPrintsNothing)
{
    CursorWatchingPrompter watcher;
    // A context of its own pairs the watcher with a new database connection, so the dialog's
    // messages go to the watcher and not to the fixture's prompter.
    ui::AppContext watched{session, *settings, watcher, std::make_unique<db::Database>(conninfo())};
    auto dialog = std::make_unique<TFrmPrnSC>(watched);
    dialog->FKNO = 1;
    test::showActive(dialog.get());
    // This shadows the fixture's prompter, so the loop below reads the watcher's records.
    auto& prompter = watcher;
    struct Case {
        const char* from;
        const char* to;
    };
    // A start after the end, a month without doses, an emptied field.
    for (const Case& c : {Case{"2024-06-01", "2024-03-01"}, Case{"2024-05-01", "2024-05-01"}, Case{"", "2024-06-01"}}) {
        prompter.clear();
        // An empty from string sets a default Date, standing for a field the user emptied.
        dialog->dtpFrom->setDate(*c.from ? day(c.from) : Date{});
        dialog->dtpTo->setDate(day(c.to));
        withoutModal([&] { QTest::mouseClick(dialog->bbtnPrint, Qt::LeftButton); });
        ASSERT_EQ(prompter.records().size(), 1u) << c.from;
        EXPECT_EQ(prompter.records()[0].kind, MsgKind::Information);
        EXPECT_EQ(prompter.records()[0].title, "ワクチン接種スケジュール");
        EXPECT_EQ(prompter.records()[0].text, "接種予定がありません。");
        EXPECT_FALSE(watcher.busyAtMessage) << "the message shows with the normal cursor";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(PrnSCScreen, EachLayoutOpensThePreview)
{
    struct Case {
        int layout, monthsIndex, pages;
        const char* title;
        const char* pageText; // on the first page
    };
    // Page counts follow the layout. Layout 1 makes one strip per month, four for March to June.
    // Layout 2 with index 0 makes one month a page, also four. Index 3 puts all four months on a
    // single page.
    const Case cases[] = {
        {0, 0, 1, "接種予定一覧", "2024年3月15日(金)"},
        {1, 0, 4, "接種予定カレンダー", "3月"}, // one strip page per month, March to June
        {2, 0, 4, "接種予定カレンダー", "令和6(2024)年3月"}, // one month a page, landscape
        {2, 3, 1, "接種予定カレンダー", "記号説明"}, // six months a page
    };
    auto dialog = open(1);
    for (const Case& c : cases) {
        // The trace tag is layout * 10 + months index, such as 23 for layout 2 at index 3.
        SCOPED_TRACE(c.layout * 10 + c.monthsIndex);
        dialog->rgPtn->button(c.layout)->click();
        dialog->cmbMsu->setCurrentIndex(c.monthsIndex);
        const std::string pdf =
            (folder / ("sc" + std::to_string(c.layout) + std::to_string(c.monthsIndex) + ".pdf")).string();
        withPreview([&] { QTest::mouseClick(dialog->bbtnPrint, Qt::LeftButton); },
                    [&](TFrmPreview& preview) {
                        EXPECT_EQ(preview.windowTitle(), QString::fromUtf8(c.title));
                        const std::string text = test::exercisePreview(preview, c.pages, pdf);
                        EXPECT_NE(text.find("山田花子"), std::string::npos);
                        EXPECT_NE(text.find(c.pageText), std::string::npos) << text.substr(0, 300);
                    });
    }
    EXPECT_TRUE(prompter.records().empty()) << prompter.lastText();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
}

TEST_F(PrnSCScreen, PrinterGetsA4InTheLayoutsOrientation)
{
    auto dialog = open(1);
    dialog->rgPtn->button(2)->click();
    dialog->cmbMsu->setCurrentIndex(0); // one month a page: landscape
    const std::string all = (folder / "all.pdf").string();
    const std::string range = (folder / "range.pdf").string();
    withPreview([&] { QTest::mouseClick(dialog->bbtnPrint, Qt::LeftButton); },
                [&](TFrmPreview& preview) {
                    QPrinter printer(QPrinter::HighResolution);
                    printer.setOutputFormat(QPrinter::PdfFormat);
                    printer.setOutputFileName(QString::fromStdString(all));
                    // The high-resolution PDF printer receives all four landscape pages.
                    ASSERT_TRUE(preview.printTo(printer));
                    // A page range prints only those pages.
                    QPrinter part(QPrinter::HighResolution);
                    part.setOutputFormat(QPrinter::PdfFormat);
                    part.setOutputFileName(QString::fromStdString(range));
                    part.setPrintRange(QPrinter::PageRange);
                    // Pages 2 and 3 are April and May, so the range text has April and no March.
                    part.setFromTo(2, 3);
                    ASSERT_TRUE(preview.printTo(part));

                    // A PDF that cannot be written is reported.
                    EXPECT_FALSE(preview.savePdf(QString::fromStdString((folder / "missing" / "x.pdf").string())));
                    ASSERT_EQ(prompter.records().size(), 1u);
                    EXPECT_EQ(prompter.records()[0].kind, MsgKind::Error);
                    EXPECT_EQ(prompter.records()[0].title, "接種予定カレンダー");
                    // rfind at position 0 checks that the text starts with the lead line; the
                    // reason that follows it is not checked.
                    EXPECT_EQ(prompter.records()[0].text.rfind("PDF ファイルを作成できません。\r\n", 0), 0u);
                });
    const test::PdfInfo info = test::pdfInfo(all);
    EXPECT_EQ(info.pages, 4);
    // A4 landscape is about 841.89 by 595.28 points, checked within one point.
    EXPECT_NEAR(info.width, 841.89, 1); // A4 landscape in points
    EXPECT_NEAR(info.height, 595.28, 1);
    EXPECT_EQ(test::pdfInfo(range).pages, 2);
    const std::string text = test::pdfText(range);
    EXPECT_NE(text.find("令和6(2024)年4月"), std::string::npos);
    EXPECT_EQ(text.find("令和6(2024)年3月"), std::string::npos);
}
