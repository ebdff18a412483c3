/*
 * Holds one colour and fills the widget's whole rectangle with it; setColour schedules a repaint.
 */
#include "ui/Panel.h"

#include <QPainter>

namespace rimo::ui {

TPanel::TPanel(const QColor& colour, QWidget* parent) : QWidget(parent), colour_(colour) {}

void TPanel::setColour(const QColor& colour)
{
    colour_ = colour;
    update();
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), colour_);
}

} // namespace rimo::ui
