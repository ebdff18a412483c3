/*
 * Prints one month's routine counts. A summary table with one row per vaccine and dose number,
 * closed by a total row, is followed by one table per group listing its doses. All tables go in
 * that order to layoutReport, which handles paging.
 */
#include "reports/MonthlyCountsPrint.h"

#include "reports/ReportPrint.h"

namespace rimo::reports {

using print::Align;

std::string monthlyCountsPrintTitle(const MonthlyCounts& counts)
{
    return "月別定期接種件数　" + eraMonthText(counts.year, counts.month);
}

print::Document monthlyCountsDocument(const MonthlyCounts& counts, const std::string& printedAt)
{
    ReportLayout layout;
    layout.title = monthlyCountsPrintTitle(counts);
    layout.subtitle = "接種日 " + counts.firstDay().slashed() + "～" + counts.lastDay().slashed() + "　合計 "
        + std::to_string(counts.total) + " 件";
    layout.printedAt = printedAt;

    std::vector<ReportTable> tables;
    ReportTable summary;
    summary.caption = "接種件数";
    // The three widths add up to 1350.
    summary.columns = {{900, "ワクチン"}, {200, "回", Align::RC}, {250, "件数", Align::RC}};
    for (const MonthlyCount& c : counts.counts)
        summary.rows.push_back({c.WNAME, std::to_string(c.RNO), std::to_string(c.count())});
    // The total row must stay last, because totalRow marks only the table's last row as the total.
    summary.rows.push_back({"合計", "", std::to_string(counts.total)});
    summary.totalRow = true;
    tables.push_back(std::move(summary));

    for (const MonthlyCount& c : counts.counts) {
        ReportTable doses;
        doses.caption = c.WNAME + "　" + std::to_string(c.RNO) + "回　" + std::to_string(c.count()) + " 件";
        doses.columns = {
            {250, "患者ID", Align::RC}, {500, "氏名"}, {300, "接種日", Align::CC}, {350, "ロット"}, {400, "製品名"}};
        for (const GivenDose& d : c.doses)
            doses.rows.push_back({std::to_string(d.ID), d.NAME, d.JDTE.slashed(), lotText(d), d.PRDNM});
        tables.push_back(std::move(doses));
    }
    return layoutReport(layout, tables);
}

} // namespace rimo::reports
