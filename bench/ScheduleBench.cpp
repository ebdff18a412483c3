// Times an automatic plan of all twelve vaccines of the initial masters (a
// child from month age 2, every weekend closed) with the closed days read a
// range at a time against one statement per tested day, and prints the ratio.
#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <memory>

#include "core/Clock.h"
#include "core/Prompter.h"
#include "db/Database.h"
#include "db/Row.h"
#include "schedule/AutoSchedule.h"
#include "schedule/ClosedDays.h"
#include "tests/support/TestCluster.h"

using namespace rimo;
using namespace rimo::schedule;

namespace {

// Connection string of the database that prepareDatabase creates. It is set once in main before
// any benchmark runs, and every planAll opens its own connection with it.
std::string gConninfo;

// Builds one plan input for patient 1 starting 2020-06-01, with douji set and every M_VAKZIN row,
// ordered by WCD, as a vaccine to plan.
AutoScInput planInput(db::Database& db)
{
    AutoScInput in;
    in.patientId = 1;
    in.startDate = *Date::parse("2020-06-01");
    in.douji = true;
    for (const auto& r : db.exec("SELECT \"WCD\", \"WNAME\" FROM \"RIMO\".\"M_VAKZIN\" ORDER BY \"WCD\""))
        in.vaccines.push_back({db::intOf(r[0]), db::textOf(r[1])});
    return in;
}

void prepareDatabase()
{
    gConninfo = test::TestCluster::instance().createSetupDatabase("bench");
    db::Database db(gConninfo);
    db.exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"BIRTH\") VALUES (1, 'ベンチ', "
            "TO_DATE('2020-04-01','YYYY-MM-DD'))");
    // ISODOW counts Monday as 1, so ">= 6" stores every Saturday and Sunday from 2020 through 2030
    // as a closed day.
    db.exec("INSERT INTO \"RIMO\".\"M_CALNNO\" (\"DTE\")"
            " SELECT g FROM generate_series(DATE '2020-01-01', DATE '2030-12-31', interval '1 day') g"
            " WHERE EXTRACT(ISODOW FROM g) >= 6");
}

void planAll(benchmark::State& state, bool perDay)
{
    db::Database db(gConninfo);
    // A fixed today of 2020-05-20 makes every iteration and both benchmarks plan against the same
    // date.
    FixedClock clock(DateTime{*Date::parse("2020-05-20"), 0});
    const AutoScInput in = planInput(db);
    long long statements = 0;
    for (auto _ : state) {
        ScriptedPrompter prompter;
        // The per-range run passes a null source. The per-day run passes a DailyClosedDays over
        // the same connection.
        std::unique_ptr<ClosedDaySource> caln;
        if (perDay) caln = std::make_unique<DailyClosedDays>(db);
        // The difference in statementCount is the number of statements one plan issued. Only the
        // last iteration's count survives into the counter.
        const auto before = db.statementCount();
        const auto r = Func_CreateAuto(db, prompter, clock, in, true, caln.get());
        statements = db.statementCount() - before;
        // A failed plan turns the prompter's last text into the benchmark's error and stops the
        // loop, so the reporter leaves that run out of the ratio.
        if (!r.ok) {
            state.SkipWithError(prompter.lastText().c_str());
            break;
        }
    }
    state.counters["statements"] = double(statements);
}

// Keeps the console output and remembers each benchmark's time per plan.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Only successful iteration runs are kept, not aggregates such as the mean, and each is
        // keyed by its full name.
        for (const auto& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    prepareDatabase();
    const char* ranged = "plan_twelve_vaccines/closed_days_per_range";
    const char* daily = "plan_twelve_vaccines/closed_days_per_day";
    benchmark::RegisterBenchmark(ranged, planAll, false)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(daily, planAll, true)->Unit(benchmark::kMillisecond)->UseRealTime();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // UseRealTime adds "/real_time" to each benchmark's name, so the lookup must include it.
    const auto r = reporter.times.find(std::string(ranged) + "/real_time");
    const auto d = reporter.times.find(std::string(daily) + "/real_time");
    // The ratio is printed only when both runs succeeded and the per-range time is positive. For
    // example, 40 ms per day against 10 ms per range prints 4.
    if (r != reporter.times.end() && d != reporter.times.end() && r->second > 0)
        std::cout << "per-day / per-range time ratio: " << d->second / r->second << std::endl;
    return 0;
}
