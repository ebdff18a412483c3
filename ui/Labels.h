#pragma once
#include <QLabel>

namespace rimo::ui {

// A shown value (`TWakuLabel`): white, framed, the text one blank in.
class TWakuLabel : public QLabel {
    Q_OBJECT
public:
    explicit TWakuLabel(const QString& text = {}, QWidget* parent = nullptr);
};

// A heading (`TShadowLabel`): its text over a light gradient with a soft
// shadow under the letters.
class TShadowLabel : public QLabel {
    Q_OBJECT
public:
    explicit TShadowLabel(const QString& text = {}, QWidget* parent = nullptr);
    void setColours(const QColor& top, const QColor& bottom, const QColor& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor top_, bottom_, text_;
};

// A small filled field label with white text: dark blue beside fields the
// user fills in, dark grey beside values the screen shows.
class TFieldLabel : public QLabel {
    Q_OBJECT
public:
    enum class Kind { Input, Shown };
    explicit TFieldLabel(const QString& text = {}, Kind kind = Kind::Input, QWidget* parent = nullptr);
    Kind kind() const { return kind_; }
    void setKind(Kind kind);

private:
    Kind kind_;
};

// A field's caption as the forms lay them out: `width` pixels wide, one
// entry row high, filled for an entry or plain for a shown value.
TFieldLabel* fieldLabel(const QString& text, QWidget* parent, int width,
                        TFieldLabel::Kind kind = TFieldLabel::Kind::Input);

} // namespace rimo::ui
