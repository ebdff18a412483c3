/*
 * Reads the vaccine masters for the automatic schedule screen and checks requested vaccine codes
 * against them. loadAutoScVaccines runs one joined query for the listing. resolveTargetVaccines
 * fetches every requested code in a single array-parameter query into a map, then walks the codes
 * in their given order, warning through the prompter on each refused code and appending each
 * accepted one to `out`. `out` is not cleared first, so accepted vaccines are added after whatever
 * the caller already put there.
 */
#include "schedule/AutoScVaccines.h"

#include <map>
#include <set>

#include "db/Row.h"
#include "schedule/VaccineMasters.h"

namespace rimo::schedule {

std::vector<AutoScVaccine> loadAutoScVaccines(db::Database& db)
{
    std::vector<AutoScVaccine> out;
    // The LEFT JOIN keeps a vaccine whose kind has no M_VAKZINSYU row in the list.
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

bool resolveTargetVaccines(db::Database& db, const std::vector<int>& codes, Prompter& prompter,
                           std::vector<TargetVaccine>& out)
{
    struct Row {
        std::string name;
        bool offered;
    };
    std::map<int, Row> known;
    // One round trip for all codes; a code absent from the result is unknown, and a null DSPFLG
    // does not compare equal to 0, so it counts as hidden.
    for (const auto& r : db.exec("SELECT \"WCD\", \"WNAME\", \"DSPFLG\" FROM \"RIMO\".\"M_VAKZIN\""
                                 " WHERE \"WCD\" = ANY(CAST(:WCDS AS integer[]))",
                                 db::Params().set("WCDS", intArrayParam(codes))))
        known[db::intOf(r[0])] = {db::textOf(r[1]), db::optIntOf(r[2]) == 0};

    // The loop does not stop at a refusal, so every bad code gets its warning; accepted codes are
    // still pushed even when the result is false.
    bool ok = true;
    std::set<int> seen;
    for (int code : codes) {
        const std::string c = "ワクチンコード" + std::to_string(code);
        const auto it = known.find(code);
        // The duplicate test comes first: with codes {5, 5} the first 5 is judged normally and the
        // second warns only as repeated.
        if (!seen.insert(code).second) {
            prompter.message(MsgKind::Warning, kAutoScTitle, c + "が重複して指定されています。");
            ok = false;
        } else if (it == known.end()) {
            prompter.message(MsgKind::Warning, kAutoScTitle, c + "は登録されていません。");
            ok = false;
        } else if (!it->second.offered) {
            prompter.message(MsgKind::Warning, kAutoScTitle, c + "は非表示のワクチンのため指定できません。");
            ok = false;
        } else {
            out.push_back({code, it->second.name});
        }
    }
    return ok;
}

} // namespace rimo::schedule
