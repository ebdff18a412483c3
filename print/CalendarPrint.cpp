/*
 * Keeps the state of the calendar print between the dialog's calls: the shown patient, its birth
 * date and a period from a start month to an end month. Proc_Init sets a twelve-month period.
 * Proc_DspKanja replaces the patient from the database. The two setters move one end of the
 * period, and Proc_PrintPtn3 hands the period, the name and the birth text to the month grid
 * printer.
 */
#include "print/CalendarPrint.h"

#include "db/Row.h"
#include "masters/NoraKanja.h"
#include "print/MonthGrid.h"
#include "print/PrintTexts.h"

namespace rimo::print {

void CalendarPrint::Proc_Init(Date today)
{
    patient = {};
    FBirth = {};
    startMonth = monthStart(today);
    // A day in May gives May to April of the next year, twelve months counting both ends.
    endMonth = monthStart(today.addMonths(11));
}

bool CalendarPrint::Proc_DspKanja(long long id)
{
    // Both are cleared before any check or query, so a rejected number or a failed query leaves no
    // patient behind.
    patient = {};
    FBirth = {};
    // A number beyond the column's range matches no patient.
    if (id <= 0 || id > 2147483647LL) return false;
    if (Fnora_) Func_NoraKanja(db_, true, int(id));
    const auto rows = db_.exec("SELECT * FROM \"RIMO\".\"M_KANJA\""
                               " WHERE \"ID\" = :ID",
                               db::Params().set("ID", int(id)));
    if (rows.empty()) return false;
    const auto& r = rows[0];
    patient.ID = db::intOf(db::col(r, "ID"));
    patient.KANA = db::textOf(db::col(r, "KANA"));
    patient.NAME = db::textOf(db::col(r, "NAME"));
    patient.SEX = db::intOf(db::col(r, "SEX"));
    patient.BIRTH = db::dateOf(db::col(r, "BIRTH"));
    FBirth = patient.BIRTH;
    return true;
}

void CalendarPrint::setStartToBirth()
{
    if (!FBirth.isNull()) startMonth = monthStart(FBirth);
}

void CalendarPrint::setEndToYear()
{
    if (!startMonth.isNull()) endMonth = monthStart(startMonth).addMonths(11);
}

Document CalendarPrint::Proc_PrintPtn3(int monthsPerPage) const
{
    MonthGridInput in;
    in.monthsPerPage = monthsPerPage;
    in.fromMonth = startMonth;
    in.toMonth = endMonth;
    in.name = patient.NAME;
    in.birthText = printBirthText(FBirth);
    return printMonthGrids(in);
}

} // namespace rimo::print
