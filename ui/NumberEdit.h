#pragma once
#include <QLineEdit>
#include <QValidator>

namespace rimo::ui {

// Accepts whole numbers between a minimum and a maximum with at most
// `digits` digits. Typing that would leave those limits is refused; a number
// below the minimum is only accepted as an unfinished entry.
class NumberValidator : public QValidator {
    Q_OBJECT
public:
    NumberValidator(long long minimum, long long maximum, int digits, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
    void setLimits(long long minimum, long long maximum, int digits);

private:
    long long min_, max_;
    int digits_;
};

// The whole-number entry field (`nedt…`): minimum, maximum and digit limits;
// the value 0 is shown as an empty field and an empty field reads as 0.
class TNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumberEdit(QWidget* parent = nullptr);

    void setLimits(long long minimum, long long maximum, int digits);
    long long minimum() const { return min_; }
    long long maximum() const { return max_; }
    int digits() const { return digits_; }

    long long value() const;
    // 0 empties the field; a value outside the limits is clamped.
    void setValue(long long value);

signals:
    void valueChanged(long long value);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    long long min_ = 0;
    long long max_ = 9999999999LL;
    int digits_ = 10;
    NumberValidator* validator_;
};

} // namespace rimo::ui
