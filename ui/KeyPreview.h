#pragma once
#include <QObject>

class QDialog;
class QWidget;

namespace rimo::ui {

// The window sees keys before its controls: Enter moves the focus to the
// next control and is swallowed (it never presses a button), except in an
// editable multi-line text field; Esc closes the window (or, when switched
// off, does nothing).
// Watches the application's key events and acts only on those aimed at a
// widget of its own window, so message boxes and popups keep their keys.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    KeyPreview(QDialog* window, bool escCloses);

    void setEscCloses(bool on) { escCloses_ = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDialog* window_;
    bool escCloses_;
};

// The control the Tab key would reach next (null when there is none).
QWidget* nextFocusable(QWidget* from);

// True when Enter keeps its normal meaning in this widget (multi-line text),
// or the widget handles Enter itself: a field a barcode scanner types into,
// whose scan ends with Enter, is marked with this property set to true.
inline constexpr const char* kOwnEnter = "rimoOwnEnter";
bool takesEnter(const QObject* widget);

} // namespace rimo::ui
