#pragma once
#include <optional>

#include "core/Clock.h"
#include "core/Prompter.h"
#include "db/Database.h"
#include "schedule/ScheduleStore.h"

namespace rimo {

// Proc_Jissi: marks one dose of a schedule as given (KBN 1) or not given
// (KBN 0) and keeps the header's completion flag and date in step, in one
// transaction. Recording a dose while an earlier dose of the same vaccine is
// still open asks first. Returns true when something was written.
class Recording {
public:
    Recording(db::Database& db, Prompter& prompter, Clock& clock) : db_(db), prompter_(prompter), clock_(clock) {}

    // `seen` is the line as the caller's list showed it: when given, the
    // recording is refused if another workstation has since moved the dose
    // or changed its flag. Other lines of the schedule may change freely, so
    // two rooms recording different doses of one visit both succeed.
    bool Proc_Jissi(int KNO, int WCD, int RNO, int KBN, const std::optional<schedule::StoredLine>& seen = {});

    // The check before a recording that names its dose by numbers (the
    // screens pick a dose from a list): the schedule, the vaccine and the dose
    // exist, and the dose is not already given (KBN 1) or not given (KBN 0),
    // which would change nothing. Returns the line as read, to hand to
    // Proc_Jissi as `seen`; nullopt after a warning that says what is wrong.
    std::optional<schedule::StoredLine> Func_CheckDose(int KNO, int WCD, int RNO, int KBN);

private:
    db::Database& db_;
    Prompter& prompter_;
    Clock& clock_;
};

} // namespace rimo
