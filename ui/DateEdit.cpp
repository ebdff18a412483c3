#include "ui/DateEdit.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QVBoxLayout>

#include "core/Era.h"
#include "ui/Icons.h"

namespace rimo::ui {
namespace {

QString defaultPattern(DateMode mode)
{
    return mode == DateMode::Day ? "yyyy/mm/dd" : "yyyy/mm";
}

} // namespace

TplDateEdit::TplDateEdit(QWidget* parent, DateMode mode)
    : QLineEdit(parent), mode_(mode), pattern_(defaultPattern(mode))
{
    QAction* pick = addAction(rimoIcon("calendar"), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("カレンダー"));
    connect(pick, &QAction::triggered, this, &TplDateEdit::showCalendar);
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
}

void TplDateEdit::setMode(DateMode mode)
{
    mode_ = mode;
    pattern_ = defaultPattern(mode);
    setDate(date_);
}

void TplDateEdit::setDisplayFormat(const QString& pattern)
{
    pattern_ = pattern;
    setDate(date_);
}

Date TplDateEdit::date() const
{
    const auto typed = parseDateEntry(text(), mode_);
    if (typed && (!typed->isNull() || allowEmpty_)) return *typed;
    return date_;
}

void TplDateEdit::setDate(Date date)
{
    if (date && mode_ == DateMode::YearMonth) date = Date::fromYmd(date.year(), date.month(), 1);
    const bool changed = date != date_;
    date_ = date;
    setText(QString::fromStdString(formatDate(date, pattern_.toStdString())));
    if (changed) emit dateChanged();
}

bool TplDateEdit::commit()
{
    const auto typed = parseDateEntry(text(), mode_);
    if (!typed || (typed->isNull() && !allowEmpty_)) {
        setDate(date_);
        return false;
    }
    setDate(*typed);
    return true;
}

void TplDateEdit::focusOutEvent(QFocusEvent* event)
{
    commit();
    QLineEdit::focusOutEvent(event);
}

void TplDateEdit::showCalendar()
{
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setGridVisible(true);
    calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    const Date shown = date();
    if (shown) calendar->setSelectedDate(QDate(shown.year(), shown.month(), shown.day()));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(calendar);
    connect(calendar, &QCalendarWidget::clicked, this, [this, popup](QDate picked) {
        setDate(Date::fromYmd(picked.year(), picked.month(), picked.day()));
        popup->close();
    });
    popup->adjustSize();
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendar->setFocus();
}

} // namespace rimo::ui
