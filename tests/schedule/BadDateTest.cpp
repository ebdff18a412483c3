// Dates outside 1900-01-01 to 2099-12-31, and the null date, against every
// write that takes a date from its caller: the two edge days are stored as
// given; every other date ends in a Japanese warning with every table as it
// was and no transaction left open.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "masters/CalendarFill.h"
#include "masters/MonthCalendar.h"
#include "schedule/CustomPatternPlan.h"
#include "schedule/Postponement.h"
#include "schedule/SingleVaccineEditor.h"
#include "tests/schedule/ScheduleFixture.h"

using namespace rimo;
using namespace rimo::test;

namespace {

// One date of the table. A write that takes a period (or a date to move and
// the date it moves to) gets it as the early end, or with `late` as the late
// end, the other end a week away; single-date writes ignore `late`.
struct DateCase {
    const char* what;
    Date date;
    bool storable;
    bool late;
};

const std::vector<DateCase>& dateCases()
{
    static const std::vector<DateCase> all = {
        {"1899-12-31", day("1899-12-31"), false, false},  {"1900-01-01", day("1900-01-01"), true, false},
        {"2099-12-31", day("2099-12-31"), true, true},    {"2100-01-01", day("2100-01-01"), false, true},
        {"null as the early date", Date(), false, false}, {"null as the late date", Date(), false, true},
    };
    return all;
}

// The early and late end of the period that holds the case's date.
std::pair<Date, Date> span(const DateCase& c)
{
    const Date other = c.date.isNull() ? day("2000-01-03") : c.date.addDays(c.late ? -7 : 7);
    return c.late ? std::pair(other, c.date) : std::pair(c.date, other);
}

// Patient 1 to 5, born on each date of the table (5 without a birth date), so
// that every date is a possible start for its patient.
int patientFor(Date d)
{
    const Date births[] = {day("1899-12-31"), day("1900-01-01"), day("2099-12-31"), day("2100-01-01")};
    for (int i = 0; i < 4; ++i)
        if (births[i] == d) return i + 1;
    return 5;
}

// A database with those patients, a one-dose vaccine 900 that may be given
// at any age, and custom pattern 90 made of it alone.
std::string fixtureDatabase()
{
    const std::string info = TestCluster::instance().createSetupDatabase("baddate");
    db::Database db(info);
    for (const DateCase& c : dateCases())
        if (!c.late || !c.date.isNull()) addPatient(db, patientFor(c.date), c.date);
    db.exec("INSERT INTO \"RIMO\".\"M_VAKZIN\" VALUES (900,'ﾃｽﾄ','テストワクチン','テス',20,0,0,'テ')");
    db.exec("INSERT INTO \"RIMO\".\"M_VAKZINPTN\" VALUES (900,10,0,9999,1)");
    db.exec("INSERT INTO \"RIMO\".\"M_DYSCH\" VALUES (90,'テスト')");
    db.exec("INSERT INTO \"RIMO\".\"M_DYSCM\" (\"DYNO\",\"WCD\",\"WPTN\",\"RNO\",\"JNO\") VALUES (90,900,10,1,1)");
    return info;
}

// Every row of every table of the schema, as one text.
std::string snapshot(db::Database& db)
{
    std::string all;
    for (const auto& t : db.exec("SELECT table_name FROM information_schema.tables WHERE table_schema = 'RIMO'"
                                 " ORDER BY 1")) {
        const std::string table = t[0].as<std::string>();
        for (const auto& r : db.exec("SELECT x::text FROM \"RIMO\".\"" + table + "\" x ORDER BY 1"))
            all += table + r[0].as<std::string>() + "\n";
    }
    return all;
}

// Schedule 1 of `patient` with one dose of vaccine 900 on `sdte` (null: a line
// without a date).
void oneDoseSchedule(db::Database& db, int patient, Date sdte)
{
    db.exec("DELETE FROM \"RIMO\".\"D_VAKZINMSC\"");
    db.exec("DELETE FROM \"RIMO\".\"D_VAKZINHSC\"");
    db.exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\",\"STRDTE\")"
            " VALUES (1, :ID, 0, TO_DATE('2000-01-03','YYYY-MM-DD'))",
            db::Params().set("ID", patient));
    db.exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\")"
            " VALUES (1, 900, 1, TO_DATE(:SDTE,'YYYY-MM-DD'), 0, 10)",
            db::Params().set("SDTE", sdte));
}

