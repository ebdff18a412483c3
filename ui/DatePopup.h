#pragma once
#include <QWidget>

#include "core/Date.h"

class QCalendarWidget;

namespace rimo::ui {

// The calendar that drops down from a date entry: a month in Japanese,
// Sunday first. A click on a day or Enter picks the day, Esc closes it
// without a pick. It deletes itself when it closes.
class DatePopup : public QWidget {
    Q_OBJECT
public:
    DatePopup(QWidget* field, Date shown);

    QCalendarWidget* calendar() const { return calendar_; }

signals:
    void picked(rimo::Date date);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pick(QDate day);

    QCalendarWidget* calendar_;
};

} // namespace rimo::ui
