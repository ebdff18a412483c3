/*
 * Shows a recorded Document in a modal dialog one page at a time, and sends it to a printer or a
 * PDF file. PreviewPage paints the current page at the scale the dialog chooses. TFrmPreview keeps
 * the page index, the zoom mode and the scale, and every change ends in refresh, which redraws the
 * sheet and updates the labels and the enabled actions. When a page feed is given, readMore calls
 * it once per event-loop turn until it ends or throws. Paging past the pages read so far, printing
 * and saving first draw on the feed directly. Scales are pixels per 0.1 mm, 254 of those units
 * making one inch.
 */
#include "print/FrmPreview.h"

#include "core/Log.h"
#include "db/Failure.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "print/FrmPrnParts.h"
#include "print/PrintRender.h"
#include "ui/Icons.h"
#include "ui/Style.h"

namespace rimo::print {

// Margin around the sheet on the grey background, in pixels.
constexpr int kSheetMargin = 12;
// The steps of "拡大" and "縮小", in percent of the real size.
constexpr double kZoomSteps[] = {10, 25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400};

// One sheet of paper on the grey background, drawn from the recorded page.
class PreviewPage : public QWidget {
public:
    // Keeps a reference to the dialog's document, not a copy, so pages the feed adds later can be
    // shown here without being passed in again.
    explicit PreviewPage(const Document& doc, QWidget* parent) : QWidget(parent), doc_(doc)
    {
        // The margin around the sheet is left to the background, so the widget does not claim to
        // paint every pixel itself.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

    // The widget's size is the sheet at this scale plus the margin on each side: a page 2100 units
    // wide at scale 0.3 gives 630 + 24 = 654 pixels. When that is larger than the viewport, the
    // scroll area shows its bars.
    void display(int page, double scale)
    {
        page_ = page;
        scale_ = scale;
        setFixedSize(int(std::ceil(doc_.pageWidth() * scale_)) + 2 * kSheetMargin,
                     int(std::ceil(doc_.pageHeight() * scale_)) + 2 * kSheetMargin);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRectF sheet(kSheetMargin, kSheetMargin, doc_.pageWidth() * scale_, doc_.pageHeight() * scale_);
        // This shadow is offset 4 pixels and drawn first, so the white sheet covers all of it but
        // a strip along the right and bottom edges.
        p.fillRect(sheet.translated(4, 4), QColor(0, 0, 0, 70));
        p.fillRect(sheet, Qt::white);
        p.setPen(QColor(0x90, 0x90, 0x90));
        p.drawRect(sheet);
        // An index outside the pages, such as page 0 of an empty document, still shows a blank
        // framed sheet.
        if (page_ < 0 || page_ >= int(doc_.pages.size())) return;
        // renderPage draws from the origin, so the painter is moved to the sheet's corner and
        // clipped, and nothing spills onto the margin.
        p.translate(sheet.topLeft());
        p.setClipRect(QRectF(QPointF(0, 0), sheet.size()));
        renderPage(p, doc_.pages[size_t(page_)], scale_);
    }

private:
    const Document& doc_;
    int page_ = 0;
    double scale_ = 0.3;
};

// A default PageFeed means the document is already whole, and no reading is scheduled.
TFrmPreview::TFrmPreview(Document doc, Prompter& prompter, QWidget* parent, PageFeed more)
    : QDialog(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                  | Qt::WindowCloseButtonHint),
      doc_(std::move(doc)), more_(std::move(more)), prompter_(prompter)
{
    setObjectName(QStringLiteral("TFrmPreview"));
    setWindowTitle(QString::fromStdString(doc_.title));
    setFont(ui::screenFont(13));
    resize(900, 700);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(18, 18));
    // Each toolbar entry gets its text, icon, tool tip and keys. WindowShortcut lets the keys work
    // anywhere in this window, including while the scroll area has focus.
    auto action = [this, bar](const QString& text, const QIcon& icon, const QString& tip,
                              std::initializer_list<QKeySequence> keys) {
        QAction* a = bar->addAction(icon, text);
        a->setToolTip(tip);
        a->setShortcuts(QList<QKeySequence>(keys));
        a->setShortcutContext(Qt::WindowShortcut);
        return a;
    };
    QStyle* st = style();
    actPrint = action(QStringLiteral("印刷"), ui::rimoIcon("calprint", 18),
                      QStringLiteral("通常使うプリンタで印刷します。"), {});
    actPrinter = action(QStringLiteral("プリンタ選択"), ui::rimoIcon("calprint", 18),
                        QStringLiteral("プリンタを選んで印刷します。"), {QKeySequence::Print});
    actPdf = action(QStringLiteral("PDF保存"), st->standardIcon(QStyle::SP_DialogSaveButton),
                    QStringLiteral("PDF ファイルに保存します。"), {QKeySequence::Save});
    bar->addSeparator();
    actFirst = action(QStringLiteral("先頭"), st->standardIcon(QStyle::SP_MediaSkipBackward),
                      QStringLiteral("最初の頁"), {Qt::Key_Home});
    actPrev = action(QStringLiteral("前頁"), st->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("前の頁"),
                     {Qt::Key_PageUp});
    lblPage = new QLabel(bar);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setAlignment(Qt::AlignCenter);
    lblPage->setMinimumWidth(170); // room for "1801 / 1801 頁（読込中）" without the buttons moving
    bar->addWidget(lblPage);
    actNext = action(QStringLiteral("次頁"), st->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("次の頁"),
                     {Qt::Key_PageDown});
    actLast = action(QStringLiteral("最終"), st->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("最後の頁"),
                     {Qt::Key_End});
    bar->addSeparator();
    actFitPage = action(QStringLiteral("頁全体"), {}, QStringLiteral("頁全体を表示します。"), {});
    actFitWidth = action(QStringLiteral("幅に合わせる"), {}, QStringLiteral("頁の幅に合わせて表示します。"), {});
    actActual = action(QStringLiteral("100%"), {}, QStringLiteral("実際の大きさで表示します。"), {});
    actZoomOut = action(QStringLiteral("縮小"), {}, QStringLiteral("縮小します。"),
                        {QKeySequence::ZoomOut, Qt::Key_Minus});
    lblZoom = new QLabel(bar);
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    lblZoom->setAlignment(Qt::AlignCenter);
    lblZoom->setMinimumWidth(50);
    bar->addWidget(lblZoom);
    actZoomIn = action(QStringLiteral("拡大"), {}, QStringLiteral("拡大します。"),
                       {QKeySequence::ZoomIn, Qt::Key_Plus});
    // The expanding spacer pushes "閉じる" to the right end of the bar.
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    actClose = action(QStringLiteral("閉じる"), ui::rimoIcon("close", 18), QStringLiteral("プレビューを閉じます。"),
                      {});

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setFrameShape(QFrame::NoFrame);
    // This must be the member doc_, not the parameter, which has already been moved into it.
    view_ = new PreviewPage(doc_, scroll_);
    scroll_->setWidget(view_);
    // The scroll area is watched for resizes, so a fit mode can refit. Its viewport is watched for
    // wheel events, for Ctrl-wheel zooming.
    scroll_->installEventFilter(this);
    scroll_->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(scroll_, 1);

