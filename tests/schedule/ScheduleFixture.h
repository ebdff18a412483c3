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
#include "tests/support/TestCluster.h"

namespace rimo::test {

inline Date day(const char* iso)
{
    return *Date::parse(iso);
}

inline void addPatient(db::Database& db, int id, Date birth)
{
    db.exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\")"
            " VALUES (:ID, 'テスト', 'テスト', 0, TO_DATE(:BIRTH,'YYYY-MM-DD'))",
            db::Params().set("ID", id).set("BIRTH", birth));
}

// Every day from `from` to `to` (inclusive) closed; only Saturdays and
// Sundays with `weekendsOnly`.
inline void closeDays(db::Database& db, Date from, Date to, bool weekendsOnly = false)
{
    db.exec("INSERT INTO \"RIMO\".\"M_CALNNO\" (\"DTE\")"
            " SELECT g FROM generate_series(CAST(:F AS date), CAST(:T AS date), interval '1 day') g"
            " WHERE NOT CAST(:W AS boolean) OR EXTRACT(ISODOW FROM g) >= 6 ON CONFLICT DO NOTHING",
            db::Params().set("F", from).set("T", to).set("W", weekendsOnly ? "true" : "false"));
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

// A database with the initial masters, emptied of patients, schedules and
// closed days before every test of the suite.
class ScheduleDbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { conninfo() = TestCluster::instance().createSetupDatabase("sched"); }
    static std::string& conninfo()
    {
        static std::string info;
        return info;
    }
    void SetUp() override
    {
        db_.emplace(conninfo());
        db_->exec("DELETE FROM \"RIMO\".\"D_VAKZINMSC\"");
        db_->exec("DELETE FROM \"RIMO\".\"D_VAKZINHSC\"");
        db_->exec("DELETE FROM \"RIMO\".\"M_KANJA\"");
        db_->exec("DELETE FROM \"RIMO\".\"M_CALNNO\"");
    }
    db::Database& db() { return *db_; }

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

    std::optional<db::Database> db_;
    ScriptedPrompter prompter;
    FixedClock clock{DateTime{day("2020-05-20"), 36000}};
};

} // namespace rimo::test
