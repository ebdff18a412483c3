#pragma once
#include <filesystem>
#include <string>

namespace rimo {

// What the whole program shares once it has started: the per-user folder,
// the data source, the logged-in user and whether the sibling patient
// system's table is reachable.
struct Session {
    std::filesystem::path FstrAPPath;
    std::string FstrSource;
    std::string FstrPass; // the data source dialog never fills it
    std::string FstrUserID;
    std::string FstrUserNM;
    int FintRank = 0;
    bool Fnora = false;
};

} // namespace rimo
