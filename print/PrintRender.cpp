/*
 * Plays recorded pages back onto a QPainter. Replay turns each Op's 0.1 mm coordinates into device
 * pixels by multiplying them by one factor, sets the pen or font the op needs, and draws it.
 * renderPage wraps a page's replay in save and restore, so the caller's painter state comes back
 * unchanged. writePdf sets up an A4 QPdfWriter with no margins at kPrintDpi over the opened file.
 * It renders each page at resolution/254 pixels per unit and reports failures to open, paint or
 * close through the optional error string.
 */
#include "print/PrintRender.h"

#include <algorithm>

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "print/PrintFonts.h"

namespace rimo::print {
namespace {

class Replay {
public:
    // k is device pixels per 0.1 mm. The painter is borrowed and must outlive the Replay.
    Replay(QPainter& p, double k) : p_(p), k_(k) {}

    void run(const Op& op)
    {
        switch (op.kind) {
        case OpKind::Line:
            p_.setPen(pen(op));
            p_.drawLine(QPointF(op.x1 * k_, op.y1 * k_), QPointF(op.x2 * k_, op.y2 * k_));
            break;
        // Fills with the op's brush colour and draws no outline; RectLine draws the outline.
        case OpKind::FillRect: p_.fillRect(rect(op), QColor(QRgb(op.brush))); break;
        case OpKind::RectLine:
            p_.setPen(pen(op));
            // Without NoBrush the box would also be filled with whatever brush the painter last
            // held.
            p_.setBrush(Qt::NoBrush);
            p_.drawRect(rect(op));
            break;
        case OpKind::TextOut: textOut(op); break;
        case OpKind::TextRect: textRect(op); break;
        case OpKind::StringList: stringList(op); break;
        }
    }

private:
    QRectF rect(const Op& op) const
    {
        // normalized lets x1 > x2 or y1 > y2 describe the same rectangle.
        return QRectF(QPointF(op.x1 * k_, op.y1 * k_), QPointF(op.x2 * k_, op.y2 * k_)).normalized();
    }

    QPen pen(const Op& op) const
    {
        // A width of 1 is 0.1 mm on paper, never thinner than a device pixel.
        QPen pen(Qt::black);
        // At 1200 dpi k is about 4.72, so a width of 1 is about 4.7 pixels. In a small preview
        // with k 0.3 it would be 0.3, and it is raised to 1.
        pen.setWidthF(std::max(op.lineWidth * k_, 1.0));
        return pen;
    }

    // Sets the font so that one point takes 254/72 units whatever the
    // device's own resolution and the zoom.
    QFontMetricsF useFont(const Op& op)
    {
        // The size is points × 254 × k / dpi. For the PDF, k is 1200/254 and dpi is 1200, so 10 pt
        // stays 10 pt. For a preview whose k is half of dpi/254, 10 pt becomes 5. Without a
        // device, 72 dpi is assumed.
        const double dpi = p_.device() ? p_.device()->logicalDpiY() : 72.0;
        p_.setFont(qtFont(op.font, op.font.size * 254.0 * k_ / dpi));
        p_.setPen(Qt::black);
        // Metrics are taken on the painter's device, so advances and heights come out in its
        // pixels.
        return QFontMetricsF(p_.font(), p_.device());
    }

    void textOut(const Op& op)
    {
        const QFontMetricsF m = useFont(op);
        const QString text = QString::fromStdString(op.text);
        double x = op.x1 * k_;
        // Right anchors move the start left by the text's advance, so the text ends at x.
        if (op.anchor == Anchor::RB || op.anchor == Anchor::RT) x -= m.horizontalAdvance(text);
        // The bottom edge lies one text height ("Hg") below the top edge.
        double top = op.y1 * k_;
        if (op.anchor == Anchor::LB || op.anchor == Anchor::RB) top -= m.height();
        // drawText takes the baseline, so the ascent is added to the top edge.
        p_.drawText(QPointF(x, top + m.ascent()), text);
    }

    void textRect(const Op& op)
    {
        useFont(op);
        // Single line: text too long for the box is not wrapped; the clip below cuts it at the
        // box.
        int flags = Qt::TextSingleLine;
        switch (op.align) {
        case Align::LC: flags |= Qt::AlignLeft | Qt::AlignVCenter; break;
        case Align::CC: flags |= Qt::AlignHCenter | Qt::AlignVCenter; break;
        case Align::RC: flags |= Qt::AlignRight | Qt::AlignVCenter; break;
        case Align::CT: flags |= Qt::AlignHCenter | Qt::AlignTop; break;
        }
        // save and restore keep the clip to this box; without them, later ops on the page would be
        // clipped too.
        p_.save();
        p_.setClipRect(rect(op), Qt::IntersectClip);
        p_.drawText(rect(op), flags, QString::fromStdString(op.text));
        p_.restore();
    }

    void stringList(const Op& op)
    {
        const QFontMetricsF m = useFont(op);
        double top = op.y1 * k_;
        for (const std::string& line : op.lines) {
            // Lines are drawn as they were wrapped when recorded, with nothing measured or clipped
            // here. Each line's top is lineHeight below the previous one.
            p_.drawText(QPointF(op.x1 * k_, top + m.ascent()), QString::fromStdString(line));
            top += op.lineHeight * k_;
        }
    }

    QPainter& p_;
    double k_;
};

} // namespace

void renderPage(QPainter& painter, const Page& page, double pixelsPerUnit)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Transparent mode keeps text from painting a background behind itself over lines and fills.
    painter.setBackgroundMode(Qt::TransparentMode);
    Replay replay(painter, pixelsPerUnit);
    for (const Op& op : page.ops) replay.run(op);
    painter.restore();
}

bool writePdf(const Document& doc, const std::string& file, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // A print names patients: a new file is readable by its owner only. An
    // existing file keeps the mode it has (a clinic that shares its PDFs
    // gives them the mode it wants).
    QFile out(QString::fromStdString(file));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(out.errorString().toStdString());
    {
        // The writer and painter live in this block, so both are done with `out` before it is
        // closed and its error state is read.
        QPdfWriter writer(&out);
        writer.setTitle(QString::fromStdString(doc.title));
        writer.setCreator(QStringLiteral("rimo"));
        writer.setResolution(kPrintDpi);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4),
                        doc.orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                        QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) return fail("PDF を作成できません。");
        // k is 1200/254, about 4.72 pixels per 0.1 mm, when the writer keeps kPrintDpi; the
        // 2100-unit A4 width then spans about 9921 pixels.
        const double k = writer.resolution() / 254.0;
        for (size_t i = 0; i < doc.pages.size(); ++i) {
            // The writer already holds the first page, so newPage comes only before the second and
            // later pages.
            if (i > 0) writer.newPage();
            renderPage(painter, doc.pages[i], k);
        }
        painter.end();
    }
    out.close();
    // Errors from writing the buffered data show in error() once the file is closed.
    if (out.error() != QFileDevice::NoError) return fail(out.errorString().toStdString());
    return true;
}

} // namespace rimo::print
