/*
 * Draws the month-calendar pages. gridGeometry divides a page into C by R month blocks, and
 * GridPainter draws the page heading and, for each month, its frame, weekday row, day numbers and
 * dose marks into a PrintKit. printMonthGrids walks month by month from the first month to the
 * last, filling slots, and starts a new page with its heading each time the slots run out. Doses
 * are indexed by SDTE once, in the painter's constructor, so each day cell looks up only its own
 * list.
 */
#include "print/MonthGrid.h"

#include <algorithm>
#include <array>
#include <map>

#include "core/Era.h"
#include "print/PrintTexts.h"

namespace rimo::print {
namespace {

// Points for a text that should fill `share` of a height in 0.1 mm.
int pointsFor(double height)
{
    // 254 tenths of a millimetre make an inch of 72 points; for example 30.4 (0.8 of a 38-high
    // heading) gives 8 pt after truncation.
    return int(height / 254.0 * 72.0);
}

// Holds the kit, geometry and input by reference, so all three must outlive the painter.
class GridPainter {
public:
    GridPainter(PrintKit& kit, const GridGeometry& g, const MonthGridInput& in) : kit_(kit), g_(g), in_(in)
    {
        // Null doses leave the index empty, so no cell gets marks; records with the same SDTE keep
        // their input order.
        if (in.doses)
            for (const TrecWSC& rec : *in.doses) doses_[rec.SDTE].push_back(&rec);
    }

    void pageHeading()
    {
        kit_.FontStyle(false);
        printPatientHeading(kit_, in_.name, in_.birthText, 150, g_.Pw - 150, 200);
        if (in_.legend) {
            kit_.FontSize(9);
            kit_.StringListOut({*in_.legend, "　記号の後ろの数字は接種回数です。"}, 70, g_.Pw - 70, g_.Ph - 200,
                               g_.Ph - 80, 40);
        }
    }

    void month(Date first, int c, int r)
    {
        static constexpr std::array<const char*, 7> weekdays{"日", "月", "火", "水", "木", "金", "土"};
        const int X = g_.monthX(c), Y = g_.monthY(r);
        const int Mw = g_.Mw, Mh = g_.Mh, Th = g_.Th;
        kit_.FontStyle(false);
        // A 7 by 6 cell frame under a weekday row Th high; six rows hold any month, since a 31-day
        // month starting on a Saturday ends in the sixth row.
        kit_.RectLine(X, X + 7 * Mw, Y, Y + Th + 6 * Mh);
        for (int k = 0; k <= 5; ++k) kit_.Line(X, X + 7 * Mw, Y + Th + k * Mh, Y + Th + k * Mh);
        for (int k = 1; k <= 6; ++k) kit_.Line(X + k * Mw, X + k * Mw, Y, Y + Th + 6 * Mh);

        // The month title above the frame is capped at 11 pt, while the weekday names use 0.8 of
        // Th with no cap.
        kit_.FontSize(std::min(pointsFor(Th * 0.8), 11));
        kit_.TextOutLB(X, Y - 5, formatDate(first, "gge\"(\"yyyy\")年\" m\"月\""));
        kit_.FontSize(pointsFor(Th * 0.8));
        for (int k = 0; k < 7; ++k) kit_.TextRectCC(X + k * Mw, X + (k + 1) * Mw, Y, Y + Th, weekdays[size_t(k)]);

        const int days = Date::daysInMonth(first.year(), first.month());
        // Day 1 starts in the column of its weekday, with Sunday as column 0; each Saturday ends a
        // row.
        int col = first.sundayFirstWeekday(), row = 0;
        for (int d = 1; d <= days; ++d) {
            const int fx = X + col * Mw, fy = Y + Th + row * Mh;
            kit_.FontSize(pointsFor(Mh * 0.4));
            kit_.FontStyle(true);
            // The bold day number sits in the top half of the cell, inset 10 from the left line.
            kit_.TextRectLC(fx + 10, fx + Mw, fy, fy + int(Mh * 0.5), std::to_string(d));
            kit_.FontStyle(false);
            dayDoses(Date::fromYmd(first.year(), first.month(), d), fx, fy);
            if (++col == 7) {
                col = 0;
                ++row;
            }
        }
    }

private:
    // The marks of a day's doses, two to a line.
    void dayDoses(Date day, int fx, int fy)
    {
        const auto found = doses_.find(day);
        if (found == doses_.end()) return;
        const auto& list = found->second;
        const int n = int(list.size());
        // Lines needed at two marks a line, but never fewer than 2, so one or two marks get the
        // same size as a half-cell line; for example 5 marks give 3 lines.
        const int lc = std::max(2, (n + 1) / 2);
        const int Mw = g_.Mw, Mh = g_.Mh;
        // Two marks share a line: shrink them until each fits its half of
        // the cell, so neighbours and the cell's lines are never overrun.
        double size = pointsFor(Mh * 0.6 / lc);
        // With Mh 120 and 2 lines this starts at 10 pt.
        kit_.FontSize(size);
        while (size > 1 && widest(list) > Mw / 2 - 2) kit_.FontSize(--size);
        for (int k = 0; k < n; ++k) {
            // Even k goes in the left half and odd k in the right; k / 2 picks the line, counted
            // down from 0.4 of the cell height.
            const int x = fx + (Mw / 2) * (k % 2);
            const int y = int(fy + Mh * 0.4 + ((Mh - Mh * 0.4) / lc) * (k / 2));
            kit_.TextOutLT(x, y, mark(*list[size_t(k)]));
        }
    }

