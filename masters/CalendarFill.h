#pragma once
#include <array>
#include <optional>
#include <utility>

#include "core/Date.h"
#include "core/Product.h"
#include "core/Prompter.h"
#include "db/Database.h"

namespace rimo {

// The choices of the automatic closed-day setting.
struct CalendarFillOptions {
    Date from, to;
    bool clearFirst = false; // "接種不可能日を初期化後再設定を行う場合チェック"
    bool sundaysAndHolidays = false; // "日・祝・祭"
    std::array<bool, 7> weekdays{}; // [1] Monday ... [6] Saturday; [0] unused
    bool yearEnd = false; // "年末年始期間接種不可設定を行う場合チェック"
    int decemberDay = 29, januaryDay = 3; // the year-end window
};

// Fills M_CALNNO for a period from the holiday rules, chosen weekdays and a
// year-end window, and records the period as M_SYSTEM code 10. The whole run
// is one transaction: a failure leaves the calendar exactly as it was. The
// closed days of the period are read once and the new ones inserted in one
// statement, so ten years take a handful of round trips.
class CalendarFill {
public:
    CalendarFill(db::Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    // "期間が開始日＞終了日となっています。" when the period is reversed.
    bool Func_ChkBef(const CalendarFillOptions& o);
    // Check, confirmation, run and the closing message; the number of days
    // closed by the run, or nullopt when refused or failed.
    std::optional<int> execute(const CalendarFillOptions& o);
    // The run itself, without questions; throws on a database failure.
    int Proc_Update(const CalendarFillOptions& o);

    // The period of the last run (M_SYSTEM code 10), if any.
    std::optional<std::pair<Date, Date>> lastPeriod();

private:
    db::Database& db_;
    Prompter& prompter_;
};

} // namespace rimo
