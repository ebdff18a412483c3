#pragma once
#include <functional>

#include <QColor>
#include <QLabel>
#include <QObject>
#include <QString>

#include "ui/Labels.h"

class QLineEdit;
class QPushButton;
class QWidget;

namespace rimo::ui {

class TFrmBase;

// Pieces the master screens share: colours of the status labels, band
// buttons at the right, and the "on leaving" hook (field labels come from
// ui/Labels.h, which every screen shares).

inline QColor skyBlue()
{
    return QColor(166, 202, 240);
}
inline QColor moneyGreen()
{
    return QColor(192, 220, 192);
}

// A coloured label with an optional frame (the kind and status marks).
void paintMark(QLabel* label, const QColor& fill, const QColor& frameAndText = Qt::black);

// An editor's text field: its name, most characters and hint; without
// `inputMethod` typed past the input method (ids, passwords, numbers,
// barcodes and lot numbers are plain ASCII).
QLineEdit* textField(QWidget* parent, const char* name, int maxLength, const char* hint, bool inputMethod);

// A band button placed at the right, just left of the close button.
QPushButton* addRightButton(TFrmBase* form, const QString& caption, const QString& icon, const QString& hint = {});

// Calls `onExit` when the field loses the focus to another control of its
// window (not when the window itself loses the focus or a popup opens).
void onExit(QWidget* field, std::function<void()> onExit);
// The same, told why the focus left (Tab, mouse...).
void onExitBecause(QWidget* field, std::function<void(Qt::FocusReason)> onExit);

} // namespace rimo::ui