    // The paging buttons show their icons only (their names are the tool
    // tips), so the whole bar fits a 1024-pixel screen.
    for (QAction* a : {actFirst, actPrev, actNext, actLast})
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);

    connect(actPrint, &QAction::triggered, this, &TFrmPreview::printDefault);
    connect(actPrinter, &QAction::triggered, this, &TFrmPreview::choosePrinter);
    connect(actPdf, &QAction::triggered, this, &TFrmPreview::saveAs);
    connect(actFirst, &QAction::triggered, this, [this] { setPageIndex(0); });
    // Previous and next pass indices that may lie outside the pages. setPageIndex clamps them, and
    // reads more pages when the index is ahead of those read.
    connect(actPrev, &QAction::triggered, this, [this] { setPageIndex(page_ - 1); });
    connect(actNext, &QAction::triggered, this, [this] { setPageIndex(page_ + 1); });
    connect(actLast, &QAction::triggered, this, [this] {
        completeDocument(); // after a failed read, the last page read
        setPageIndex(pageCount() - 1);
    });
    connect(actFitPage, &QAction::triggered, this, [this] { setZoomMode(ZoomMode::FitPage); });
    connect(actFitWidth, &QAction::triggered, this, [this] { setZoomMode(ZoomMode::FitWidth); });
    connect(actActual, &QAction::triggered, this, [this] { setZoomPercent(100); });
    connect(actZoomIn, &QAction::triggered, this, &TFrmPreview::zoomIn);
    connect(actZoomOut, &QAction::triggered, this, &TFrmPreview::zoomOut);
    connect(actClose, &QAction::triggered, this, &QDialog::reject);

