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
#include "tests/screens/ScreenTestSupport.h"
#include "ui/AppContext.h"

namespace rimo::test {

// The print tables' fixture (a database emptied of patients and schedules
// before every test) plus what a screen is handed: a fresh settings folder,
// a session and a second connection of its own, as the program has.
class PrintScreenTest : public PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        settings = std::make_unique<Settings>(freshUserFolder("print-" + name));
        ensureFolder(settings->folder());
        ctx = std::make_unique<ui::AppContext>(
            ui::AppContext{session, *settings, prompter, std::make_unique<db::Database>(conninfo())});
        folder = settings->folder().parent_path();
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

    std::unique_ptr<Settings> settings;
    Session session;
    std::unique_ptr<ui::AppContext> ctx;
    std::filesystem::path folder; // scratch folder of the test (PDF files)
};

// The text of a PDF file as pdftotext reads it, NFKC-normalised (the print
// face maps some ideographs to their radical forms) and without white space.
std::string pdfText(const std::string& file);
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
