/*
 * Provides three QLabel variants and a factory. TWakuLabel styles a framed white value through a
 * style sheet, and TShadowLabel paints its own vertical gradient and draws its text twice for a
 * shadow. TFieldLabel takes its fill colour from its Kind and re-applies it on setKind. fieldLabel
 * builds a TFieldLabel with a fixed width and a height of 24.
 */
#include "ui/Labels.h"

#include <QLinearGradient>
#include <QPainter>

#include "ui/Style.h"

namespace rimo::ui {

TWakuLabel::TWakuLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setStyleSheet(QStringLiteral("QLabel { background: white; color: black; border: 1px solid #7a7a7a;"
                                 " padding: 0 3px; }"));
    // The text cannot be selected or clicked.
    setTextInteractionFlags(Qt::NoTextInteraction);
}

TShadowLabel::TShadowLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent), top_(Qt::white), bottom_(colour(kCreamBgr).darker(108)), text_(colour(kTitleTextBgr))
{
    setAlignment(Qt::AlignCenter);
}

void TShadowLabel::setColours(const QColor& top, const QColor& bottom, const QColor& text)
{
    top_ = top;
    bottom_ = bottom;
    text_ = text;
    // The new colours show only after a repaint, so one is requested.
    update();
}

void TShadowLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, top_);
    gradient.setColorAt(1, bottom_);
    p.fillRect(rect(), gradient);
    // The text area is the contents rect inset by the margin on every side.
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    p.setFont(font());
    // A translucent black copy drawn one pixel right and down, before the real text, forms the
    // shadow.
    p.setPen(QColor(0, 0, 0, 45));
    p.drawText(area.translated(1, 1), int(alignment()), text());
    p.setPen(text_);
    p.drawText(area, int(alignment()), text());
}

TFieldLabel::TFieldLabel(const QString& text, Kind kind, QWidget* parent) : QLabel(text, parent), kind_(kind)
{
    setAlignment(Qt::AlignCenter);
    setKind(kind);
}

void TFieldLabel::setKind(Kind kind)
{
    kind_ = kind;
    const QColor fill = colour(kind == Kind::Input ? kInputLabelBgr : kShownLabelBgr);
    // The whole style sheet is replaced each time, so switching kinds leaves no old colour behind.
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; padding: 0 4px; }").arg(fill.name()));
}

TFieldLabel* fieldLabel(const QString& text, QWidget* parent, int width, TFieldLabel::Kind kind)
{
    auto* label = new TFieldLabel(text, kind, parent);
    // A fixed size keeps layouts from stretching the label.
    label->setFixedSize(width, 24);
    return label;
}

} // namespace rimo::ui
