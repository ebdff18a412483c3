#pragma once
#include <QColor>
#include <QFont>

class QStyle;
class QWidget;

namespace rimo::ui {

// Colour values are kept as the stored 0x00BBGGRR numbers (blue in the high
// byte), so they must be turned around before Qt sees them.
constexpr QRgb bgr(unsigned value)
{
    return qRgb(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline constexpr unsigned kInputLabelBgr = 13959168; // dark blue: fields the user fills in
inline constexpr unsigned kShownLabelBgr = 3487029; // dark grey: values the screen shows
inline constexpr unsigned kFocusBgr = 16645043; // light cyan behind the focused field
inline constexpr unsigned kButtonBandBgr = 16313838; // lavender button band
inline constexpr unsigned kSetupBandBgr = 14548957; // light green band of the setup program
inline constexpr unsigned kCreamBgr = 0xF0FBFF; // cream content area
inline constexpr unsigned kTitleTextBgr = 0x000080; // dark red title text

inline QColor colour(unsigned bgrValue)
{
    return QColor(bgr(bgrValue));
}

// The Japanese Gothic face of the screens at a pixel size.
QFont screenFont(int pixelSize = 13, bool bold = false);

// Style sheet rule that paints line edits light cyan while they have the focus.
QString focusColourSheet();

// The programs' widget style: Fusion, with a navy frame inside the push
// button that has the keyboard focus (Enter presses it), so that the focus
// is plain to see on every screen.
QStyle* createScreenStyle();
inline constexpr QRgb kButtonFocusFrame = qRgb(0, 0, 128);

// Places a top-level window in the middle of the screen it is on.
void centreOnScreen(QWidget* window);

// Paints a widget's background in one colour (auto-filled palette).
void fillBackground(QWidget* widget, const QColor& colour);

} // namespace rimo::ui
