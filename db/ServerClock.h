#pragma once
#include "core/Clock.h"
#include "db/Database.h"

namespace rimo::db {

// Func_GetServerDtm: the database server's current local date and time. When
// the statement returns no row the workstation's clock is used; a database
// error is raised to the caller.
class ServerClock : public Clock {
public:
    explicit ServerClock(Database& db) : db_(db) {}
    DateTime now() override;

private:
    Database& db_;
};

DateTime Func_GetServerDtm(Database& db);

} // namespace rimo::db
