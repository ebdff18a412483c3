/*
 * Shared screen helpers: the Gothic font, the focus style-sheet rule, centring a window, filling a
 * background and a Fusion-based style. Colours come from the BGR constants through colour(), which
 * turns them into Qt RGB values.
 */
#include "ui/Style.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace rimo::ui {

QFont screenFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("IPAexGothic"));
    // If the named face is not installed, the hint lets Qt fall back to a sans-serif face.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString focusColourSheet()
{
    return QStringLiteral("QLineEdit:focus { background-color: %1; }").arg(colour(kFocusBgr).name());
}

void centreOnScreen(QWidget* window)
{
    // A window not yet placed on a screen falls back to the primary screen. With no screen at all,
    // the window is left where it is.
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    // Example: an available area of 1920×1040 at (0,0) and an 800×600 frame move the window to
    // (560,220).
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void fillBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without auto-fill, the Window colour of the palette is not painted behind the widget.
    widget->setAutoFillBackground(true);
}

namespace {

class ScreenStyle : public QProxyStyle {
public:
    // The proxy takes ownership of the Fusion style it is given.
    ScreenStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        // The frame is drawn on top of Fusion's normal painting, and only for a push button that
        // has the focus.
        if (element != CE_PushButton || !(option->state & State_HasFocus)) return;
        // Saving and restoring keeps the pen and brush from carrying over to later drawing.
        painter->save();
        painter->setPen(QPen(QColor(kButtonFocusFrame), 2));
        painter->setBrush(Qt::NoBrush);
        // The 2-pixel frame sits 3 pixels inside the button's edge on each side.
        painter->drawRect(QRectF(option->rect).adjusted(3, 3, -3, -3));
        painter->restore();
    }
};

} // namespace

QStyle* createScreenStyle()
{
    // The caller owns the returned style.
    return new ScreenStyle;
}

} // namespace rimo::ui
