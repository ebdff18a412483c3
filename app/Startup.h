#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Product.h"
#include "core/Prompter.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "db/Database.h"

namespace rimo {

// Reads SOURCE of [RIMODB]; when it is empty asks for the data source
// (`askDataSource` returns nullopt on cancel) and stores the answer. Returns
// false when the user cancelled: the program then ends without writing.
bool resolveDataSource(Session& session, const Settings& settings,
                       const std::function<std::optional<std::string>()>& askDataSource);

// The check of the data source dialog's "設　定": creates the per-user folder,
// refuses a name of blanks with "データソースが未設定です。". True to accept.
bool Func_CheckDataSource(const std::string& typed, const Settings& settings, Prompter& prompter);

// Opens the one connection. On failure shows "データベースに障害が発生しました。"
// (title "ログイン") and returns null; SOURCE and PASS are emptied, so that
// the next start asks for the data source, unless the server simply did not
// answer (then the message says so and the data source is kept).
std::unique_ptr<db::Database> openConnection(Session& session, const Settings& settings, Prompter& prompter);

// Checks that the database is of this program's schema version, after the
// connection opened. An older database asks for the setup, a newer one for
// an update of this workstation's program (warning, title kApplicationTitle);
// the program then ends before the login. The data source is kept: the
// server answered.
bool Func_ChkSchemaVersion(db::Database& db, Prompter& prompter);

} // namespace rimo
