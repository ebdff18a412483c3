// Times every daily list, a plan, a postponement and ten years of calendar
// filling on a big clinic's data set, each against the straightforward
// statement (text comparison of every stored date, one query per day) as the
// baseline in the same run, and prints the ratios.
//
// Usage: lists_bench CONNINFO [google benchmark options]
// The database must hold a data set made by rimo_dataset.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>

#include "core/Clock.h"
#include "core/Prompter.h"
#include "daily/DayList.h"
#include "daily/Recording.h"
#include "daily/ScheduleList.h"
#include "db/Database.h"
#include "db/Row.h"
#include "masters/CalendarFill.h"
#include "masters/Holidays.h"
#include "masters/PatientSearch.h"
#include "print/OverduePrint.h"
#include "print/PrintApplication.h"
#include "schedule/AutoSchedule.h"
#include "schedule/ClosedDays.h"
#include "schedule/Postponement.h"

using namespace rimo;

namespace {

// Set in main before any benchmark runs. database() reads it only on its first call.
std::string gConninfo;
// Keys are benchmark names such as "day list/ours". main pairs each "/ours" entry with the
// matching "/literal" one.
std::map<std::string, double> gMillis; // name -> mean milliseconds

db::Database& database()
{
    // One connection, opened on first use, is shared by every benchmark and helper, so all of them
    // see each other's uncommitted work only within its transactions.
    static db::Database db(gConninfo);
    return db;
}

const Date kDay = *Date::parse("2024-06-04"); // a busy Tuesday
// The overdue lists take undone doses planned on or before this date.
const Date kOverdueDate = *Date::parse("2026-12-11");

// Runs `body` per iteration and keeps its mean time for the ratio table.
template <typename F>
void timed(benchmark::State& state, const std::string& name, F body)
{
    size_t rows = 0;
    const auto start = std::chrono::steady_clock::now();
    long n = 0;
    for (auto _ : state) {
        rows = body();
        ++n;
    }
    // The mean is the whole loop's time divided by the iteration count, so it includes the
    // framework's loop overhead. rows keeps the last iteration's count, and a later run under the
    // same name overwrites the stored mean.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
        / double(n);
    gMillis[name] = ms;
    state.counters["rows"] = double(rows);
}

size_t literalDayList()
{
    // The baseline turns every stored date into YYYYMMDD text and compares it with kDay's compact
    // form.
    return database()
        .exec("SELECT\n  D.*\n, CAST((to_char(D.\"WCD\",'00000000') || to_char(D.\"RNO\",'00')) AS character "
              "varying(20)) AS SKEY\n"
              ", W.\"WNAME\"\n, H.\"ID\"\n, Z.\"NAME\"\n, Z.\"KANA\"\n, Z.\"BIRTH\"\n, Z.\"SEX\"\n"
              ", CAST((CASE WHEN Z.\"SEX\" = 0 THEN '男' ELSE '女' END)\n    AS character varying(1)) AS SEXMK\n"
              ", CAST((CASE WHEN D.\"JFLG\" = 0 THEN '' ELSE '済' END)\n    AS character varying(1)) AS JMK\n"
              "  FROM \"RIMO\".\"D_VAKZINMSC\" D\n LEFT JOIN \"RIMO\".\"D_VAKZINHSC\" H ON D.\"KNO\" = H.\"KNO\"\n"
              " LEFT JOIN \"RIMO\".\"M_KANJA\" Z ON H.\"ID\" = Z.\"ID\"\n LEFT JOIN \"RIMO\".\"M_VAKZIN\" W ON "
              "D.\"WCD\" = W.\"WCD\"\n"
              " WHERE TO_CHAR(D.\"SDTE\",'YYYYMMDD') = :SDTE\n ORDER BY \"KNO\", \"WCD\"",
              db::Params().set("SDTE", kDay.compact()))
        .size();
}

size_t literalOverview(bool hide, int id)
{
    std::string sql =
        "SELECT\n  D.*\n, Z.\"NAME\"\n, Z.\"KANA\"\n, Z.\"BIRTH\"\n, Z.\"SEX\"\n  FROM \"RIMO\".\"D_VAKZINHSC\" D\n"
        " LEFT JOIN \"RIMO\".\"M_KANJA\" Z ON D.\"ID\" = Z.\"ID\"\n WHERE D.\"ID\" > 0";
    db::Params p;
    // hide keeps only schedules with KFLG 0. A nonzero id limits the list to one patient.
    if (hide) sql += " AND D.\"KFLG\" = 0";
    if (id) {
        sql += " AND D.\"ID\" = :ID";
        p.set("ID", id);
    }
    // The whole result is read at once, with no paging.
    return database().exec(sql, p).size();
}

size_t literalOverdue()
{
    return database()
        .exec("SELECT M.*, H.\"ID\", Z.\"NAME\", Z.\"BIRTH\", Z.\"SEX\", V.\"WNAME\" FROM \"RIMO\".\"D_VAKZINMSC\" M"
              " LEFT JOIN \"RIMO\".\"D_VAKZINHSC\" H ON M.\"KNO\" = H.\"KNO\" LEFT JOIN \"RIMO\".\"M_KANJA\" Z ON "
              "H.\"ID\" = Z.\"ID\""
              " LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON M.\"WCD\" = V.\"WCD\""
              " WHERE TO_CHAR(M.\"SDTE\",'YYYY-MM-DD') <= :DTE AND M.\"JFLG\" = 0 ORDER BY M.\"SDTE\"",
              db::Params().set("DTE", kOverdueDate.iso()))
        .size();
}

// The overview as the window loads it: the first page, which the window
// waits for, or every page one after another, as fetched between events.
constexpr int kFirstPage = 500;
constexpr int kNextPage = 5000;

size_t overviewFirstPage(bool hide, int id)
{
    return loadSchedulePage(database(), hide, id, 0, kFirstPage).size();
}

size_t overviewAllPages(bool hide)
{
    size_t rows = 0;
    int last = 0;
    // The first call asks for kFirstPage rows and each later call for kNextPage, each starting
    // after the last KNO read. A short page ends the loop. Example: 60000 schedules take 500, then
    // eleven calls of 5000, then a call returning 4500, so 13 calls in all. An empty page returns
    // before page.back() is reached.
    for (int limit = kFirstPage;; limit = kNextPage) {
        const auto page = loadSchedulePage(database(), hide, 0, last, limit);
        rows += page.size();
        if (int(page.size()) < limit) return rows;
        last = page.back().KNO;
    }
}

size_t detail(int kno)
{
    return database()
        .exec("SELECT\n  D.*\n, CAST((to_char(D.\"WCD\",'00000000') || to_char(D.\"RNO\",'00')) AS character "
              "varying(20)) AS SKEY\n"
              ", V.\"WNAME\"\n, S.\"WSYURNM\"\n, CAST((CASE WHEN D.\"JFLG\" = 1 THEN '済' ELSE '' END)\n"
              "    AS character varying(1)) AS JMK\n  FROM \"RIMO\".\"D_VAKZINMSC\" D\n"
              " LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON D.\"WCD\" = V.\"WCD\"\n"
              " LEFT JOIN \"RIMO\".\"M_VAKZINSYU\" S ON V.\"WSYU\" = S.\"WSYU\"\n"
              " WHERE D.\"KNO\" = :KNO ORDER BY D.\"SDTE\", D.\"WCD\", D.\"RNO\"",
              db::Params().set("KNO", kno))
        .size();
}

size_t literalKana(const char* fragment)
{
    return database()
        .exec("SELECT \"ID\", \"KANA\", \"NAME\", \"SEX\", \"POSTCD\", CAST((COALESCE(\"ADR1\",'') || "
              "COALESCE(\"ADR2\",''))"
              " AS character varying(100)) AS \"ADR\", \"TEL\", \"BIRTH\", \"KEITAI\" FROM \"RIMO\".\"M_KANJA\" WHERE "
              "\"ID\" > 0"
                  + std::string(*fragment ? " AND \"KANA\" LIKE :KANA" : ""),
              db::Params().set("KANA", std::string("%") + fragment + "%"))
        .size();
}

// A child born in spring 2020, planned from month age 2.
schedule::AutoScInput planInput()
{
    // Read once and reused by every iteration, so each plan is made for the same child: the
    // earliest birth from that date on, lowest ID first.
    static const auto child = database().exec("SELECT \"ID\", \"BIRTH\" FROM \"RIMO\".\"M_KANJA\""
                                              " WHERE \"BIRTH\" >= '2020-03-01' ORDER BY \"BIRTH\", \"ID\" LIMIT 1");
    schedule::AutoScInput in;
    in.patientId = db::intOf(child[0][0]);
    in.startDate = db::dateOf(child[0][1]).addMonths(2);
    in.douji = true;
    // Every vaccine in the master is planned, in code order.
    for (const auto& r : database().exec("SELECT \"WCD\", \"WNAME\" FROM \"RIMO\".\"M_VAKZIN\" ORDER BY \"WCD\""))
        in.vaccines.push_back({db::intOf(r[0]), db::textOf(r[1])});
    return in;
}

// The calendar filling as the literal statements do it: up to three look-ups
// and one insert per day, in one transaction that is rolled back afterwards.
size_t literalCalendar()
{
    auto& db = database();
    db.begin();
    size_t inserted = 0;
    // Each of the ten years' days costs one to three look-ups. The first rule that inserts ends
    // that day with continue, and the year-end test is reached only by days the first two rules
    // passed over.
    for (Date d = *Date::parse("2030-01-01"); d <= *Date::parse("2039-12-31"); d = d.addDays(1)) {
        const auto notClosed = [&] {
            return db
                .exec("SELECT * FROM \"RIMO\".\"M_CALNNO\" WHERE TO_CHAR(\"DTE\",'YYYY-MM-DD') = :DTE",
                      db::Params().set("DTE", d.iso()))
                .empty();
        };
        const auto insert = [&] {
            db.exec("INSERT INTO \"RIMO\".\"M_CALNNO\" (\"DTE\") VALUES (TO_DATE(:DTE,'YYYY-MM-DD'))",
                    db::Params().set("DTE", d.iso()));
            ++inserted;
        };
        const int k = classifyDay(d).KFLG;
        // The look-up runs before the KFLG test, so every day pays at least one query.
        if (notClosed() && (k == 2 || k == 3)) {
            insert();
            continue;
        }
        if (d.isoWeekday() == 6 && notClosed()) {
            insert();
            continue;
        }
        // The year-end window is 29 to 31 December and 1 to 3 January.
        const bool yearEnd = (d.month() == 12 && d.day() >= 29) || (d.month() == 1 && d.day() <= 3);
        if (yearEnd && notClosed()) insert();
    }
    // The rollback removes the inserted days, so every iteration fills the same empty span and
    // inserts the same count.
    db.rollback();
    return inserted;
}

size_t ourCalendar()
{
    auto& db = database();
    ScriptedPrompter yes({}, true);
    CalendarFillOptions o;
    o.from = *Date::parse("2030-01-01");
    o.to = *Date::parse("2039-12-31");
    o.sundaysAndHolidays = true;
    o.weekdays[6] = true;
    o.yearEnd = true;
    db.begin(); // joined by the fill, rolled back here
    // The count Proc_Update returns is reported as this benchmark's rows.
    const int n = CalendarFill(db, yes).Proc_Update(o);
    db.rollback();
    return size_t(n);
}

// A postponement of a schedule's second visit by a week, dry (nothing stored),
// on a schedule that lies wholly in the future of the data set.
size_t postpone(bool perDay)
{
    auto& db = database();
    // The first schedule with no dose marked given. It is found once and reused by every
    // iteration.
    static const int kno = db::intOf(db.exec("SELECT H.\"KNO\" FROM \"RIMO\".\"D_VAKZINHSC\" H WHERE NOT EXISTS"
                                             " (SELECT 1 FROM \"RIMO\".\"D_VAKZINMSC\" M WHERE M.\"KNO\" = H.\"KNO\""
                                             " AND M.\"JFLG\" = 1) ORDER BY H.\"KNO\" LIMIT 1")[0][0]);
    ScriptedPrompter yes({}, true);
    schedule::Postponement p(db, yes);
    p.setDryRun(true);
    schedule::DailyClosedDays daily(db);
    // Only the literal variant gives the postponement a closed-days source that looks up day by
    // day.
    if (perDay) p.setClosedDays(&daily);
    p.Proc_Init(kno);
    // at(1) is the second planned date, and it throws when the schedule has fewer than two.
    const Date from = p.plannedDates().at(1);
    p.confirm(from, from.addDays(7), true);
    return p.aryDYREC().size();
}

// The day list's "実施" and "取消" as the desk uses them: one dose of the
// busy day is recorded (or, on the next call, cancelled, so the data set
// stays as it is) and the list is read again, literally or as ours.
size_t recordAndReload(bool literalList)
{
    db::Database& db = database();
    // The busy day's first dose, read once. kbn alternates between 1 and 0 across calls, so each
    // call undoes what the previous one recorded.
    static const DayRow dose = loadDayList(db, kDay, 0, true).front();
    static int kbn = 1;
    ScriptedPrompter yes({}, true);
    FixedClock clock({kDay, 36000});
    Recording recording(db, yes, clock);
    const auto line = recording.Func_CheckDose(dose.KNO, dose.WCD, dose.RNO, kbn);
    // Proc_Jissi runs only when Func_CheckDose returns a line for the dose.
    if (line) recording.Proc_Jissi(dose.KNO, dose.WCD, dose.RNO, kbn, line);
    kbn = 1 - kbn;
    return literalList ? literalDayList() : loadDayList(db, kDay, 0, false).size();
}

void registerAll()
{
    using B = benchmark::State;
    // Each benchmark keeps copies of its name and body, is timed through timed(), and is reported
    // in milliseconds.
    const auto add = [](const std::string& name, auto body) {
        benchmark::RegisterBenchmark(name.c_str(), [name, body](B& s) {
            timed(s, name, body);
        })->Unit(benchmark::kMillisecond);
    };
    add("day list/literal", [] { return literalDayList(); });
    add("day list/ours", [] { return loadDayList(database(), kDay, 0, false).size(); });
    add("recording and reload/literal", [] { return recordAndReload(true); });
    add("recording and reload/ours", [] { return recordAndReload(false); });
    add("overview/literal", [] { return literalOverview(false, 0); });
    add("overview/ours", [] { return overviewFirstPage(false, 0); });
    // The literal overview has no paging, so the same full query is the baseline for both the
    // first page and all pages.
    add("overview all pages/literal", [] { return literalOverview(false, 0); });
    add("overview all pages/ours", [] { return overviewAllPages(false); });
    add("overview hide completed/literal", [] { return literalOverview(true, 0); });
    add("overview hide completed/ours", [] { return overviewFirstPage(true, 0); });
    add("overview hide completed all pages/literal", [] { return literalOverview(true, 0); });
    add("overview hide completed all pages/ours", [] { return overviewAllPages(true); });
    add("overview one patient/literal", [] { return literalOverview(false, 4242); });
    add("overview one patient/ours", [] { return overviewFirstPage(false, 4242); });
    // Both detail entries time the same statement, so their ratio shows the run-to-run spread.
    add("detail/literal", [] { return detail(4242); });
    add("detail/ours", [] { return detail(4242); });
    // The preview waits for the first page, read and laid out; the others
    // follow between events, ten pages per turn.
    add("overdue list: first page/literal", [] { return literalOverdue(); });
    add("overdue list: first page/ours", [] {
        ScriptedPrompter p;
        FixedClock clock({*Date::parse("2026-12-12"), 0});
        print::OverduePrint o(database(), p, clock);
        return o.printInPages(kOverdueDate, 0, "全て")->first.pages.size();
    });
    add("overdue list: ten more pages/literal", [] { return literalOverdue(); });
    add("overdue list: ten more pages/ours", [] {
        ScriptedPrompter p;
        FixedClock clock({*Date::parse("2026-12-12"), 0});
        print::OverduePrint o(database(), p, clock);
        auto paged = o.printInPages(kOverdueDate, 0, "全て");
        // more() adds the following pages to first, so the page count here includes them.
        paged->more(paged->first);
        return paged->first.pages.size();
    });
    add("overdue list: all rows/literal", [] { return literalOverdue(); });
    add("overdue list: all rows/ours", [] {
        ScriptedPrompter p;
        FixedClock clock({*Date::parse("2026-12-12"), 0});
        print::OverduePrint o(database(), p, clock);
        o.Proc_SetArray(kOverdueDate, 0);
        return o.aryPrn.size();
    });
    // The literal search wraps the fragment as %fragment% in a LIKE condition.
    add("kana search/literal", [] { return literalKana("ﾀﾅｶ ﾘ"); });
    add("kana search/ours", [] {
        PatientFilter f;
        f.kana = "ﾀﾅｶ ﾘ";
        return searchPatients(database(), f).size();
    });
    // A search with no condition lists every patient.
    add("patient search, no condition/literal", [] { return literalKana(""); });
    add("patient search, no condition/ours", [] { return searchPatients(database(), PatientFilter{}).size(); });
    add("automatic plan/literal", [] {
        ScriptedPrompter p({}, true);
        FixedClock clock({*Date::parse("2020-05-20"), 0});
        schedule::DailyClosedDays daily(database());
        // The literal plan passes a per-day closed-days source. Ours passes none, and the input
        // and clock are otherwise the same.
        return schedule::Func_CreateAuto(database(), p, clock, planInput(), true, &daily).doses.size();
    });
    add("automatic plan/ours", [] {
        ScriptedPrompter p({}, true);
        FixedClock clock({*Date::parse("2020-05-20"), 0});
        return schedule::Func_CreateAuto(database(), p, clock, planInput(), true).doses.size();
    });
    add("postponement/literal", [] { return postpone(true); });
    add("postponement/ours", [] { return postpone(false); });
    add("calendar ten years/literal", [] { return literalCalendar(); });
    add("calendar ten years/ours", [] { return ourCalendar(); });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: lists_bench CONNINFO [benchmark options]\n";
        return 2;
    }
    gConninfo = argv[1];
    const auto gui = print::ensureGuiApplication(); // the prints measure their texts with the real fonts
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-34s %12s %12s %9s\n", "operation", "literal ms", "ours ms", "ratio");
    for (const auto& [name, ms] : gMillis) {
        const auto slash = name.rfind('/');
        // Only "/ours" entries print a row. The operation name is everything before the last
        // slash.
        if (name.substr(slash + 1) != "ours") continue;
        const std::string op = name.substr(0, slash);
        const double literal = gMillis.count(op + "/literal") ? gMillis[op + "/literal"] : 0;
        // The ratio is the literal time over ours, so above 1 means ours is faster. Example: 12.0
        // ms against 3.0 ms prints 4.0x. A missing literal time prints as 0.
        std::printf("%-34s %12.2f %12.2f %8.1fx\n", op.c_str(), literal, ms, ms > 0 ? literal / ms : 0.0);
    }
    return 0;
}
