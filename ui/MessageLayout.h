#pragma once
#include <QFontMetrics>
#include <QString>

namespace rimo::ui {

// Message boxes wrap Japanese anywhere between two characters ("できませ" /
// "ん。"). A message is laid out here instead: each line that fits in
// `maxWidth` stays whole, a longer one is broken at word boundaries (ICU's
// Japanese dictionary), preferably after a comma or full stop, so no word
// is split.
QString layoutMessage(const QString& text, const QFontMetrics& metrics, int maxWidth);

// The width of the widest line of `text`.
int widestLine(const QString& text, const QFontMetrics& metrics);

} // namespace rimo::ui