    // The vaccine's mark followed by the circled dose number.
    static std::string mark(const TrecWSC& rec) { return rec.KIGO + circledNumber(rec.RNO); }

    int widest(const std::vector<const TrecWSC*>& list) const
    {
        int w = 0;
        for (const TrecWSC* rec : list) w = std::max(w, kit_.TextWidth(mark(*rec)));
        return w;
    }

    PrintKit& kit_;
    const GridGeometry& g_;
    const MonthGridInput& in_;
    // Keyed by day, so each cell's doses are found with one lookup.
    std::map<Date, std::vector<const TrecWSC*>> doses_;
};

} // namespace

// Each case sets the orientation, the page size in tenths of a millimetre and C by R months; the
// three cell sizes are derived below.
GridGeometry gridGeometry(int monthsPerPage)
{
    GridGeometry g{};
    switch (monthsPerPage) {
    case 1: g = {Orientation::Landscape, 2970, 2100, 1, 1, 0, 0, 0}; break;
    case 2: g = {Orientation::Portrait, 2100, 2970, 1, 2, 0, 0, 0}; break;
    case 4: g = {Orientation::Landscape, 2970, 2100, 2, 2, 0, 0, 0}; break;
    default: g = {Orientation::Portrait, 2100, 2970, 2, 3, 0, 0, 0}; break;
    }
    // Whole units at every step, as the cells are laid out on paper.
    g.Mw = (g.Pw - 70 * g.C - 70) / g.C / 7;
    // A first cell height that ignores the heading, used only to size Th: for 6 months (2970 - 210
    // - 470) / 3 / 6 = 127, so Th = 38.
    const int M0 = (g.Ph - 70 * g.R - 470) / g.R / 6;
    g.Th = int(M0 * 0.3);
    // The real cell height with Th taken out: for 6 months (2970 - 3 × (38 + 70) - 470) / 3 / 6 =
    // 120.
    g.Mh = (g.Ph - g.R * (g.Th + 70) - 470) / g.R / 6;
    return g;
}

Document printMonthGrids(const MonthGridInput& in)
{
    const GridGeometry g = gridGeometry(in.monthsPerPage);
    PrintKit kit;
    kit.BeginDoc(g.orientation, "接種予定カレンダー");
    kit.FontName("ＭＳ 明朝");
    kit.LineWidth(1);
    GridPainter painter(kit, g, in);
    // The first page heading is drawn even when there are no months, so the document always has
    // one page.
    painter.pageHeading();

    int slot = 0;
    // If either end is missing, no month is drawn.
    if (!in.fromMonth.isNull() && !in.toMonth.isNull()) {
        // Both ends are moved to month starts, so any day in the first and last month counts and
        // the last month is included.
        for (Date m = monthStart(in.fromMonth); m <= monthStart(in.toMonth); m = m.addMonths(1), ++slot) {
            // A new page is started only when a month still has to be drawn, so no empty page
            // follows the last month.
            if (slot == g.monthsPerPage()) {
                kit.NewPage();
                painter.pageHeading();
                slot = 0;
            }
            // Slots fill down a column first: with R = 3, slot 3 is column 2, row 1.
            painter.month(m, slot / g.R + 1, slot % g.R + 1);
        }
    }
    return kit.EndDoc();
}

} // namespace rimo::print
