#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Date.h"
#include "print/PrintKit.h"
#include "print/SchedulePrint.h"

namespace rimo::print {

// The page division of the month grids for 1, 2, 4 or 6 months a page.
struct GridGeometry {
    Orientation orientation;
    int Pw, Ph; // page size
    int C, R; // months across and down
    int Mw; // day cell width
    int Th; // weekday heading height
    int Mh; // day cell height

    int monthsPerPage() const { return C * R; }
    // Top-left corner of the month in column c and row r (both from 1).
    int monthX(int c) const { return Mw * 7 * (c - 1) + 70 * c; }
    int monthY(int r) const { return Mh * 6 * (r - 1) + 70 * r + Th * (r - 1) + 200; }
};

// Any other count is taken as 6, the dialogs' default.
GridGeometry gridGeometry(int monthsPerPage);

struct MonthGridInput {
    int monthsPerPage = 6;
    Date fromMonth, toMonth; // any day of the first and the last month
    std::string name;
    std::string birthText; // empty without a birth date
    // Doses written into the day cells, in their order; null for none.
    const std::vector<TrecWSC>* doses = nullptr;
    // The mark legend block at the page bottom; nullopt for none.
    std::optional<std::string> legend;
};

// Month grids, placed down the first column, then down the next, a new page
// when one is full. Without a month in the period the document has one page
// with the heading only.
Document printMonthGrids(const MonthGridInput& in);

} // namespace rimo::print
