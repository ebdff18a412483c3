#include "ui/DatePopup.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QScreen>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace rimo::ui {

DatePopup::DatePopup(QWidget* field, Date shown) : QWidget(field, Qt::Popup), calendar_(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("calendarPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(field->font());
    calendar_->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calendar_->setFirstDayOfWeek(Qt::Sunday);
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setDateRange(QDate(1900, 1, 1), QDate(2099, 12, 31));
    QTextCharFormat sunday, saturday;
    sunday.setForeground(Qt::red);
    saturday.setForeground(Qt::blue);
    calendar_->setWeekdayTextFormat(Qt::Sunday, sunday);
    calendar_->setWeekdayTextFormat(Qt::Saturday, saturday);
    if (shown) calendar_->setSelectedDate(QDate(shown.year(), shown.month(), shown.day()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(calendar_);
    connect(calendar_, &QCalendarWidget::clicked, this, &DatePopup::pick);
    connect(calendar_, &QCalendarWidget::activated, this, &DatePopup::pick);

    // Below the field, or above it where the screen ends.
    adjustSize();
    QPoint at = field->mapToGlobal(QPoint(0, field->height()));
    if (const QScreen* screen = field->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + height() > room.bottom()) at.setY(field->mapToGlobal(QPoint(0, 0)).y() - height());
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
    }
    move(at);
}

void DatePopup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DatePopup::pick(QDate day)
{
    emit picked(Date::fromYmd(day.year(), day.month(), day.day()));
    close();
}

} // namespace rimo::ui
