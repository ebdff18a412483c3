#pragma once
#include <string>

#include "core/Prompter.h"
#include "db/Database.h"

namespace rimo::reports {

inline constexpr const char* kClinicTitle = "医療機関設定";

// The clinic's own name, address and telephone, which the printed records
// carry at their foot. Stored in the settings table M_SYSTEM: code 30 holds
// the name (STR1) and the address (STR2), code 31 the telephone (STR1).
struct ClinicSettings {
    std::string name, address, tel;
    bool operator==(const ClinicSettings&) const = default;
};

// The stored settings; empty texts where nothing is stored yet.
ClinicSettings loadClinicSettings(db::Database& db);

// Stores the settings after the checks (a name is required, at most 100
// characters; no text may hold a control character), blanks around each
// text cut. One transaction; settings equal to the stored ones write
// nothing. False after a warning, with nothing written.
bool saveClinicSettings(db::Database& db, Prompter& prompter, const ClinicSettings& settings);

} // namespace rimo::reports