    // The first scale is fit-to-width. The scroll area's final size comes later, and the resize
    // filter refits then.
    relayout();
    // Reading starts only once the event loop runs, that is inside exec, so the first pages appear
    // before the rest are read.
    if (more_) QTimer::singleShot(0, this, &TFrmPreview::readMore);
}

TFrmPreview::~TFrmPreview() = default;

int TFrmPreview::ShowModal()
{
    // The work area is taken from the screen of the calling form's window, so with several screens
    // the preview opens beside its caller. Without a parent, the dialog's own screen is used.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (QScreen* s = owner ? owner->screen() : screen()) setGeometry(s->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

void TFrmPreview::readMore()
{
    // completeDocument may already have used up the feed before this queued call arrives.
    if (!more_) return;
    readNextPages();
    // One feed call per turn, rescheduled while the feed lasts, lets clicks and repaints be
    // handled between calls.
    if (more_) QTimer::singleShot(0, this, &TFrmPreview::readMore);
    refresh();
}

bool TFrmPreview::readNextPages()
{
    try {
        // The feed is handed the document itself to extend. A false result means no pages remain,
        // and the feed is dropped.
        if (!more_(doc_)) more_ = nullptr;
        return true;
    } catch (const std::exception& e) {
        // A failure ends reading for good and marks the document incomplete, which keeps printing
        // and saving off. The label is refreshed to "読込失敗" before the message box opens.
        more_ = nullptr;
        incomplete_ = true;
        refresh();
        log::failure(doc_.title, e.what());
        prompter_.message(MsgKind::Error, doc_.title, "続きの頁を読み込めませんでした。\r\n" + db::failureText(e));
        return false;
    }
}

bool TFrmPreview::completeDocument()
{
    if (more_) {
        // The busy cursor is shown only when there is something left to read.
        BusyCursor busy;
        while (more_)
            if (!readNextPages()) break;
        refresh();
    }
    // This also returns false after an earlier failed read, even when nothing was read now.
    return !incomplete_;
}

void TFrmPreview::setPageIndex(int index)
{
    // Reading goes only as far as the requested index. With 10 pages read, index 10 calls the feed
    // until an eleventh page exists or the feed ends.
    if (index >= pageCount() && more_) {
        BusyCursor busy;
        while (index >= pageCount() && more_)
            if (!readNextPages()) break;
    }
    // The upper bound is kept at 0 or more, so in an empty document std::clamp never gets a high
    // bound below its low one, and the page becomes 0.
    page_ = std::clamp(index, 0, std::max(pageCount() - 1, 0));
    // Each newly shown page starts at its top.
    scroll_->verticalScrollBar()->setValue(0);
    refresh();
}

void TFrmPreview::setZoomMode(ZoomMode mode)
{
    mode_ = mode;
    relayout();
}

double TFrmPreview::actualScale() const
{
    // Logical DPI divided by 254, the number of 0.1 mm units in an inch. At 96 DPI this is about
    // 0.378 pixels per unit.
    return logicalDpiX() / 254.0;
}

double TFrmPreview::zoomPercent() const
{
    return scale_ / actualScale() * 100.0;
}

void TFrmPreview::setZoomPercent(double percent)
{
    mode_ = ZoomMode::Percent;
    // The percent is kept between the first and last steps, 10 and 400. At 96 DPI, 100 gives a
    // scale of about 0.378.
    scale_ = actualScale() * std::clamp(percent, kZoomSteps[0], std::end(kZoomSteps)[-1]) / 100.0;
    relayout();
}

void TFrmPreview::zoomIn()
{
    const double now = zoomPercent();
    // The 0.5 margin keeps a scale that already sits on a step from choosing that same step. At
    // 100 this gives 125; from a fitted 71 it gives 75. At 400 nothing happens.
    for (double step : kZoomSteps)
        if (step > now + 0.5) return setZoomPercent(step);
}

void TFrmPreview::zoomOut()
{
    const double now = zoomPercent();
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < now - 0.5) return setZoomPercent(*it);
}

