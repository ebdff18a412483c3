#pragma once
#include <functional>
#include <string>
#include <vector>

#include "db/Database.h"

namespace rimo::setup {

// One numbered change of the database layout. The setup applies every step
// above the stored schema version in order, each once, in one transaction
// together with raising the stored version. A step must also succeed on a
// database that already has its objects (IF NOT EXISTS and the like): the
// databases of earlier releases got some of them without a version.
struct UpgradeStep {
    int number;
    std::string description; // shown in the progress line
    std::function<void(db::Database&)> apply;
};

// The steps of this program, numbered 1 to db::kSchemaVersion. Later
// additions (tables, columns, indexes) are new steps at the end; a step that
// has shipped is never changed.
const std::vector<UpgradeStep>& upgradeSteps();

} // namespace rimo::setup
