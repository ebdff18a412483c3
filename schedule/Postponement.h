#pragma once
#include <vector>

#include "core/Date.h"
#include "core/Prompter.h"
#include "db/Database.h"
#include "schedule/ScheduleStore.h"
#include "schedule/AgeRules.h"
#include "schedule/TrecDYREC.h"

namespace rimo::schedule {

class ClosedDaySource;

// Postponement of a schedule: move the doses of one planned date to a later
// date, either re-planning every dose from that date on by the planning rules
// ("する") or moving only that date's doses ("しない"). Every write is one
// transaction that first locks the schedule's header row and writes only
// when the lines are still those Proc_Init read.
class Postponement {
public:
    static constexpr const char* kCheckTitle = "延期処理";
    static constexpr const char* kWriteTitle = "接種スケジュール作成";
    static constexpr const char* kPlanTitle = "接種スケジュール独自予定作成";

    Postponement(db::Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    // Proc_Init: the patient's birth date and the schedule's planned dates.
    // False when the schedule has no header.
    bool Proc_Init(int FKNO);
    const std::vector<Date>& plannedDates() const { return dates_; }
    Date FBirth() const { return birth_; }

    // Func_BefCheck: the checks and questions before a change.
    bool Func_BefCheck(Date oldDate, Date newDate, bool replan);
    // Func_Execute: re-plan from the old date on, starting at the new date.
    bool Func_Execute(Date oldDate, Date newDate);
    // Func_ExecuteS: move only the doses of the old date.
    bool Func_ExecuteS(Date oldDate, Date newDate);
    // "　確　定": the checks, then re-plan or move. True when written.
    bool confirm(Date oldDate, Date newDate, bool replan);

    // The lines as the last re-plan or move left them, in the order they are
    // written.
    const std::vector<TrecDYREC>& aryDYREC() const { return ary_; }

    // Re-plans against this closed-day source instead of reading the closed
    // days a range at a time (the source must outlive the call).
    void setClosedDays(ClosedDaySource* source) { closedDays_ = source; }

    // A dry run computes and reports the new dates but stores nothing.
    void setDryRun(bool dry) { dryRun_ = dry; }

private:
    bool Func_Update();
    bool loadLines();

    db::Database& db_;
    Prompter& prompter_;
    int kno_ = 0;
    Date birth_;
    AgeRules ages_;
    std::vector<Date> dates_;
    std::vector<TrecDYREC> ary_;
    std::vector<StoredLine> seen_; // the lines as Proc_Init read them
    bool dryRun_ = false;
    ClosedDaySource* closedDays_ = nullptr;
};

} // namespace rimo::schedule