double TFrmPreview::fitScale(ZoomMode mode) const
{
    // maximumViewportSize is the room without scroll bars, less the sheet's margins.
    const QSize room = scroll_->maximumViewportSize() - QSize(2 * kSheetMargin, 2 * kSheetMargin);
    const double w = doc_.pageWidth(), h = doc_.pageHeight();
    // A floor of 50 pixels keeps the scale positive in a very small window.
    const double byWidth = std::max(room.width(), 50) / w;
    // Fit page takes the smaller ratio. With room of 800 × 600 and a 2100 × 2970 page, this is
    // min(0.381, 0.202) = 0.202.
    if (mode == ZoomMode::FitPage) return std::min(byWidth, std::max(room.height(), 50) / h);
    // A sheet taller than the window brings the vertical scroll bar, which
    // takes its width from the room.
    if (h * byWidth <= room.height()) return byWidth;
    // In the same 800 × 600 room, the page at 0.381 is 1131 pixels tall and needs the bar. With a
    // 16-pixel bar, the scale becomes 784 / 2100 = 0.373.
    const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    return std::max(room.width() - bar, 50) / w;
}

void TFrmPreview::relayout()
{
    // Percent mode keeps its scale on a resize. The fit modes recompute theirs from the room now
    // available.
    if (mode_ != ZoomMode::Percent) scale_ = fitScale(mode_);
    refresh();
}

void TFrmPreview::refresh()
{
    view_->display(page_, scale_);
    lblPage->setText(QStringLiteral("%1 / %2 頁%3")
                         .arg(pageCount() ? page_ + 1 : 0)
                         .arg(pageCount())
                         .arg(more_             ? QStringLiteral("（読込中）")
                                  : incomplete_ ? QStringLiteral("（読込失敗）")
                                                : QString()));
    lblZoom->setText(QStringLiteral("%1%").arg(std::lround(zoomPercent())));
    actFirst->setEnabled(page_ > 0);
    actPrev->setEnabled(page_ > 0);
    // Next and last stay on while pages are still being read, so the user can ask for pages that
    // are not yet in.
    actNext->setEnabled(page_ < pageCount() - 1 || loading());
    actLast->setEnabled(page_ < pageCount() - 1 || loading());
    // An incomplete document is never printed or saved as if it were whole.
    for (QAction* a : {actPrint, actPrinter, actPdf}) a->setEnabled(pageCount() > 0 && !incomplete_);
    // These bounds match zoomIn and zoomOut, so each button is on exactly when its step search
    // would find a step.
    actZoomIn->setEnabled(zoomPercent() < std::end(kZoomSteps)[-1] - 0.5);
    actZoomOut->setEnabled(zoomPercent() > kZoomSteps[0] + 0.5);
}

