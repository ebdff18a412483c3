#pragma once
#include <set>

#include "core/Date.h"
#include "core/Prompter.h"
#include "db/Database.h"

namespace rimo {

// The data behind the month calendar: which days of a month are closed
// (M_CALNNO) and the switch of one day between open and closed.
class MonthCalendar {
public:
    MonthCalendar(db::Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    // Day numbers of the month's closed days, read in one statement.
    std::set<int> closedDays(int year, int month);

    // Closes the day (`close` true) or opens it, in one transaction. A day
    // already in the wanted state (another workstation switched it) is no
    // failure. "設定に失敗しました。" and false when the write fails.
    bool switchDay(Date day, bool close);

    // FintStrDay: the empty cells before day 1 (its weekday, Sunday 0).
    static int Func_StrDay(int year, int month) { return Date::fromYmd(year, month, 1).sundayFirstWeekday(); }

private:
    db::Database& db_;
    Prompter& prompter_;
};

} // namespace rimo
