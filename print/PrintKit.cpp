/*
 * Records drawing calls as data instead of drawing them. BeginDoc starts a document with one empty
 * page. Each drawing call appends an Op to the last page, holding a copy of the current font, line
 * width and brush. EndDoc hands the document over and leaves the kit with no pages. Font, line
 * width and brush carry over across pages and documents, since BeginDoc resets only the document.
 */
#include "print/PrintKit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QString>

#include "print/PrintFonts.h"

namespace rimo::print {

void PrintKit::BeginDoc(Orientation orientation, std::string title)
{
    doc_ = Document{};
    doc_.orientation = orientation;
    doc_.title = std::move(title);
    // One page from the start, so drawing needs no NewPage first.
    doc_.pages.emplace_back();
}

void PrintKit::NewPage()
{
    doc_.pages.emplace_back();
}

Document PrintKit::EndDoc()
{
    Document out = std::move(doc_);
    // With no pages left, a drawing call made before the next BeginDoc throws in add.
    doc_ = Document{};
    return out;
}

Op& PrintKit::add(OpKind kind, int x1, int x2, int y1, int y2)
{
    if (doc_.pages.empty()) throw std::logic_error("PrintKit: drawing before BeginDoc");
    Op op;
    op.kind = kind;
    op.x1 = x1;
    op.x2 = x2;
    op.y1 = y1;
    op.y2 = y2;
    op.font = font_;
    op.lineWidth = lineWidth_;
    op.brush = brush_;
    // The returned reference points into the page's vector, so it holds only until the next op is
    // added.
    return doc_.pages.back().ops.emplace_back(std::move(op));
}

void PrintKit::Line(int x1, int x2, int y1, int y2)
{
    add(OpKind::Line, x1, x2, y1, y2);
}
void PrintKit::FillRect(int x1, int x2, int y1, int y2)
{
    add(OpKind::FillRect, x1, x2, y1, y2);
}
void PrintKit::RectLine(int x1, int x2, int y1, int y2)
{
    add(OpKind::RectLine, x1, x2, y1, y2);
}

void PrintKit::textOut(Anchor anchor, int x, int y, const std::string& text)
{
    Op& op = add(OpKind::TextOut, x, x, y, y);
    op.anchor = anchor;
    op.text = text;
}

void PrintKit::textRect(Align align, int x1, int x2, int y1, int y2, const std::string& text)
{
    Op& op = add(OpKind::TextRect, x1, x2, y1, y2);
    op.align = align;
    op.text = text;
}

void PrintKit::StringListOut(const std::vector<std::string>& lines, int xl, int xr, int yt, int yb, int lineHeight)
{
    std::vector<std::string> wrapped;
    const double width = xr - xl;
    for (const std::string& line : lines) {
        // Japanese text has no spaces to break at: wrap at any character,
        // never inside a surrogate pair.
        const QString text = QString::fromStdString(line);
        QString current;
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString next = current + text.mid(i, n);
            // A line's first character is always kept, even when it is wider than the box, so no
            // wrapped line is empty. With a width of 100 and characters 40 wide, the third
            // character makes 120 and starts a new line.
            if (!current.isEmpty() && textWidthUnits(font_, next.toStdString()) > width) {
                wrapped.push_back(current.toStdString());
                current = text.mid(i, n);
            } else {
                current = next;
            }
            i += n;
        }
        wrapped.push_back(current.toStdString());
    }
    // With yt 0, yb 250 and lineHeight 60, room is 4. A lineHeight of 0 or less keeps every line.
    const int room = lineHeight > 0 ? (yb - yt) / lineHeight : int(wrapped.size());
    if (int(wrapped.size()) > room) wrapped.resize(size_t(std::max(room, 0)));
    Op& op = add(OpKind::StringList, xl, xr, yt, yb);
    op.lines = std::move(wrapped);
    op.lineHeight = lineHeight;
}

int PrintKit::TextWidth(const std::string& text) const
{
    // The epsilon keeps rounding noise from adding a unit: 12.0000000001 gives 12, not 13.
    return int(std::ceil(textWidthUnits(font_, text) - 1e-9));
}

} // namespace rimo::print
