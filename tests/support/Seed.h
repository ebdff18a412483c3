#pragma once
#include <optional>
#include <string>

#include "core/Date.h"
#include "db/Database.h"

// Rows the tests put into a database before they act: patients, schedules
// and closed days, written the way the tables hold them.
namespace rimo::test {

inline Date day(const char* iso)
{
    return *Date::parse(iso);
}

// A patient; an address, telephone or remark left out is NULL.
struct PatientRow {
    int id = 0;
    Date birth{};
    std::string name = "テスト";
    std::string kana = "テスト";
    int sex = 0;
    std::optional<std::string> adr1{}, tel{}, biko{};
};
void addPatient(db::Database& db, const PatientRow& patient);

// A schedule header; a null date is stored as NULL.
struct HeaderRow {
    int kno = 0;
    int id = 0;
    Date scdte{}, strdte{};
    int kflg = 0;
    std::string biko{};
    int douji = 0;
};
void addHeader(db::Database& db, const HeaderRow& header);

// One planned dose of a schedule.
struct DoseRow {
    int kno = 0, wcd = 0, rno = 0;
    Date sdte{};
    int jflg = 0;
    int wptn = 10;
};
void addDose(db::Database& db, const DoseRow& dose);

void closeDay(db::Database& db, Date d);
// Every day from `from` to `to` (inclusive) closed; only Saturdays and
// Sundays with `weekendsOnly`.
void closeDays(db::Database& db, Date from, Date to, bool weekendsOnly = false);

// Removes every patient, schedule and closed day; the masters stay.
void emptyPlans(db::Database& db);
// Shows every vaccine in the lists again.
void showAllVaccines(db::Database& db);

} // namespace rimo::test
