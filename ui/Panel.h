#pragma once
#include <QWidget>

namespace rimo::ui {

// A plain area painted in one colour (content areas and button bands). It
// paints the colour itself, so style sheets of the window leave it alone.
class TPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPanel(const QColor& colour, QWidget* parent = nullptr);
    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

} // namespace rimo::ui
