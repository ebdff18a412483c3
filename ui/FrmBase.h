#pragma once
#include <QDialog>

#include "ui/Panel.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace rimo::ui {

class KeyPreview;

// The common frame of the screens: a title band with the screen's title, a
// cream content area and a lavender button band with the close button at the
// right. Esc closes the screen; Enter moves to the next field except in
// multi-line text. Screens put their controls into `pnlClient` and their
// buttons into the band with addButton().
class TFrmBase : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 32;
    static constexpr int kBandHeight = 46;
    static constexpr int kButtonWidth = 103;
    static constexpr int kButtonHeight = 33;

    explicit TFrmBase(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void setTitlePixelSize(int pixelSize);
    void setBandColour(const QColor& colour);
    // Esc closes the screen unless switched off.
    void setEscCloses(bool on);

    // A band button of the standard size, left of the close button, in the
    // order added. `caption` is used as given (padded with full-width blanks).
    QPushButton* addButton(const QString& caption, const QString& icon = {}, const QString& hint = {});
    // A button of the band's size for any place.
    static QPushButton* makeButton(const QString& caption, const QString& icon, QWidget* parent);

    QWidget* pnlTitle;
    QLabel* lblTitle;
    TPanel* pnlClient;
    TPanel* pnlBottom;
    QPushButton* bbtnClose;

protected:
    QVBoxLayout* frameLayout() const { return frame_; }
    QHBoxLayout* bandLayout() const { return band_; }
    void showEvent(QShowEvent* event) override;
    // Where the window goes when it first shows: the middle of the screen.
    virtual void placeWindow();

private:
    QVBoxLayout* frame_;
    QHBoxLayout* band_;
    KeyPreview* keys_;
    int added_ = 0;
    bool placed_ = false;
};

} // namespace rimo::ui
