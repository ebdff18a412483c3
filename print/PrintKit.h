#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rimo::print {

// Page coordinates are whole units of 0.1 mm from the page's top-left corner;
// A4 portrait is 2100 × 2970, landscape 2970 × 2100. Font sizes are points.

enum class Orientation { Portrait, Landscape };

// The appearance of text; "ＭＳ 明朝" is drawn with the installed Mincho face.
struct Font {
    std::string name = "ＭＳ 明朝";
    double size = 10;
    bool bold = false;
    bool operator==(const Font&) const = default;
};

enum class OpKind { Line, FillRect, RectLine, TextOut, TextRect, StringList };
// Where a TextOut sits relative to its point: left/right end, bottom/top edge.
enum class Anchor { LB, RB, LT, RT };
// How a TextRect sits in its box: left/centre/right, vertically centred or top.
enum class Align { LC, CC, RC, CT };

// One recorded drawing operation with the state it was drawn in.
struct Op {
    OpKind kind = OpKind::Line;
    // Line: from (x1, y1) to (x2, y2). Rectangles, boxes and blocks: x1..x2 ×
    // y1..y2. TextOut: the anchor point (x1, y1).
    int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Anchor anchor = Anchor::LB;
    Align align = Align::LC;
    std::string text; // TextOut, TextRect
    std::vector<std::string> lines; // StringList: the lines after wrapping, top down
    int lineHeight = 0; // StringList
    Font font;
    int lineWidth = 1; // 0.1 mm
    std::uint32_t brush = 0xFFFFFF; // 0xRRGGBB, for FillRect
};

struct Page {
    std::vector<Op> ops;
};

// A finished print: what the preview shows, the printer prints and a PDF holds.
struct Document {
    std::string title; // the preview window's title
    Orientation orientation = Orientation::Portrait;
    std::vector<Page> pages;

    int pageWidth() const { return orientation == Orientation::Portrait ? 2100 : 2970; }
    int pageHeight() const { return orientation == Orientation::Portrait ? 2970 : 2100; }
};

// The rest of a document still being read: each call appends the next pages
// and returns false once the last page is in. Errors are thrown.
using PageFeed = std::function<bool(Document&)>;

inline constexpr std::uint32_t kSilver = 0xC0C0C0;

// Records pages as operations. Text widths are measured with the real font
// metrics, so layouts can shrink text until it fits. Needs a QGuiApplication
// (see ensureGuiApplication) for the fonts.
class PrintKit {
public:
    void BeginDoc(Orientation orientation, std::string title);
    void NewPage();
    Document EndDoc();

    void FontName(std::string name) { font_.name = std::move(name); }
    void FontSize(double points) { font_.size = points; }
    void FontStyle(bool bold) { font_.bold = bold; }
    void LineWidth(int width) { lineWidth_ = width; }
    void BrushColor(std::uint32_t rgb) { brush_ = rgb; }
    const Font& font() const { return font_; }

    void Line(int x1, int x2, int y1, int y2);
    void FillRect(int x1, int x2, int y1, int y2);
    void RectLine(int x1, int x2, int y1, int y2);

    void TextOutLB(int x, int y, const std::string& text) { textOut(Anchor::LB, x, y, text); }
    void TextOutRB(int x, int y, const std::string& text) { textOut(Anchor::RB, x, y, text); }
    void TextOutLT(int x, int y, const std::string& text) { textOut(Anchor::LT, x, y, text); }
    void TextOutRT(int x, int y, const std::string& text) { textOut(Anchor::RT, x, y, text); }

    void TextRectLC(int x1, int x2, int y1, int y2, const std::string& t) { textRect(Align::LC, x1, x2, y1, y2, t); }
    void TextRectCC(int x1, int x2, int y1, int y2, const std::string& t) { textRect(Align::CC, x1, x2, y1, y2, t); }
    void TextRectRC(int x1, int x2, int y1, int y2, const std::string& t) { textRect(Align::RC, x1, x2, y1, y2, t); }
    void TextRectCT(int x1, int x2, int y1, int y2, const std::string& t) { textRect(Align::CT, x1, x2, y1, y2, t); }

    // Lines of text top down from yt, lineHeight apart, each wrapped at the
    // character that would cross xr; lines that would pass yb are dropped.
    void StringListOut(const std::vector<std::string>& lines, int xl, int xr, int yt, int yb, int lineHeight);

    // Width of the text at the current font, in 0.1 mm (rounded up).
    int TextWidth(const std::string& text) const;

    int pageWidth() const { return doc_.pageWidth(); }
    int pageHeight() const { return doc_.pageHeight(); }

private:
    Op& add(OpKind kind, int x1, int x2, int y1, int y2);
    void textOut(Anchor anchor, int x, int y, const std::string& text);
    void textRect(Align align, int x1, int x2, int y1, int y2, const std::string& text);

    Document doc_;
    Font font_;
    int lineWidth_ = 1;
    std::uint32_t brush_ = 0xFFFFFF;
};

} // namespace rimo::print
