#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Date.h"
#include "db/Database.h"

namespace rimo {

// The filters of the patient search; empty texts add no condition.
struct PatientFilter {
    std::string kana, address, tel;
    std::optional<Date> birth; // only when "生年月日を条件に使用する" is ticked
    int sexIndex = 0; // 0 全て, 1 男性, 2 女性
};

struct PatientSearchRow {
    int ID = 0;
    std::string NAME, KANA;
    std::optional<int> SEX;
    Date BIRTH;
    std::string POSTCD, ADR, TEL, KEITAI;
};

// Proc_DispDBG of the search dialog: patients with a number above 0 that
// match every given filter. Texts are matched literally as parts of the
// column (a quote, "%" or "_" in the filter is just that character).
std::vector<PatientSearchRow> searchPatients(db::Database& db, const PatientFilter& filter);

// The sex as the lists show it: "男性", "女性", or empty.
std::string sexText(const std::optional<int>& sex);

} // namespace rimo
