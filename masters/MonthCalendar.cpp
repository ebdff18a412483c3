/*
 * Keeps the calendar's closed days in M_CALNNO. closedDays collects the day numbers of one month's
 * closed days with a single range query. switchDay adds or removes one day's row inside
 * writeOrWarn's transaction, after refusing any day outside the storable years.
 */
#include "masters/MonthCalendar.h"

#include "db/Row.h"
#include "masters/CalendarFill.h"
#include "masters/MasterWrite.h"

namespace rimo {

std::set<int> MonthCalendar::closedDays(int year, int month)
{
    const Date first = Date::fromYmd(year, month, 1);
    const Date last = Date::fromYmd(year, month, Date::daysInMonth(year, month));
    std::set<int> days;
    // The upper bound is the day after the last day, so any DTE on the month's last day still
    // counts. For March 2025 the range covers 2025-03-01 up to, but not including, 2025-04-01.
    for (const auto& r :
         db_.exec("SELECT \"DTE\" FROM \"RIMO\".\"M_CALNNO\" WHERE \"DTE\" >= TO_DATE(:DTEF,'YYYY-MM-DD')"
                  " AND \"DTE\" < TO_DATE(:DTET,'YYYY-MM-DD') + 1",
                  db::Params().set("DTEF", first).set("DTET", last)))
        days.insert(db::dateOf(r[0]).day());
    return days;
}

bool MonthCalendar::switchDay(Date day, bool close)
{
    // The screen pages through months without end; no day outside the
    // storable years is kept.
    if (!isStorableDate(day)) {
        prompter_.message(MsgKind::Warning, kApplicationTitle, storableDateText("接種不可能日"));
        return false;
    }
    const db::Params p = db::Params().set("DTE", day);
    return writeOrWarn(db_, prompter_, kApplicationTitle, "設定に失敗しました。", [&] {
        // Closing inserts with ON CONFLICT DO NOTHING, so an existing row stays the only one.
        // Opening deletes over the same one-day range that closedDays reads, so every row on that
        // day is removed.
        if (close)
            db_.exec("INSERT INTO \"RIMO\".\"M_CALNNO\" (\"DTE\") VALUES (TO_DATE(:DTE,'YYYY-MM-DD'))"
                     " ON CONFLICT (\"DTE\") DO NOTHING",
                     p);
        else
            db_.exec("DELETE FROM \"RIMO\".\"M_CALNNO\" WHERE \"DTE\" >= TO_DATE(:DTE,'YYYY-MM-DD')"
                     " AND \"DTE\" < TO_DATE(:DTE,'YYYY-MM-DD') + 1",
                     p);
    });
}

} // namespace rimo
