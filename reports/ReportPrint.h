#pragma once
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "print/PrintKit.h"

namespace rimo::reports {

// The tabular layout the reports share: on every page the title, a line
// under it, the time printed and "n / m 頁"; then tables one after another,
// each with its caption and column headings, repeated (caption marked
// "（続き）") where a table runs on to the next page.

struct ReportColumn {
    int width; // 0.1 mm
    std::string heading;
    print::Align align = print::Align::LC;
};

struct ReportTable {
    std::string caption; // above the table; none when empty
    std::vector<ReportColumn> columns;
    std::vector<std::vector<std::string>> rows;
    bool totalRow = false; // the last row is a total: bold, on a silver band
};

struct ReportLayout {
    std::string title; // the preview window's title and the heading of every page
    std::string subtitle; // the line under the heading (the lot's products …)
    print::Orientation orientation = print::Orientation::Portrait;
    std::string printedAt; // "印刷日時 2026/12/01 09:30"
};

print::Document layoutReport(const ReportLayout& layout, const std::vector<ReportTable>& tables);

// "印刷日時 yyyy/mm/dd hh:mm".
std::string printedAtText(const DateTime& now);

} // namespace rimo::reports
