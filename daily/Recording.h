#pragma once
#include "core/Clock.h"
#include "core/Prompter.h"
#include "db/Database.h"

namespace rimo {

// Proc_Jissi: marks one dose of a schedule as given (KBN 1) or not given
// (KBN 0) and keeps the header's completion flag and date in step, in one
// transaction. Recording a dose while an earlier dose of the same vaccine is
// still open asks first. Returns true when something was written.
class Recording {
public:
    Recording(db::Database& db, Prompter& prompter, Clock& clock) : db_(db), prompter_(prompter), clock_(clock) {}

    bool Proc_Jissi(int KNO, int WCD, int RNO, int KBN);

private:
    db::Database& db_;
    Prompter& prompter_;
    Clock& clock_;
};

} // namespace rimo
