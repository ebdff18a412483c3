#pragma once
#include <string>

#include "print/PrintKit.h"
#include "reports/MonthlyCounts.h"

namespace rimo::reports {

// "月別定期接種件数　令和8年11月": the title of the print and of its preview.
std::string monthlyCountsPrintTitle(const MonthlyCounts& counts);

// The counts of the month on A4 portrait: the table of counts by vaccine and
// dose number with the total, then the doses behind each count.
print::Document monthlyCountsDocument(const MonthlyCounts& counts, const std::string& printedAt);

} // namespace rimo::reports
