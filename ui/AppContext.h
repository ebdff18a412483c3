#pragma once
#include <memory>

#include "core/Prompter.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "db/Database.h"

namespace rimo::ui {

// What the program's main owns and hands to every screen it opens: the
// session, the settings file, the message boxes and the one connection
// (empty until the connection is opened at start-up).
struct AppContext {
    Session& session;
    const Settings& settings;
    Prompter& prompter;
    std::unique_ptr<db::Database> db;
};

} // namespace rimo::ui