bool TFrmPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Only the fit modes follow the window size. In Percent mode, the scroll bars take up any
    // overflow.
    if (watched == scroll_ && event->type() == QEvent::Resize && mode_ != ZoomMode::Percent) relayout();
    // Ctrl + wheel zooms, as in other viewers.
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // A wheel turned away from the user zooms in. Returning true keeps the scroll area
            // from also scrolling.
            wheel->angleDelta().y() > 0 ? zoomIn() : zoomOut();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFrmPreview::printTo(QPrinter& printer)
{
    // Every page is read first, so the printer's range can cover the whole document. A failed read
    // prints nothing.
    if (!completeDocument()) return false;
    // The pages are laid out on A4 from the sheet's corner: no printer margins.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(doc_.orientation == Orientation::Portrait ? QPageLayout::Portrait
                                                                         : QPageLayout::Landscape);
    printer.setDocName(QString::fromStdString(doc_.title));
    // The whole document is printed by default. A page range is given from 1, and its end is
    // capped at the page count: pages 3 to 99 of 10 print indices 2 to 9.
    int first = 0, last = pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::min(printer.toPage(), pageCount()) - 1;
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = page_;
    }
    BusyCursor busy;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Device pixels per 0.1 mm at the printer's resolution. At 600 DPI this is about 2.36.
    const double k = printer.resolution() / 254.0;
    for (int i = first; i <= last; ++i) {
        // begin already opened the first page, so a new page is started only between pages.
        if (i > first) printer.newPage();
        renderPage(painter, doc_.pages[size_t(i)], k);
    }
    // end reports whether the job could be finished. A false result leads to the caller's error
    // message.
    return painter.end();
}

void TFrmPreview::printDefault()
{
    if (!completeDocument()) return;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer, nothing is printed, and the user is pointed to the printer choice
    // instead.
    if (info.isNull()) {
        prompter_.message(MsgKind::Warning, doc_.title,
                          "通常使うプリンタが設定されていません。\r\n「プリンタ選択」から印刷先を選んでください。");
        return;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printTo(printer))
        prompter_.message(MsgKind::Error, doc_.title, "印刷できませんでした。\r\n" + info.printerName().toStdString());
}

void TFrmPreview::choosePrinter()
{
    if (!completeDocument()) return; // the dialog offers the range of every page
    QPrinter printer(QPrinter::HighResolution);
    // Paper and orientation are set before the dialog, so it offers them. printTo sets them again
    // after the dialog.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(doc_.orientation == Orientation::Portrait ? QPageLayout::Portrait
                                                                         : QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("印刷"));
    // The dialog's page numbers run from 1 to the number of pages, all of which have been read
    // above.
    dialog.setMinMax(1, pageCount());
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage
                      | QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted) return;
    if (!printTo(printer))
        prompter_.message(MsgKind::Error, doc_.title,
                          "印刷できませんでした。\r\n" + printer.printerName().toStdString());
}

bool TFrmPreview::savePdf(const QString& file)
{
    if (!completeDocument()) return false;
    std::string error;
    // The result is declared outside the block, so the busy cursor is gone before any error
    // message shows.
    bool written;
    {
        BusyCursor busy;
        written = writePdf(doc_, file.toStdString(), &error);
    }
    if (!written)
        prompter_.message(MsgKind::Error, doc_.title,
                          "PDF ファイルを作成できません。\r\n" + file.toStdString() + " : " + error);
    return written;
}

void TFrmPreview::saveAs()
{
    // The folder of the last file saved, the documents folder at first.
    static QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The folder is static, so it is shared by every preview for the life of the program. The
    // suggested name is the title plus ".pdf".
    QFileDialog dialog(this, QStringLiteral("PDF ファイルに保存"), folder, QStringLiteral("PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(QString::fromStdString(doc_.title) + QStringLiteral(".pdf"));
    // A cancelled dialog, or one with no file chosen, saves nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().constFirst();
    // Only a successful save moves the remembered folder.
    if (savePdf(file)) folder = QFileInfo(file).absolutePath();
}

void showPreview(Document doc, Prompter& prompter, QWidget* parent, PageFeed more)
{
    // The preview lives on the stack, and ShowModal returns only when it closes. Anything the feed
    // uses must outlive this call.
    TFrmPreview preview(std::move(doc), prompter, parent, std::move(more));
    preview.ShowModal();
}

} // namespace rimo::print