// The start date and dose dates of the newest schedule: "start: dose ...".
std::string newestSchedule(db::Database& db)
{
    const auto r = db.exec(
        "SELECT TO_CHAR(H.\"STRDTE\",'YYYY-MM-DD') || ':' || string_agg(' ' || TO_CHAR(M.\"SDTE\",'YYYY-MM-DD'), ''"
        " ORDER BY M.\"WCD\", M.\"RNO\") FROM \"RIMO\".\"D_VAKZINHSC\" H JOIN \"RIMO\".\"D_VAKZINMSC\" M"
        " ON M.\"KNO\" = H.\"KNO\" WHERE H.\"KNO\" = (SELECT MAX(\"KNO\") FROM \"RIMO\".\"D_VAKZINHSC\")"
        " GROUP BY H.\"STRDTE\"");
    return r.empty() ? std::string() : r[0][0].as<std::string>();
}

// The dose dates of schedule 1.
std::string lineDates(db::Database& db)
{
    std::string out;
    for (const auto& r : db.exec("SELECT TO_CHAR(\"SDTE\",'YYYY-MM-DD') FROM \"RIMO\".\"D_VAKZINMSC\""
                                 " WHERE \"KNO\" = 1 ORDER BY \"WCD\", \"RNO\""))
        out += r[0].is_null() ? std::string("NULL") : r[0].as<std::string>();
    return out;
}

} // namespace

