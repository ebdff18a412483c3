#include "tests/print_screens/PrintScreenFixture.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

#include "tests/support/RimoCli.h"

namespace rimo::test {

PdfInfo pdfInfo(const std::string& file)
{
    PdfInfo info;
    const std::string out = runCommand("pdfinfo " + shellQuoted(file));
    if (auto p = out.find("Pages:"); p != std::string::npos) info.pages = std::stoi(out.substr(p + 6));
    if (auto p = out.find("Page size:"); p != std::string::npos)
        std::sscanf(out.c_str() + p + 10, " %lf x %lf", &info.width, &info.height);
    return info;
}

std::string exercisePreview(print::TFrmPreview& preview, int pages, const std::string& pdfFile)
{
    using Zoom = print::TFrmPreview::ZoomMode;
    EXPECT_EQ(preview.pageCount(), pages);
    EXPECT_EQ(preview.pageIndex(), 0);
    EXPECT_EQ(preview.lblPage->text(), QStringLiteral("1 / %1 頁").arg(pages));
    EXPECT_EQ(preview.zoomMode(), Zoom::FitWidth);

    // Paging: first and previous are off on the first page, next and last
    // on the last; the keys page as the buttons do.
    EXPECT_FALSE(preview.actPrev->isEnabled());
    EXPECT_EQ(preview.actNext->isEnabled(), pages > 1);
    preview.actLast->trigger();
    EXPECT_EQ(preview.pageIndex(), pages - 1);
    EXPECT_FALSE(preview.actNext->isEnabled());
    EXPECT_EQ(preview.lblPage->text(), QStringLiteral("%1 / %1 頁").arg(pages));
    preview.actNext->trigger(); // stays on the last page
    EXPECT_EQ(preview.pageIndex(), pages - 1);
    preview.actFirst->trigger();
    EXPECT_EQ(preview.pageIndex(), 0);
    if (pages > 1) {
        QTest::keyClick(&preview, Qt::Key_PageDown);
        EXPECT_EQ(preview.pageIndex(), 1);
        preview.actPrev->trigger();
        EXPECT_EQ(preview.pageIndex(), 0);
    }

    // Zoom: the whole page is smaller than the page's width, 100 % is the
    // paper's size, and the steps go up and down from there.
    const double byWidth = preview.zoomPercent();
    preview.actFitPage->trigger();
    EXPECT_EQ(preview.zoomMode(), Zoom::FitPage);
    EXPECT_LE(preview.zoomPercent(), byWidth + 0.01);
    preview.actActual->trigger();
    EXPECT_DOUBLE_EQ(preview.zoomPercent(), 100);
    EXPECT_EQ(preview.lblZoom->text(), QStringLiteral("100%"));
    preview.actZoomIn->trigger();
    EXPECT_DOUBLE_EQ(preview.zoomPercent(), 125);
    preview.actZoomOut->trigger();
    preview.actZoomOut->trigger();
    EXPECT_DOUBLE_EQ(preview.zoomPercent(), 75);
    preview.actFitWidth->trigger();
    EXPECT_DOUBLE_EQ(preview.zoomPercent(), byWidth);

    // "PDF保存" asks for the file and writes the pages there.
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "no file dialog";
            modal->close();
            return;
        }
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // Put over the proposed name (typing would open the completion popup).
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            ADD_FAILURE() << "no file name field";
            dialog->reject();
            return;
        }
        EXPECT_EQ(name->text(), preview.windowTitle() + QStringLiteral(".pdf"));
        name->setText(QString::fromStdString(pdfFile));
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog reads the name typed
    });
    preview.actPdf->trigger();
    EXPECT_EQ(pdfInfo(pdfFile).pages, pages);
    return pdfText(pdfFile);
}

} // namespace rimo::test
