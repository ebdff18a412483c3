#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Date.h"
#include "db/Database.h"

namespace rimo {

// One planned dose of the day list with its patient and vaccine.
struct DayRow {
    int KNO = 0, WCD = 0, RNO = 0;
    Date SDTE;
    int JFLG = 0;
    int WPTN = 0;
    std::string SKEY; // vaccine code and dose number as fixed-width text
    std::string WNAME;
    int ID = 0;
    std::string NAME, KANA;
    Date BIRTH;
    std::optional<int> SEX;
    std::string SEXMK; // 男 / 女
    std::string JMK; // 済 when given
};

// Proc_DispDBG of the day list: the doses planned on `day`, optionally only
// one vaccine (`WCD` > 0) and only those not yet given. The day is compared
// as a range of the stored timestamps, which the index on the planned date
// serves.
std::vector<DayRow> loadDayList(db::Database& db, Date day, int WCD, bool hideGiven);

// The vaccine filter: the shown vaccines (DSPFLG 0) in code order.
std::vector<std::pair<int, std::string>> shownVaccines(db::Database& db);

} // namespace rimo
