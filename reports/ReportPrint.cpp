/*
 * Lays out reports made of tables that follow one another down the pages, with a title, an
 * optional subtitle, the print time and a page number on every page. Flow keeps the current height
 * y_ and breaks to a new page when a row would pass bottom_, redrawing the page frame and
 * repeating the table's caption and headings. layoutReport runs the whole flow twice: first with
 * no page count, only to learn how many pages there are, then with that count so that each page
 * can show "n / m 頁".
 */
#include "reports/ReportPrint.h"

#include <algorithm>
#include <numeric>

#include "print/PrintTexts.h"

namespace rimo::reports {
namespace {

using print::Align;
using print::PrintKit;

constexpr int kMargin = 150;
constexpr int kRow = 60;
constexpr int kCaption = 80;
constexpr int kTableTop = 400;
constexpr int kCellPad = 12;

class Flow {
public:
    // The constructor draws the first page's frame. Rows must end 170 above the page's bottom
    // edge, which leaves room for the foot at 110.
    Flow(const ReportLayout& layout, int pages) : layout_(layout), pages_(pages)
    {
        kit_.BeginDoc(layout.orientation, layout.title);
        kit_.FontName("ＭＳ 明朝");
        kit_.LineWidth(1);
        bottom_ = kit_.pageHeight() - 170;
        frame();
    }

    void table(const ReportTable& t)
    {
        // A caption and headings never stay alone at the foot of a page.
        if (y_ + kCaption + 2 * kRow > bottom_ && y_ > kTableTop) newPage();
        // Sizes are fixed once per table from all its rows, so they stay the same across page
        // breaks.
        columnSizes(t);
        heading(t, false);
        for (size_t i = 0; i < t.rows.size(); ++i) {
            // The break comes before the row, and the headings are repeated marked as continued.
            if (y_ + kRow > bottom_) {
                newPage();
                heading(t, true);
            }
            // Only the table's last row can be drawn as the total.
            row(t, t.rows[i], t.totalRow && i + 1 == t.rows.size());
        }
        y_ += 50; // space before the next table
    }

    print::Document finish() { return kit_.EndDoc(); }
    int page() const { return page_; }

private:
    void newPage()
    {
        kit_.NewPage();
        frame();
    }

    void frame()
    {
        // Each frame call starts a page, so page_ counts the pages drawn so far.
        ++page_;
        const int width = kit_.pageWidth();
        kit_.FontStyle(false);
        // The title shrinks through 14, 12 and 10 pt to fit between the margins.
        print::fitFontSize(kit_, layout_.title, width - 2 * kMargin, {14, 12, 10});
        kit_.TextRectCT(0, width, 190, 290, layout_.title);
        if (!layout_.subtitle.empty()) {
            print::fitFontSize(kit_, layout_.subtitle, width - 2 * kMargin, {11, 10, 9, 8, 7});
            kit_.TextOutLT(kMargin, 300, layout_.subtitle);
        }
        kit_.FontSize(9);
        const int foot = kit_.pageHeight() - 110;
        kit_.TextOutLT(kMargin, foot, layout_.printedAt);
        // In the counting pass pages_ is 0, so only "n 頁" is printed. That pass's text is never
        // kept.
        const std::string number = pages_ > 0 ? std::to_string(page_) + " / " + std::to_string(pages_) + " 頁"
                                              : std::to_string(page_) + " 頁";
        kit_.TextOutRT(width - kMargin, foot, number);
        // Each new page starts its tables at kTableTop.
        y_ = kTableTop;
    }

    void heading(const ReportTable& t, bool continued)
    {
        if (!t.caption.empty()) {
            kit_.FontSize(11);
            kit_.FontStyle(true);
            const std::string caption = continued ? t.caption + "（続き）" : t.caption;
            kit_.TextRectLC(kMargin, kit_.pageWidth() - kMargin, y_, y_ + kCaption - 10, caption);
            kit_.FontStyle(false);
            y_ += kCaption;
        }
        // The heading band is as wide as the columns, not the page.
        const int right = kMargin + tableWidth(t);
        kit_.BrushColor(print::kSilver);
        kit_.FillRect(kMargin, right, y_, y_ + kRow);
        kit_.RectLine(kMargin, right, y_, y_ + kRow);
        int x = kMargin;
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const ReportColumn& c = t.columns[i];
            // The first column's left edge is part of the band's frame.
            if (i > 0) kit_.Line(x, x, y_, y_ + kRow);
            print::fitFontSize(kit_, c.heading, c.width - 2 * kCellPad, {10, 9, 8, 7});
            kit_.TextRectCC(x, x + c.width, y_, y_ + kRow, c.heading);
            x += c.width;
        }
        y_ += kRow;
    }

