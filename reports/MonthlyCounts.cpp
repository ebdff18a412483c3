/*
 * Collects one month's uncancelled routine doses and groups them by vaccine code and dose number,
 * keeping a running total. It also formats the month as era and ISO text and writes the per-dose
 * CSV. monthlyCounts asks givenDoses for the whole month's date range, and the other functions
 * only format its result.
 */
#include "reports/MonthlyCounts.h"

#include <cstdio>
#include <map>
#include <utility>

#include "core/Era.h"

namespace rimo::reports {

bool isReportMonth(int year, int month)
{
    // Outside these bounds monthlyCounts must not be called.
    return year >= 1900 && year <= 2099 && month >= 1 && month <= 12;
}

MonthlyCounts monthlyCounts(db::Database& db, int year, int month)
{
    MonthlyCounts out;
    out.year = year;
    out.month = month;
    GivenDoseFilter filter;
    // lastDay uses daysInMonth, so 2024-02 runs from the 1st to the 29th.
    filter.from = out.firstDay();
    filter.to = out.lastDay();
    filter.routineOnly = true;
    // The doses come by date given and patient; grouping keeps that order
    // inside each count.
    std::map<std::pair<int, int>, MonthlyCount> groups;
    for (GivenDose& dose : givenDoses(db, filter)) {
        if (dose.cancelled) continue;
        // operator[] creates the group at its first dose. Setting the fields again on later doses
        // writes the same values.
        MonthlyCount& group = groups[{dose.WCD, dose.RNO}];
        group.WCD = dose.WCD;
        group.RNO = dose.RNO;
        group.WNAME = dose.WNAME;
        group.doses.push_back(std::move(dose));
        // total counts only uncancelled doses, so it equals the sum of the groups' counts.
        ++out.total;
    }
    // The map is keyed on (WCD, RNO), so the groups come out ordered by vaccine code, then dose
    // number.
    for (auto& [key, group] : groups) out.counts.push_back(std::move(group));
    return out;
}

std::string eraMonthText(int year, int month)
{
    return formatDate(Date::fromYmd(year, month, 1), "gge\"年\"m\"月\"");
}

std::string isoMonthText(int year, int month)
{
    char buf[16];
    // 2026 and 11 give "2026-11". The buffer holds any month within the report range.
    std::snprintf(buf, sizeof buf, "%04d-%02d", year, month);
    return buf;
}

std::string lotText(const GivenDose& dose)
{
    return dose.recorded ? dose.LOTNO : std::string("記録なし");
}

std::vector<CsvLine> monthlyCsvLines(const MonthlyCounts& counts)
{
    std::vector<CsvLine> lines{
        {"年月", "ワクチンコード", "ワクチン名", "回", "患者ID", "氏名", "接種日", "ロット", "製品名", "記録"}};
    const std::string month = isoMonthText(counts.year, counts.month);
    for (const MonthlyCount& c : counts.counts)
        for (const GivenDose& d : c.doses)
            lines.push_back({month, std::to_string(c.WCD), c.WNAME, std::to_string(c.RNO), std::to_string(d.ID), d.NAME,
                             d.JDTE.iso(), d.LOTNO, d.PRDNM, d.recorded ? "あり" : "なし"});
    return lines;
}

} // namespace rimo::reports
