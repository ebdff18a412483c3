#pragma once
#include "core/Date.h"
#include "db/Database.h"
#include "print/PrintKit.h"
#include "print/SchedulePrint.h"

namespace rimo::print {

inline constexpr const char* kCalendarPrintTitle = "接種スケジュールカレンダー印刷";

// The calendar print: empty month grids headed with a patient's name and
// birth date, for writing appointments on by hand.
class CalendarPrint {
public:
    // `Fnora`: the sibling patient system is reachable, so a patient shown
    // by number is first copied from it.
    CalendarPrint(db::Database& db, bool Fnora) : db_(db), Fnora_(Fnora) {}

    // The period starts with the month of `today` (the computer's own date)
    // and ends 11 months later; no patient.
    void Proc_Init(Date today);

    // Shows the patient of this number; an unknown number clears the patient
    // and FBirth. True when found.
    bool Proc_DspKanja(long long id);

    // "生": the period starts with the birth month, when a patient is shown.
    void setStartToBirth();
    // "年": the period ends 11 months after its start.
    void setEndToYear();

    // Every month of the period, always printed (no month when the start
    // lies after the end).
    Document Proc_PrintPtn3(int monthsPerPage) const;

    PrintPatient patient;
    Date FBirth;
    Date startMonth, endMonth;

private:
    db::Database& db_;
    bool Fnora_;
};

} // namespace rimo::print
