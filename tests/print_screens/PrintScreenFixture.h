#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "print/FrmPreview.h"
#include "tests/print/PrintFixture.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScreenTest.h"

namespace rimo::test {

// The print tables' rows in a database per suite, emptied before every
// test, and what a screen is handed, with a connection of its own as the
// program has.
class PrintScreenTest : public ScreenTest {
protected:
    PrintScreenTest() : ScreenTest(DatabasePer::Suite, "print", Connection::OwnForScreens, "print-") {}
    static void SetUpTestSuite()
    {
        ensureFonts();
        ScreenTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        ScreenTest::SetUp();
        ensureFolder(settings->folder());
        folder = settings->folder().parent_path();
    }

    void addPatient(int id, const std::string& name, Date birth, int sex = 0)
    {
        addPrintPatient(db(), id, name, birth, sex);
    }
    void addHeader(int kno, int id, const std::string& note = "") { addPrintHeader(db(), kno, id, note); }
    void addDose(int kno, int wcd, int rno, Date sdte, int jflg = 0)
    {
        test::addDose(db(), {.kno = kno, .wcd = wcd, .rno = rno, .sdte = sdte, .jflg = jflg});
    }

    // Presses a button that opens the preview, hands the preview to `check`
    // and closes it with Esc. Fails when no preview opens.
    void withPreview(const std::function<void()>& press, const std::function<void(print::TFrmPreview&)>& check)
    {
        bool seen = false;
        onNextModal([&](QWidget* modal) {
            auto* preview = qobject_cast<print::TFrmPreview*>(modal);
            if (!preview) {
                ADD_FAILURE() << "a window other than the preview opened: " << modal->metaObject()->className();
                modal->close();
                return;
            }
            seen = true;
            EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass ends before the preview shows";
            showActive(preview); // keys and shortcuts go to the active window
            check(*preview);
            QTest::keyClick(preview, Qt::Key_Escape);
            EXPECT_FALSE(preview->isVisible()) << "Esc closes the preview";
        });
        press();
        EXPECT_TRUE(seen) << "no preview opened";
    }

    // Runs `press` where no window may open: a modal window that appears is
    // closed and reported.
    void withoutModal(const std::function<void()>& press)
    {
        QObject guard;
        QTimer::singleShot(1500, &guard, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "unexpected window: " << modal->metaObject()->className();
                modal->close();
            }
        });
        press();
    }

    std::unique_ptr<ui::AppContext>& ctx = context;
    std::filesystem::path folder; // scratch folder of the test (PDF files)
};

// The number of pages and the first page's size in points, from pdfinfo.
struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0;
};
PdfInfo pdfInfo(const std::string& file);

// Pages through a preview, zooms it and saves it as a PDF through its
// "PDF保存" button; returns the PDF's text.
std::string exercisePreview(print::TFrmPreview& preview, int pages, const std::string& pdfFile);

} // namespace rimo::test
