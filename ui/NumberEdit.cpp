/*
 * NumberValidator checks typed text against a minimum, a maximum and a digit count, and
 * TNumberEdit is a right-aligned line edit that owns one such validator. The edit keeps its own
 * copy of the limits, so setLimits must pass every change to both the edit and the validator. An
 * empty field reads as 0, and setValue(0) empties it. Each text change emits valueChanged with the
 * parsed value, and leaving the field raises a positive entry below the minimum up to it.
 */
#include "ui/NumberEdit.h"

#include <algorithm>

namespace rimo::ui {

NumberValidator::NumberValidator(long long minimum, long long maximum, int digits, QObject* parent)
    : QValidator(parent), min_(minimum), max_(maximum), digits_(digits)
{
}

void NumberValidator::setLimits(long long minimum, long long maximum, int digits)
{
    min_ = minimum;
    max_ = maximum;
    digits_ = digits;
    emit changed();
}

QValidator::State NumberValidator::validate(QString& input, int&) const
{
    // Digits typed full-width ("１００１", as the input method gives them in
    // its Japanese mode) are the same digits.
    for (QChar& c : input)
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) c = QChar(u'0' + (c.unicode() - 0xFF10));
    if (input.isEmpty()) return Intermediate;
    QString body = input;
    const bool negative = body.startsWith(u'-');
    if (negative) {
        // A minus sign is accepted only when the minimum is below zero.
        if (min_ >= 0) return Invalid;
        body.remove(0, 1);
        if (body.isEmpty()) return Intermediate;
    }
    // The digit count excludes the sign, which is why setLimits adds one to the maximum length
    // when negatives are allowed.
    if (body.size() > digits_) return Invalid;
    for (const QChar c : body)
        if (c < u'0' || c > u'9') return Invalid;
    bool ok = false;
    const long long v = input.toLongLong(&ok);
    if (!ok || v > max_) return Invalid;
    // More digits can still raise a positive entry, so it is Intermediate (minimum 100: "5", then
    // "50", then "500" becomes Acceptable). More digits only lower a negative one, so it is
    // Invalid (minimum -50: "-60").
    if (v < min_) return negative ? Invalid : Intermediate;
    return Acceptable;
}

TNumberEdit::TNumberEdit(QWidget* parent)
    : QLineEdit(parent), validator_(new NumberValidator(min_, max_, digits_, this))
{
    setValidator(validator_);
    setMaxLength(digits_);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhDigitsOnly);
    // This also fires for setText calls and for an empty field, which reports 0.
    connect(this, &QLineEdit::textChanged, this, [this] { emit valueChanged(value()); });
}

void TNumberEdit::setLimits(long long minimum, long long maximum, int digits)
{
    min_ = minimum;
    max_ = maximum;
    digits_ = digits;
    validator_->setLimits(minimum, maximum, digits);
    setMaxLength(digits + (minimum < 0 ? 1 : 0));
    // Existing text is clamped to the new limits, and an empty field stays empty.
    if (!text().isEmpty()) setValue(value());
}

long long TNumberEdit::value() const
{
    bool ok = false;
    const long long v = text().toLongLong(&ok);
    // Text that does not parse, such as a lone "-", reads as 0.
    return ok ? v : 0;
}

void TNumberEdit::setValue(long long value)
{
    // 0 skips clamping so that it can still empty the field when the minimum is above 0. With a
    // minimum of 100, setValue(5) shows "100".
    if (value != 0) value = std::clamp(value, min_, max_);
    setText(value == 0 ? QString() : QString::number(value));
}

void TNumberEdit::focusOutEvent(QFocusEvent* event)
{
    // On leaving, an unfinished entry below the minimum is raised to it and 0
    // is shown as the empty field.
    if (!text().isEmpty()) setValue(value() < min_ && value() != 0 ? min_ : value());
    QLineEdit::focusOutEvent(event);
}

} // namespace rimo::ui
