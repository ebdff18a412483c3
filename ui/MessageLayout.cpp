#include "ui/MessageLayout.h"

#include <memory>
#include <vector>

#include <QStringList>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace rimo::ui {
namespace {

// The positions (in UTF-16 units) where `line` may be broken without
// splitting a word.
std::vector<int> wordBoundaries(const QString& line)
{
    std::vector<int> out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale("ja"), status));
    if (U_FAILURE(status)) return out;
    const icu::UnicodeString text(reinterpret_cast<const char16_t*>(line.utf16()), int32_t(line.size()));
    words->setText(text);
    for (int32_t at = words->next(); at != icu::BreakIterator::DONE && at < text.length(); at = words->next())
        out.push_back(at);
    return out;
}

bool afterPunctuation(const QString& line, int at)
{
    static const QString marks = QStringLiteral("。、，．）」』！？");
    return at > 0 && marks.contains(line.at(at - 1));
}

// Breaks one line into pieces no wider than `maxWidth` where it can.
QStringList breakLine(const QString& line, const QFontMetrics& metrics, int maxWidth)
{
    QStringList pieces;
    QString rest = line;
    while (metrics.horizontalAdvance(rest) > maxWidth) {
        int best = -1, bestPunct = -1;
        for (const int at : wordBoundaries(rest)) {
            if (metrics.horizontalAdvance(rest.left(at)) > maxWidth) break;
            best = at;
            if (afterPunctuation(rest, at)) bestPunct = at;
        }
        // A comma or full stop in the latter half of the line is the better place.
        if (bestPunct > 0 && metrics.horizontalAdvance(rest.left(bestPunct)) * 2 >= maxWidth) best = bestPunct;
        if (best <= 0) break; // one word wider than the box: Qt wraps it
        pieces << rest.left(best);
        rest = rest.mid(best);
    }
    pieces << rest;
    return pieces;
}

} // namespace

QString layoutMessage(const QString& text, const QFontMetrics& metrics, int maxWidth)
{
    QStringList out;
    for (const QString& line : text.split(u'\n')) out << breakLine(line, metrics, maxWidth);
    return out.join(u'\n');
}

int widestLine(const QString& text, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

} // namespace rimo::ui
