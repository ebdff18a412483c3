#pragma once
#include "db/Database.h"

namespace rimo {

// Copies one patient from the sibling patient system ("NORA2"."M_KANJA",
// active rows only) into M_KANJA: inserted when new, updated when present.
// The sibling system has no mobile number: a new patient gets the empty
// text, an existing patient keeps the number stored here. Never shows a
// message; any database error rolls the copy back and returns false.
bool Func_NoraKanja(db::Database& db, bool Fnora, int pID);

// Whether the sibling patient system's table answers (never reported).
bool checkSiblingTable(db::Database& db);

} // namespace rimo