    void row(const ReportTable& t, const std::vector<std::string>& cells, bool total)
    {
        const int right = kMargin + tableWidth(t);
        const int y2 = y_ + kRow;
        if (total) {
            // The total row gets its own fill and bold type. Bold is reset after the row is drawn.
            kit_.BrushColor(0xE8E8E8);
            kit_.FillRect(kMargin, right, y_, y2);
            kit_.FontStyle(true);
        }
        int x = kMargin;
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const ReportColumn& c = t.columns[i];
            kit_.Line(x, x, y_, y2);
            // A row shorter than the columns leaves the rest blank, and cells beyond the columns
            // are ignored.
            const std::string text = i < cells.size() ? cells[i] : std::string();
            const int x1 = x + kCellPad, x2 = x + c.width - kCellPad;
            kit_.FontSize(sizes_[i]);
            // Text too wide even at the column's size is set at 6.5 pt over two lines.
            if (kit_.TextWidth(text) > x2 - x1) {
                // A long address or name takes two smaller lines rather
                // than being cut off (the CSV holds it whole).
                kit_.FontSize(6.5);
                kit_.StringListOut({text}, x1, x2, y_ + 3, y2, 27);
            } else if (c.align == Align::RC)
                kit_.TextRectRC(x1, x2, y_, y2, text);
            else if (c.align == Align::CC)
                kit_.TextRectCC(x1, x2, y_, y2, text);
            else
                kit_.TextRectLC(x1, x2, y_, y2, text);
            x += c.width;
        }
        // The row is closed with its right edge and bottom line.
        kit_.Line(right, right, y_, y2);
        kit_.Line(kMargin, right, y2, y2);
        kit_.FontStyle(false);
        y_ = y2;
    }

    // One size for each column, so that the rows look alike: the largest at
    // which every cell of the column fits, 7 pt at the least.
    void columnSizes(const ReportTable& t)
    {
        // Each column starts at 10 pt and can only shrink.
        sizes_.assign(t.columns.size(), 10);
        for (const auto& cells : t.rows)
            for (size_t i = 0; i < t.columns.size() && i < cells.size(); ++i) {
                // Once a column reaches 7 pt it cannot shrink further, so its remaining cells are
                // skipped.
                if (sizes_[i] <= 7) continue;
                print::fitFontSize(kit_, cells[i], t.columns[i].width - 2 * kCellPad, {10, 9, 8, 7});
                // The smallest fitting size over all rows wins. Cells that fit at 10, 8 and 9 pt
                // give 8 pt.
                sizes_[i] = std::min(sizes_[i], kit_.font().size);
            }
    }

    static int tableWidth(const ReportTable& t)
    {
        return std::accumulate(t.columns.begin(), t.columns.end(), 0,
                               [](int sum, const ReportColumn& c) { return sum + c.width; });
    }

    const ReportLayout& layout_;
    PrintKit kit_;
    int pages_;
    int page_ = 0;
    int y_ = kTableTop;
    int bottom_ = 0;
    std::vector<double> sizes_;
};

print::Document flow(const ReportLayout& layout, const std::vector<ReportTable>& tables, int pages)
{
    // A fresh Flow, and so a fresh document, is made on each call.
    Flow f(layout, pages);
    for (const ReportTable& t : tables) f.table(t);
    return f.finish();
}

} // namespace

print::Document layoutReport(const ReportLayout& layout, const std::vector<ReportTable>& tables)
{
    // The first pass counts the pages, so that each page can say "n / m 頁".
    const int pages = int(flow(layout, tables, 0).pages.size());
    return flow(layout, tables, pages);
}

std::string printedAtText(const DateTime& now)
{
    // The date and clock text follow the label, as ReportLayout.printedAt expects.
    return "印刷日時 " + now.date.slashed() + " " + clockText(now, false);
}

} // namespace rimo::reports
