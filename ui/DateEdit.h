#pragma once
#include <QLineEdit>

#include "ui/DateEntry.h"
#include "core/Date.h"

class QCalendarWidget;

namespace rimo::ui {

// The date entry (`dtp…`) with Japanese era input: it takes the forms of
// parseDateEntry, may be left empty (null date), shows the date in its
// display pattern (see core/Era.h formatDate) and offers a calendar from the
// button at its right end. Text that is no date is replaced by the last good
// date when the field is left.
class TplDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TplDateEdit(QWidget* parent = nullptr, DateMode mode = DateMode::Day);

    DateMode mode() const { return mode_; }
    void setMode(DateMode mode);
    // Default "yyyy/mm/dd" (year-month mode: "yyyy/mm").
    void setDisplayFormat(const QString& pattern);
    QString displayFormat() const { return pattern_; }
    void setAllowEmpty(bool allow) { allowEmpty_ = allow; }
    bool allowEmpty() const { return allowEmpty_; }

    // The date typed so far (when it reads as one) or the last good date.
    Date date() const;
    void setDate(Date date);
    // Reads the typed text; false (and the last good date shown again) when
    // it is no date.
    bool commit();

signals:
    void dateChanged();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showCalendar();

    DateMode mode_;
    QString pattern_;
    bool allowEmpty_ = true;
    Date date_;
};

} // namespace rimo::ui
