#pragma once
#include <QDialog>

#include "core/Prompter.h"
#include "print/PrintKit.h"

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;

namespace rimo::print {

class PreviewPage;

// The print preview: shows a finished document one page at a time on screen,
// pages through it, zooms, prints it on the default or a chosen printer and
// saves it as a PDF file. Its title is the document's title; Esc closes it.
// A long document may come with the feed of its remaining pages: the
// preview shows the first at once and reads the others between events;
// printing, saving and the last page wait until every page is in.
class TFrmPreview : public QDialog {
    Q_OBJECT
public:
    enum class ZoomMode { FitPage, FitWidth, Percent };

    TFrmPreview(Document doc, Prompter& prompter, QWidget* parent = nullptr, PageFeed more = {});
    ~TFrmPreview() override;

    // Shows the document modally, filling the screen's work area.
    int ShowModal();

    const Document& document() const { return doc_; }
    int pageCount() const { return int(doc_.pages.size()); }
    int pageIndex() const { return page_; } // from 0
    void setPageIndex(int index); // kept inside the document, reading pages up to it

    // Whether pages are still being read.
    bool loading() const { return bool(more_); }
    // Reads every remaining page now, behind a busy cursor. False after the
    // error message when reading failed: the document is then incomplete,
    // and printing and saving stay off.
    bool completeDocument();

    ZoomMode zoomMode() const { return mode_; }
    void setZoomMode(ZoomMode mode);
    // The scale shown, 100 being the paper's real size on the screen.
    double zoomPercent() const;
    void setZoomPercent(double percent);
    void zoomIn();
    void zoomOut();

    // Replays the pages (those of the printer's page range, when it has
    // one) onto an A4 printer in the document's orientation. False when the
    // printer cannot be opened.
    bool printTo(QPrinter& printer);
    // Writes the document as a PDF file; false after the error message.
    bool savePdf(const QString& file);

    QAction* actPrint; // the default printer
    QAction* actPrinter; // a printer chosen in the print dialog
    QAction* actPdf;
    QAction* actFirst;
    QAction* actPrev;
    QAction* actNext;
    QAction* actLast;
    QAction* actFitPage;
    QAction* actFitWidth;
    QAction* actActual;
    QAction* actZoomIn;
    QAction* actZoomOut;
    QAction* actClose;
    QLabel* lblPage; // "1 / 3 頁"
    QLabel* lblZoom; // "75%"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void printDefault();
    void choosePrinter();
    void saveAs();
    void relayout();
    double fitScale(ZoomMode mode) const; // pixels per 0.1 mm
    double actualScale() const; // pixels per 0.1 mm at 100 %
    void refresh();
    void readMore();
    bool readNextPages(); // one call of the feed; false after an error

    Document doc_;
    PageFeed more_;
    bool incomplete_ = false; // reading the remaining pages failed
    Prompter& prompter_;
    QScrollArea* scroll_;
    PreviewPage* view_;
    int page_ = 0;
    ZoomMode mode_ = ZoomMode::FitWidth;
    double scale_ = 0.3; // pixels per 0.1 mm shown
};

// Shows a document in the preview window until the user closes it.
void showPreview(Document doc, Prompter& prompter, QWidget* parent, PageFeed more = {});

} // namespace rimo::print
