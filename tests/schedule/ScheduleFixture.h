#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Clock.h"
#include "core/Prompter.h"
#include "db/Database.h"
#include "db/Row.h"
#include "schedule/AutoSchedule.h"
#include "tests/support/DbTest.h"

namespace rimo::test {

// The schedule tests' patients: only the number and the birthday count.
inline void addPatient(db::Database& db, int id, Date birth)
{
    test::addPatient(db, {.id = id, .birth = birth});
}

// Target vaccines with their names from the masters, in the given order.
inline std::vector<schedule::TargetVaccine> targets(db::Database& db, const std::vector<int>& codes)
{
    std::vector<schedule::TargetVaccine> out;
    for (int c : codes) {
        const auto r = db.exec("SELECT \"WNAME\" FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = :WCD",
                               db::Params().set("WCD", c));
        out.push_back({c, r.empty() ? std::string("ワクチン") + std::to_string(c) : db::textOf(r[0][0])});
    }
    return out;
}

// The planned dates per vaccine as "yyyy-mm-dd" texts.
inline std::map<int, std::vector<std::string>> datesByVaccine(const std::vector<schedule::PlannedDose>& doses)
{
    std::map<int, std::vector<std::string>> out;
    for (const auto& d : doses) out[d.WCD].push_back(d.SDTE.iso());
    return out;
}

// A database with the initial masters for each suite, emptied of patients,
// schedules and closed days before every test.
class ScheduleDbTest : public DbTest {
protected:
    ScheduleDbTest() : DbTest(DatabasePer::Suite, "sched") {}

    schedule::AutoScInput input(int patient, const char* start, const std::vector<int>& codes, bool douji = true)
    {
        schedule::AutoScInput in;
        in.patientId = patient;
        in.startDate = day(start);
        in.vaccines = targets(db(), codes);
        in.douji = douji;
        return in;
    }
    schedule::AutoScResult create(const schedule::AutoScInput& in, bool dryRun = false)
    {
        return schedule::Func_CreateAuto(db(), prompter, clock, in, dryRun);
    }

    FixedClock clock{DateTime{day("2020-05-20"), 36000}};
};

} // namespace rimo::test
