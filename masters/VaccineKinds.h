#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Prompter.h"
#include "db/Database.h"

namespace rimo {

// Interval unit labels by code (KPTN): 日, 週, 月, 年.
const char* intervalUnitName(int kptn);

struct VaccineKind {
    int WSYU = 0;
    std::string WSYUNM, WSYURNM;
    int KPTN = 1; // 週 by default
    int KANKAKU = 0;
    // Whom the waiting period holds back: every other dose (0) or only
    // doses of vaccines of this kind (1).
    int WAITKBN = 0;
};

// The labels of WAITKBN by code.
const char* waitTargetName(int waitkbn);

// The vaccine kind master (M_VAKZINSYU): list, look-up, save, delete.
class VaccineKindMaster {
public:
    static constexpr const char* kTitle = "ワクチン種別メンテ";

    VaccineKindMaster(db::Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    std::vector<VaccineKind> Proc_DispDBG();
    std::optional<VaccineKind> find(int WSYU);
    // Checks, confirmation and the write; true when written.
    bool save(const VaccineKind& k);
    // Deletes the kind unless a vaccine uses it; true when deleted.
    bool remove(const std::optional<VaccineKind>& current);

private:
    db::Database& db_;
    Prompter& prompter_;
};

} // namespace rimo
