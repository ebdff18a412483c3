#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/Prompter.h"
#include "db/Database.h"

namespace rimo {

// The rule for dose n (2 to 7) of a pattern: interval from dose n - 1 and the
// lowest month age (M_VAKZINSC row RNO = n - 1).
struct DoseRule {
    int KANKAKU = 0;
    int KPTN = 1; // 週 by default
    int KMON = 0;
    bool stored = false; // read from M_VAKZINSC
    int BRNO = 0; // the dose the interval counts from; 0 = the dose before
};

struct VaccinePattern {
    int WCD = 0, WPTN = 0, STRM = 0, ENDM = 0, KAISU = 1;
    int AGEKBN = 0; // unit of STRM, ENDM and LASTM: 0 month age, 1 days of age, 2 school-year age
    std::optional<int> LASTM; // no dose after this age without a question
    std::array<DoseRule, 8> rows{}; // rows[2] ... rows[7]
};

// The labels of the age units (AGEKBN) by code, and the largest age of each.
const char* ageUnitName(int agekbn);
int maxAgeOf(int agekbn);

// A vaccine offered by the pattern screens (shown vaccines only).
struct PatternVaccine {
    int WCD = 0;
    std::string WNAME, WSYURNM;
    int NINI = 0;
};

inline const char* niniLabel(int NINI)
{
    return NINI == 1 ? "任意" : "定期";
}

// Where a refused pattern needs the user's attention.
struct PatternFocus {
    enum Field { None, Vaccine, WPTN, STRM, ENDM, Interval, Unit, LastAge } field = None;
    int row = 0; // for Interval: the dose number 2..7
};

// The vaccine patterns and dose intervals master (M_VAKZINPTN, M_VAKZINSC).
class PatternMaster {
public:
    static constexpr const char* kTitle = "ワクチンパターンメンテ";
    static constexpr int kMaxDoses = 7;

    PatternMaster(db::Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    std::vector<PatternVaccine> offeredVaccines();
    // Proc_DispDBG: the vaccine's patterns by pattern code.
    std::vector<VaccinePattern> Proc_DispDBG(int WCD);
    // Proc_Disp: the pattern with its dose rules, or nullopt for a new one.
    std::optional<VaccinePattern> find(int WCD, int WPTN);

    bool Func_BefCheck(const VaccinePattern& p, PatternFocus* focus = nullptr);
    // Proc_Update: the pattern and its dose rows in one transaction;
    // "登録しました。" on success.
    bool Proc_Update(const VaccinePattern& p);
    bool save(const VaccinePattern& p, PatternFocus* focus = nullptr)
    {
        return Func_BefCheck(p, focus) && Proc_Update(p);
    }
    // Deletes the pattern unless a schedule line uses it; true when deleted.
    bool remove(int WCD, int WPTN);

private:
    db::Database& db_;
    Prompter& prompter_;
};

} // namespace rimo
