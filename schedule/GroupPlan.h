#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Prompter.h"
#include "db/Database.h"
#include "schedule/AgeRules.h"
#include "schedule/TrecDYREC.h"

namespace rimo::schedule {

// The columns of the masters a dose planned by date groups needs, for the
// SELECT of the custom pattern and of the postponement (tables aliased D for
// the dose, V vaccine, P pattern, S kind, C dose rule).
inline constexpr const char* kGroupDoseColumns =
    "  D.*\n, V.\"WNAME\"\n, V.\"WSYU\"\n, P.\"STRM\"\n, P.\"ENDM\"\n, P.\"AGEKBN\"\n, P.\"LASTM\"\n"
    ", S.\"KPTN\" AS SKPTN\n, S.\"KANKAKU\" AS SKANKAKU\n, S.\"WAITKBN\"\n"
    ", C.\"KPTN\" AS CKPTN\n, C.\"KANKAKU\" AS CKANKAKU\n, C.\"KMON\"\n, C.\"BRNO\"\n";

// Fills the masters' part of `l` from a row selected with kGroupDoseColumns.
void readGroupDose(const pqxx::row& r, TrecDYREC& l);

// The earliest date of the dose after `l`, given on `day`: the interval
// counts from l's base dose (found in `ary` by vaccine and dose number).
Date nextDoseAfter(const std::vector<TrecDYREC>& ary, const TrecDYREC& l, Date day, Date birth, const AgeRules& rules);

struct GroupPlanRules {
    Date birth;
    AgeRules ages;
    std::function<Date(Date)> nextOpenDay; // the first open day on or after
    Prompter& prompter;
    const char* title; // of the questions
};

// Dates the groups `first` and later of `ary` (ascending JNO, entries of a
// group sharing one day), starting no earlier than `from`. Each group comes
// no earlier than the waiting periods of every dose dated before it that
// hold one of its doses back, the day after the group before it, each
// dose's earliest date after the previous dose of its vaccine and each
// first dose's window start. A first dose outside its window, or a dose past
// its pattern's last age, is asked about; false when the user declines.
bool planGroups(std::vector<TrecDYREC>& ary, int first, Date from, const GroupPlanRules& rules);

} // namespace rimo::schedule