TEST(BadDate, EveryWriteThatTakesADateStoresTheEdgesAndRefusesTheRest)
{
    struct Op {
        const char* what;
        bool period; // takes two dates
        const char* early; // what the refusal names for the (early) date
        const char* late; // ... and for the late date of a period
        std::function<void(db::Database&, const DateCase&)> prepare;
        std::function<bool(db::Database&, Prompter&, const DateCase&)> write;
        // What was stored, and what it must be after a write of a storable date.
        std::function<std::string(db::Database&, const DateCase&)> stored;
        std::function<std::string(const DateCase&)> expected;
    };
    FixedClock clock({day("2020-05-20"), 36000});
    const auto none = [](db::Database&, const DateCase&) {};
    const auto startAndDose = [](const DateCase& c) { return c.date.iso() + ": " + c.date.iso(); };
    const auto newest = [](db::Database& db, const DateCase&) { return newestSchedule(db); };
    const auto lines = [](db::Database& db, const DateCase&) { return lineDates(db); };
    // The schedule's one dose is planned on the date to be moved.
    const auto planned = [](db::Database& db, const DateCase& c) {
        oneDoseSchedule(db, patientFor(day("1900-01-01")), span(c).first);
    };
    const auto postpone = [](bool replan) {
        return [replan](db::Database& db, Prompter& p, const DateCase& c) {
            schedule::Postponement logic(db, p);
            EXPECT_TRUE(logic.Proc_Init(1));
            return logic.confirm(span(c).first, span(c).second, replan);
        };
    };
    const Op ops[] = {
        {"automatic plan", false, "接種開始日", "", none,
         [&](db::Database& db, Prompter& p, const DateCase& c) {
             schedule::AutoScInput in;
             in.patientId = patientFor(c.date);
             in.startDate = c.date;
             in.vaccines = {{900, "テストワクチン"}};
             return schedule::Func_CreateAuto(db, p, clock, in, false).ok;
         },
         newest, startAndDose},
        {"custom-pattern plan", false, "接種開始日", "", none,
         [&](db::Database& db, Prompter& p, const DateCase& c) {
             schedule::CustomPatternPlanner planner(db, p, clock);
             return planner.create({patientFor(c.date), c.date, 90, ""});
         },
         newest, startAndDose},
        // The start row takes the birth date when the vaccine is chosen.
        {"single vaccine: new schedule", false, "接種開始日", "", none,
         [&](db::Database& db, Prompter& p, const DateCase& c) {
             schedule::SingleVaccineEditor e(db, p, clock);
             e.FID = patientFor(c.date);
             EXPECT_TRUE(e.Proc_Init());
             for (size_t i = 0; i < e.vaccines().size(); ++i)
                 if (e.vaccines()[i].WCD == 900) e.Proc_SelVakzin(int(i));
             return e.Proc_Exec([](const auto&) { return true; });
         },
         newest, startAndDose},
        // The date is typed into the stored dose's row; a null date comes
        // from a line stored without one (the row setter refuses it).
        {"single vaccine: changed dates", false, "接種開始日", "",
         [](db::Database& db, const DateCase& c) {
             oneDoseSchedule(db, patientFor(c.date), c.date.isNull() ? Date() : day("2000-01-03"));
         },
         [&](db::Database& db, Prompter& p, const DateCase& c) {
             schedule::SingleVaccineEditor e(db, p, clock);
             e.FUPDKBN = 2;
             e.FID = patientFor(c.date);
             e.FKNO = 1;
             e.FWCD = 900;
             EXPECT_TRUE(e.Proc_Init());
             if (!c.date.isNull()) {
                 EXPECT_TRUE(e.setDate(1, c.date));
             }
             return e.Proc_Exec([](const auto&) { return true; });
         },
         lines, [](const DateCase& c) { return c.date.iso(); }},
        {"postponement, re-planned", true, "変更対象日付", "変更日付", planned, postpone(true), lines,
         [](const DateCase& c) { return span(c).second.iso(); }},
        {"postponement, moved only", true, "変更対象日付", "変更日付", planned, postpone(false), lines,
         [](const DateCase& c) { return span(c).second.iso(); }},
        {"calendar fill", true, "開始日", "終了日", none,
         [](db::Database& db, Prompter& p, const DateCase& c) {
             CalendarFillOptions o;
             o.from = span(c).first;
             o.to = span(c).second;
             o.sundaysAndHolidays = true;
             return CalendarFill(db, p).execute(o).has_value();
         },
         // The period recorded, and the period's Sunday closed.
         [](db::Database& db, const DateCase& c) {
             const auto r = db.exec("SELECT TO_CHAR(\"DTM1\",'YYYY-MM-DD') || ' ' || TO_CHAR(\"DTM2\",'YYYY-MM-DD')"
                                    " FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = 10");
             Date sunday = span(c).first;
             while (sunday.sundayFirstWeekday() != 0) sunday = sunday.addDays(1);
             const auto closed = db.exec("SELECT * FROM \"RIMO\".\"M_CALNNO\" WHERE TO_CHAR(\"DTE\",'YYYY-MM-DD') = :D",
                                         db::Params().set("D", sunday.iso()));
             return (r.empty() ? std::string() : r[0][0].as<std::string>()) + (closed.empty() ? "" : " Sunday closed");
         },
         [](const DateCase& c) { return span(c).first.iso() + " " + span(c).second.iso() + " Sunday closed"; }},
        {"month calendar click", false, "接種不可能日", "", none,
         [](db::Database& db, Prompter& p, const DateCase& c) { return MonthCalendar(db, p).switchDay(c.date, true); },
         [](db::Database& db, const DateCase& c) {
             const auto r = db.exec("SELECT TO_CHAR(\"DTE\",'YYYY-MM-DD') FROM \"RIMO\".\"M_CALNNO\""
                                    " WHERE TO_CHAR(\"DTE\",'YYYY-MM-DD') = :D",
                                    db::Params().set("D", c.date.iso()));
             return r.empty() ? std::string() : r[0][0].as<std::string>();
         },
         [](const DateCase& c) { return c.date.iso(); }},
    };

    for (const Op& op : ops) {
        db::Database db(fixtureDatabase());
        for (const DateCase& c : dateCases()) {
            if (!op.period && c.late && c.date.isNull()) continue; // the same null date again
            SCOPED_TRACE(std::string(op.what) + ", " + c.what);
            op.prepare(db, c);
            const std::string before = snapshot(db);
            ScriptedPrompter prompter({}, true);
            const bool written = op.write(db, prompter, c);
            EXPECT_FALSE(db.inTransaction());
            if (c.storable) {
                EXPECT_TRUE(written) << prompter.lastText();
                EXPECT_EQ(op.stored(db, c), op.expected(c));
                continue;
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(prompter.lastText(), storableDateText(op.period && c.late ? op.late : op.early));
            if (!prompter.records().empty()) {
                EXPECT_EQ(prompter.records().back().kind, MsgKind::Warning);
            }
            EXPECT_EQ(snapshot(db), before);
        }
    }
}
