#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Date.h"
#include "db/Database.h"

namespace rimo {

// One schedule as it is stored, header and lines, with the patient's name
// and birth date and each vaccine's name: what `rimo schedule show` prints.
// A column that is NULL in the database is empty here.
struct ScheduleSheet {
    struct Header {
        int KNO = 0, ID = 0;
        std::optional<std::string> NAME;
        Date BIRTH, SCDTE, KDTE, STRDTE;
        std::optional<int> KFLG, DOUJI, FDOUJI, DMAX;
        std::optional<std::string> BIKO;
    };
    struct Line {
        int WCD = 0, RNO = 0;
        std::optional<std::string> WNAME;
        std::optional<int> WPTN, JFLG;
        Date SDTE, JDTE;
    };
    Header header;
    std::vector<Line> lines; // by vaccine and dose number
};

// The schedule `kno`; nothing when there is no such schedule.
std::optional<ScheduleSheet> loadScheduleSheet(db::Database& db, int kno);

} // namespace rimo
