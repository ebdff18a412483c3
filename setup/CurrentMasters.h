#pragma once
#include <string>
#include <vector>

#include "db/Database.h"

namespace rimo::setup {

// The master sets a new database can start with: today's national schedule
// with the common voluntary vaccines, or the masters of the first release.
enum class MasterSet { Current, Seed };

// What adding the current set did, or in a dry run would do.
struct CurrentMastersReport {
    bool dryRun = false;
    int kinds = 0, vaccines = 0, patterns = 0, rules = 0, customPatterns = 0, customLines = 0;
    bool lawReckoningTurnedOn = false;
    std::vector<std::string> hidden; // "10 ヒブワクチン": seed vaccines taken out of the lists
    int rowsWritten() const;
    // The report for people, one line each, with the seed-to-current table.
    std::vector<std::string> lines() const;
};

// A seed vaccine and the vaccines of the current set that take its place.
struct SeedSuccessor {
    int seed;
    std::vector<int> current;
    const char* note; // when the choice depends on the child
};
const std::vector<SeedSuccessor>& seedSuccessors();

// Inserts the rows of the current set that the database lacks (nothing
// present is changed), turns the law's age reckoning on, and hides the seed
// vaccines from the lists, changing nothing else of them. Stored schedules
// and custom patterns stay as they are. One transaction; a dry run rolls it
// back. Throws on a database error.
CurrentMastersReport addCurrentMasters(db::Database& db, bool dryRun);

// Whether the database holds any vaccine yet (a new database does not).
bool hasMasters(db::Database& db);

} // namespace rimo::setup
