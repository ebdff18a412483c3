#pragma once
#include <string>

#include <QFont>

#include "print/PrintKit.h"

namespace rimo::print {

// The Qt font for a print font at `points` as the target device resolves
// them. "ＭＳ 明朝" becomes IPAex Mincho, or the nearest Mincho face installed.
QFont qtFont(const Font& font, double points);
inline QFont qtFont(const Font& font)
{
    return qtFont(font, font.size);
}

// Resolution at which texts are measured and PDF pages are drawn.
inline constexpr int kPrintDpi = 1200;

// Advance width of the text in 0.1 mm at the font's size.
double textWidthUnits(const Font& font, const std::string& text);

} // namespace rimo::print
