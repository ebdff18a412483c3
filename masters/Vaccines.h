#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Prompter.h"
#include "db/Database.h"

namespace rimo {

struct Vaccine {
    int WCD = 0;
    std::string WKANA, WNAME, WRNAME, KIGO;
    int WSYU = 0; // 0: no kind chosen
    int NINI = 0, DSPFLG = 0;
    std::string WSYUNM, WSYURNM; // of the kind, for the list
};

// The vaccine master (M_VAKZIN): list, look-up, save, delete. Texts are
// written exactly as entered.
class VaccineMaster {
public:
    static constexpr const char* kTitle = "ワクチンマスタメンテ";

    VaccineMaster(db::Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    std::vector<Vaccine> Proc_DispDBG();
    std::optional<Vaccine> find(int WCD);
    // Checks (a code of 0 is refused like on the kind master), confirmation
    // and the write; true when written.
    bool save(const Vaccine& v);
    // Deletes the vaccine unless it has a pattern; true when deleted.
    bool remove(const std::optional<Vaccine>& current);

private:
    db::Database& db_;
    Prompter& prompter_;
};

// The list marks of a vaccine: "任意" or empty, "×" hidden or "○" shown.
inline const char* niniMark(int NINI)
{
    return NINI == 1 ? "任意" : "";
}
inline const char* displayMark(int DSPFLG)
{
    return DSPFLG == 1 ? "×" : "○";
}

} // namespace rimo
