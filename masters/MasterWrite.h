#pragma once
#include <functional>
#include <string>

#include "core/Prompter.h"
#include "db/Database.h"

namespace rimo {

// Runs `write` as one transaction (joining one already open). When any
// statement of it fails, nothing of it stays and `failure` is shown as a
// warning under `title`. Returns whether the write was made.
bool writeOrWarn(db::Database& db, Prompter& prompter, const std::string& title, const std::string& failure,
                 const std::function<void()>& write);

} // namespace rimo
