#include "schedule/AutoScVaccines.h"

#include "db/Row.h"

namespace rimo::schedule {

std::vector<AutoScVaccine> loadAutoScVaccines(db::Database& db)
{
    std::vector<AutoScVaccine> out;
    for (const auto& r : db.exec("SELECT V.*\n , S.\"WSYURNM\"\n FROM \"RIMO\".\"M_VAKZIN\" V\n"
                                 " LEFT JOIN \"RIMO\".\"M_VAKZINSYU\" S ON V.\"WSYU\" = S.\"WSYU\"\n"
                                 " WHERE V.\"DSPFLG\" = 0 ORDER BY V.\"WCD\"")) {
        AutoScVaccine v;
        v.WCD = db::intOf(db::col(r, "WCD"));
        v.WNAME = db::textOf(db::col(r, "WNAME"));
        v.WSYURNM = db::textOf(db::col(r, "WSYURNM"));
        v.NINI = db::intOf(db::col(r, "NINI"));
        out.push_back(std::move(v));
    }
    return out;
}

} // namespace rimo::schedule
