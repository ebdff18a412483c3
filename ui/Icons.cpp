/*
 * Draws the button pictures with QPainter instead of loading image files. paint chooses a drawing
 * by name and works in a 32 by 32 coordinate space. rimoIcon scales that space to the requested
 * size and renders it at device pixel ratios 1 and 2, so the icon stays sharp on high-density
 * screens. A name that no branch matches draws nothing and leaves a transparent picture.
 */
#include "ui/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace rimo::ui {
namespace {

// These colours are shared so that several pictures use the same hues.
const QColor kRed(0xC6, 0x28, 0x28);
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kBlue(0x15, 0x65, 0xC0);
const QColor kBrown(0x6D, 0x4C, 0x41);
const QColor kSlate(0x45, 0x5A, 0x64);

// Each picture is drawn on a 32 x 32 grid and scaled to the wanted size.
void paint(QPainter& p, const QString& name)
{
    // Shapes start without an outline, and a branch sets a pen only where it wants strokes.
    p.setPen(Qt::NoPen);
    // Names are compared exactly and case-sensitively.
    if (name == u"close") {
        p.setBrush(kRed);
        p.drawEllipse(QRectF(2, 2, 28, 28));
        // The cross is two white round-capped strokes over the filled disc.
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(22, 22));
        p.drawLine(QPointF(22, 10), QPointF(10, 22));
    } else if (name == u"ok") {
        p.setPen(QPen(kGreen, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 17), QPointF(13, 25), QPointF(27, 7)}));
    } else if (name == u"run") {
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(7, 4), QPointF(28, 16), QPointF(7, 28)}));
    } else if (name == u"cancel") {
        p.setBrush(QColor(0x75, 0x75, 0x75));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 14, 16, 4));
    } else if (name == u"calendar" || name == u"schedule") {
        p.setPen(QPen(kBlue, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 6, 24, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRect(QRectF(4, 6, 24, 5));
        // The grid is 2 rows of 3 squares, 3.5 units wide and 6 apart from (8,14). Only the middle
        // square of the second row, at (14,20), is drawn in red.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                p.setBrush(r == 1 && c == 1 ? kRed : kBlue);
                p.drawRect(QRectF(8 + c * 6, 14 + r * 6, 3.5, 3.5));
            }
    } else if (name == u"patient") {
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(10, 3, 12, 12));
        p.drawRoundedRect(QRectF(5, 17, 22, 13), 6, 6);
    } else if (name == u"daylist" || name == u"unvaccinated") {
        p.setPen(QPen(kBrown, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 5, 20, 24));
        p.setPen(Qt::NoPen);
        p.setBrush(kBrown);
        p.drawRect(QRectF(12, 3, 8, 4));
        // Both names share the clipboard. The unvaccinated one has shorter brown lines ending at
        // x=18 and a red dot at (22,22); the other has green lines to x=22.
        const bool open = name == u"unvaccinated";
        p.setPen(QPen(open ? kBrown : kGreen, 2));
        for (int y : {13, 18, 23}) p.drawLine(QPointF(10, y), QPointF(open ? 18 : 22, y));
        if (open) {
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            p.drawEllipse(QPointF(22, 22), 4, 4);
        }
    } else if (name == u"calprint") {
        p.setPen(QPen(kSlate, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(0x90, 0xA4, 0xAE));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 19, 14, 10));
        p.setPen(QPen(kSlate, 1));
        p.drawLine(QPointF(12, 23), QPointF(20, 23));
        p.drawLine(QPointF(12, 26), QPointF(20, 26));
    } else if (name == u"maintenance") {
        p.setBrush(QColor(0x5E, 0x35, 0xB1));
        // The three bars sit at y = 6, 14 and 22.
        for (int y : {6, 14, 22}) p.drawRoundedRect(QRectF(4, y, 24, 4), 2, 2);
    } else if (name == u"records") {
        // A bound booklet with ruled lines and a green tick: what was given.
        p.setPen(QPen(kGreen, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3, 20, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawRect(QRectF(4, 3, 5, 26));
        p.setPen(QPen(kSlate, 1.5));
        for (int y : {9, 14}) p.drawLine(QPointF(12, y), QPointF(24, y));
        p.setPen(QPen(kGreen, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(12, 21), QPointF(16, 25), QPointF(24, 17)}));
    }
}

} // namespace

QIcon rimoIcon(const QString& name, int size)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        // The pixmap holds physical pixels, so size 16 at ratio 2 is 32 by 32. The device pixel
        // ratio keeps its logical size at 16.
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Scaling works in logical units: size 16 gives a factor of 0.5 at both ratios, and the
        // ratio-2 pixmap still fills all its pixels.
        p.scale(size / 32.0, size / 32.0);
        paint(p, name);
        // Painting ends before the pixmap is added, so the icon receives the finished picture.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace rimo::ui
