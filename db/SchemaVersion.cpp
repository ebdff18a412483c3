#include "db/SchemaVersion.h"

#include "db/Row.h"

namespace rimo::db {

int storedSchemaVersion(Database& db)
{
    // to_regclass answers NULL instead of failing, so an older or empty
    // database never aborts the caller's transaction.
    if (!db.exec("SELECT to_regclass('\"RIMO\".\"M_SYSTEM\"') IS NOT NULL")[0][0].as<bool>()) return 0;
    const auto r = db.exec("SELECT \"NUM1\" FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = :CODE",
                           Params().set("CODE", kSchemaVersionCode));
    return r.empty() ? 0 : intOf(r[0][0]);
}

SchemaCheck checkSchemaVersion(Database& db, int programVersion)
{
    SchemaCheck check;
    check.stored = storedSchemaVersion(db);
    if (check.stored < programVersion) {
        check.state = SchemaState::Older;
        check.text = kSchemaOlderText;
    } else if (check.stored > programVersion) {
        check.state = SchemaState::Newer;
        check.text = kSchemaNewerText;
    }
    return check;
}

} // namespace rimo::db
