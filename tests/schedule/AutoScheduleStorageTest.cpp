// Round trips of a plan, and two workstations creating at the same moment.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "schedule/ScheduleNumber.h"
#include "tests/schedule/ScheduleFixture.h"

using namespace rimo;
using namespace rimo::schedule;
using test::day;

namespace {

const std::vector<int> kAllTwelve = {10, 20, 30, 40, 50, 60, 100, 110, 120, 130, 140, 150};

class AutoScheduleRoundTrips : public test::ScheduleDbTest {
protected:
    struct Measured {
        AutoScResult result;
        long long statements;
    };
    Measured measure(const std::vector<int>& vaccines, bool dryRun, ClosedDaySource* caln = nullptr)
    {
        const auto in = input(1, "2020-06-01", vaccines);
        const auto before = db().statementCount();
        auto r = Func_CreateAuto(db(), prompter, clock, in, dryRun, caln);
        return {std::move(r), db().statementCount() - before};
    }
};

} // namespace

// Planning reads the patient, the masters and the closed days a range at a
// time: a handful of statements however many days the plan walks.
TEST_F(AutoScheduleRoundTrips, StatementsDoNotGrowWithThePlannedSpan)
{
    test::addPatient(db(), 1, day("2020-04-01")); // month age 2 at the start
    test::closeDays(db(), day("2020-01-01"), day("2030-12-31"), true);

    const auto all = measure(kAllTwelve, true);
    ASSERT_TRUE(all.result.ok) << prompter.lastText();
    EXPECT_TRUE(prompter.records().empty());
    const Date last =
        std::max_element(all.result.doses.begin(), all.result.doses.end(), [](const auto& a, const auto& b) {
            return a.SDTE < b.SDTE;
        })->SDTE;
    EXPECT_GT(last.serial() - day("2020-06-01").serial(), 3 * 365); // Japanese encephalitis ends it
    // Patient, earlier schedules, three masters, one range of closed days.
    EXPECT_LE(all.statements, 6);

    // A plan of ten months costs no fewer statements than one of four years.
    const auto hib = measure({10}, true);
    ASSERT_TRUE(hib.result.ok);
    EXPECT_LE(all.statements, hib.statements);

    // Storing adds the lock, the number, the clock, the header and one insert per line.
    const auto stored = measure(kAllTwelve, false);
    ASSERT_TRUE(stored.result.ok) << prompter.lastText();
    EXPECT_EQ(stored.result.doses.size(), 27u);
    EXPECT_LE(stored.statements, all.statements + 4 + 27);

    // The same plan asking the server day by day: the same dates, a statement per day tested.
    DailyClosedDays daily(db());
    prompter.clear();
    prompter.setFallback(true);
    const auto perDay = measure(kAllTwelve, true, &daily);
    ASSERT_TRUE(perDay.result.ok);
    EXPECT_EQ(test::datesByVaccine(perDay.result.doses), test::datesByVaccine(all.result.doses));
    EXPECT_GT(perDay.statements, 50 * all.statements);
}

// Two connections create at once; both wait on the number lock held by a
// third, then each gets its own consecutive number.
TEST(AutoScheduleConcurrency, SimultaneousCreationsGetConsecutiveNumbers)
{
    const std::string conninfo = test::TestCluster::instance().createSetupDatabase("race");
    db::Database admin(conninfo);
    test::addPatient(admin, 1, day("2020-04-01"));
    test::addPatient(admin, 2, day("2020-05-01"));

    db::Database blocker(conninfo);
    blocker.begin();
    blocker.exec("SELECT pg_advisory_xact_lock(CAST(:KEY AS bigint))", db::Params().set("KEY", kKnoLockKey));

    AutoScResult results[2];
    std::string errors[2];
    std::vector<std::thread> workers;
    for (int i = 0; i < 2; ++i)
        workers.emplace_back([&, i] {
            try {
                db::Database db(conninfo);
                ScriptedPrompter prompter;
                FixedClock clock(DateTime{day("2020-06-01"), 0});
                AutoScInput in;
                in.patientId = i + 1;
                in.startDate = day("2020-07-01");
                in.vaccines = test::targets(db, {10, 20});
                in.douji = true;
                results[i] = Func_CreateAuto(db, prompter, clock, in, false);
                if (!results[i].ok) errors[i] = prompter.lastText();
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
        });

    // Wait until both are queued behind the lock, having checked and planned.
    int waiting = 0;
    for (int tries = 0; tries < 600 && waiting < 2; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        waiting = admin
                      .exec("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted"
                            " AND database = (SELECT oid FROM pg_database WHERE datname = current_database())")[0][0]
                      .as<int>();
    }
    EXPECT_EQ(waiting, 2);
    blocker.commit();
    for (auto& w : workers) w.join();

    ASSERT_TRUE(results[0].ok) << errors[0];
    ASSERT_TRUE(results[1].ok) << errors[1];
    EXPECT_EQ(std::min(results[0].kno, results[1].kno), 1);
    EXPECT_EQ(std::max(results[0].kno, results[1].kno), 2);
    EXPECT_EQ(admin.exec("SELECT count(*) FROM \"RIMO\".\"D_VAKZINMSC\"")[0][0].as<int>(), 16);
}
