/*
 * Builds the calendar that drops down under a date field: a Japanese-locale QCalendarWidget,
 * Sunday first, with its own heading of two page buttons around a bold year-month label. A day
 * clicked or activated goes through pick(), which emits it as a Date and closes the popup, while
 * Esc closes without emitting. WA_DeleteOnClose makes every close also delete the widget, so each
 * popup serves one pick.
 */
#include "ui/DatePopup.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace rimo::ui {
namespace {

QToolButton* pageButton(const QString& arrow, const QString& hint, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(arrow);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // Clicking a page button leaves the keyboard focus on the calendar.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

DatePopup::DatePopup(QWidget* field, Date shown) : QWidget(field, Qt::Popup), calendar_(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("calendarPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(field->font());
    calendar_->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calendar_->setFirstDayOfWeek(Qt::Sunday);
    calendar_->setGridVisible(true);
    // The month heading in Japanese order (2027年1月); the built-in bar puts
    // the month before the year.
    calendar_->setNavigationBarVisible(false);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Days outside 1900-01-01 to 2099-12-31 can be neither selected nor paged to.
    calendar_->setDateRange(QDate(1900, 1, 1), QDate(2099, 12, 31));
    QTextCharFormat sunday, saturday;
    sunday.setForeground(Qt::red);
    saturday.setForeground(Qt::blue);
    calendar_->setWeekdayTextFormat(Qt::Sunday, sunday);
    calendar_->setWeekdayTextFormat(Qt::Saturday, saturday);
    // A null date leaves the calendar on its default selection.
    if (shown) calendar_->setSelectedDate(QDate(shown.year(), shown.month(), shown.day()));

    auto* previous = pageButton(QStringLiteral("◀"), QStringLiteral("前の月 (PageUp)"), this);
    auto* next = pageButton(QStringLiteral("▶"), QStringLiteral("次の月 (PageDown)"), this);
    auto* month = new QLabel(this);
    month->setObjectName(QStringLiteral("lblMonth"));
    month->setAlignment(Qt::AlignCenter);
    QFont bold = font();
    bold.setBold(true);
    month->setFont(bold);
    auto showMonth = [month](int year, int m) { month->setText(QStringLiteral("%1年%2月").arg(year).arg(m)); };
    // The label is filled once here, because currentPageChanged fires only on later page changes.
    showMonth(calendar_->yearShown(), calendar_->monthShown());
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, showMonth);
    connect(previous, &QToolButton::clicked, calendar_, &QCalendarWidget::showPreviousMonth);
    connect(next, &QToolButton::clicked, calendar_, &QCalendarWidget::showNextMonth);

    auto* heading = new QHBoxLayout;
    heading->addWidget(previous);
    heading->addWidget(month, 1);
    heading->addWidget(next);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addLayout(heading);
    layout->addWidget(calendar_);
    connect(calendar_, &QCalendarWidget::clicked, this, &DatePopup::pick);
    // clicked covers the mouse and activated covers the keyboard; both end in pick.
    connect(calendar_, &QCalendarWidget::activated, this, &DatePopup::pick);

    // Below the field, or above it where the screen ends.
    adjustSize();
    // The global position of the field's bottom-left corner.
    QPoint at = field->mapToGlobal(QPoint(0, field->height()));
    if (const QScreen* screen = field->screen()) {
        const QRect room = screen->availableGeometry();
        // If the popup would pass the work area's bottom, its bottom edge meets the field's top
        // instead: a field top at y=900 and height 220 give y=680.
        if (at.y() + height() > room.bottom()) at.setY(field->mapToGlobal(QPoint(0, 0)).y() - height());
        // With the work area spanning x 0 to 1919 and width 250, x is kept within 0 to 1669. The
        // max keeps the upper bound from falling below the lower one when the popup is wider than
        // the screen.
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
    // The QDate is passed on field by field as year, month and day.
    emit picked(Date::fromYmd(day.year(), day.month(), day.day()));
    close();
}

} // namespace rimo::ui
