#pragma once
#include <string>
#include <vector>

#include "core/Date.h"
#include "db/Database.h"
#include "reports/Csv.h"
#include "reports/GivenDoses.h"

namespace rimo::reports {

inline constexpr const char* kMonthlyCountsTitle = "月別接種件数";

// The doses of one routine vaccine's dose number given in the month.
struct MonthlyCount {
    int WCD = 0;
    std::string WNAME;
    int RNO = 0;
    std::vector<GivenDose> doses; // by date given and patient
    int count() const { return int(doses.size()); }
};

// The routine vaccinations of one month, as the clinic reports them to the
// municipality: each dose counts in the month of its date given (the
// planned date for a dose given before the administration record existed);
// cancelled records never count.
struct MonthlyCounts {
    int year = 0, month = 0;
    std::vector<MonthlyCount> counts; // by vaccine code and dose number
    int total = 0;

    Date firstDay() const { return Date::fromYmd(year, month, 1); }
    Date lastDay() const { return Date::fromYmd(year, month, Date::daysInMonth(year, month)); }
};

// Whether the month lies within the dates the system keeps (1900-01 to 2099-12).
bool isReportMonth(int year, int month);

// The counts of the month; the month must be a report month.
MonthlyCounts monthlyCounts(db::Database& db, int year, int month);

// "令和8年11月" (the era of the month's first day).
std::string eraMonthText(int year, int month);
// "2026-11", the month as the CSV and `rimo` write it.
std::string isoMonthText(int year, int month);

// The lot column of the lists: the lot number, "記録なし" for a dose given
// before the administration record existed.
std::string lotText(const GivenDose& dose);

// The CSV: a header line, then one line per dose (年月, ワクチンコード,
// ワクチン名, 回, 患者ID, 氏名, 接種日, ロット, 製品名, 記録), nothing else, so
// that a spreadsheet can sum it. A dose without a record has 記録 "なし" and
// no lot or product.
std::vector<CsvLine> monthlyCsvLines(const MonthlyCounts& counts);

} // namespace rimo::reports
