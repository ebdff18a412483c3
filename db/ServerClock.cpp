/*
 * Takes the current date and time from the database server, and falls back to the workstation's
 * clock when the query returns no row.
 */
#include "db/ServerClock.h"

#include <chrono>
#include <ctime>

#include "db/Row.h"

namespace rimo::db {

DateTime Func_GetServerDtm(Database& db)
{
    const auto r = db.exec("SELECT NOW() AS SVRDTM");
    if (!r.empty()) return dateTimeOf(r[0]["SVRDTM"]);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets below.
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec};
}

DateTime ServerClock::now()
{
    return Func_GetServerDtm(db_);
}

} // namespace rimo::db
