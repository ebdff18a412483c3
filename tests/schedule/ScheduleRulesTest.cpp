// The rules of today's national schedule on hand-made masters: waiting
// periods that hold back only the same kind, days finished without a
// waiting period, windows in days and school years, a last age for every
// dose, an interval counted from the first dose and the law's reckoning.
#include <deque>
#include <optional>

#include <gtest/gtest.h>

#include "schedule/AgeRules.h"
#include "schedule/CustomPatternPlan.h"
#include "tests/schedule/ScheduleFixture.h"

namespace rimo::test {
namespace {

using schedule::AgeUnit;

// Kind codes at 900 and above, so SetUp can delete them along with everything else it makes.
enum : int { kLive = 930, kOral = 940, kInactivated = 950 };
// Hand-made vaccine codes, all at or above 900 for the same cleanup.
enum : int {
    kLive1 = 901,
    kLive2 = 902,
    kInact1 = 903,
    kOral1 = 904,
    kInact2 = 905,
    kInact3 = 906,
    kRota = 907, // days 42 to 104, every dose by day 168
    kSchool = 908, // school-year age 6
    kHepB = 909, // third dose 140 days after the first
    kMonths2 = 910, // from month age 2
    kRotaShort = 911, // days 42 to 104, every dose by day 120
};

// Builds its own masters on the suite's shared database and clears the previous test's copies
// first.
class ScheduleRulesTest : public ScheduleDbTest {
protected:
    void SetUp() override
    {
        ScheduleDbTest::SetUp();
        // The database is shared by the whole suite, so the hand-made rows from an earlier test
        // are deleted before being inserted again.
        for (const char* table : {"M_DYSCM", "M_VAKZINSC", "M_VAKZINPTN", "M_VAKZIN"})
            db().exec(std::string("DELETE FROM \"RIMO\".\"") + table + "\" WHERE \"WCD\" >= 900");
        db().exec("DELETE FROM \"RIMO\".\"M_DYSCH\" WHERE \"DYNO\" = 90");
        db().exec("DELETE FROM \"RIMO\".\"M_VAKZINSYU\" WHERE \"WSYU\" >= 900");
        // A CODE 20 row turns on the law's reckoning (see lawReckoning), so removing it starts
        // each test on the plain reckoning.
        db().exec("DELETE FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = 20");

        // Only the live kind has a waiting period, 28 days; oral and inactivated have none.
        kind(kLive, 28);
        kind(kOral, 0);
        kind(kInactivated, 0);
        for (const auto& [wcd, wsyu] : {std::pair{kLive1, kLive},
                                        {kLive2, kLive},
                                        {kInact1, kInactivated},
                                        {kOral1, kOral},
                                        {kInact2, kInactivated},
                                        {kInact3, kInactivated}}) {
            vaccine(wcd, wsyu);
            // A window of months 0 to 240 with one dose, so age never limits these six.
            pattern(wcd, AgeUnit::Months, 0, 240, 1);
        }
        vaccine(kRota, kOral);
        // Window of days 42 to 104 with two doses, each no later than day 168; the rule for dose 1
        // puts the next dose 28 days later.
        pattern(kRota, AgeUnit::Days, 42, 104, 2, 168);
        rule(kRota, 1, 0, 28);
        vaccine(kRotaShort, kOral);
        // Same window, but every dose must fall by day 120. A first dose on day 104 puts the
        // second on day 132, which triggers the late-dose question.
        pattern(kRotaShort, AgeUnit::Days, 42, 104, 2, 120);
        rule(kRotaShort, 1, 0, 28);
        vaccine(kSchool, kLive);
        pattern(kSchool, AgeUnit::SchoolYears, 6, 6, 1);
        vaccine(kHepB, kInactivated);
        pattern(kHepB, AgeUnit::Months, 2, 11, 3);
        rule(kHepB, 1, 0, 28);
        // The rule for dose 2 gives 140 days counted from dose 1 (BRNO 1). From 2021-03-01 that
        // gives 2021-07-19.
        rule(kHepB, 2, 0, 140, 0, 1);
        vaccine(kMonths2, kInactivated);
        pattern(kMonths2, AgeUnit::Months, 2, 11, 1);
    }

    // A kind whose waiting period of `days` holds back only its own kind.
    void kind(int wsyu, int days)
    {
        // KANKAKU carries the waiting period in days for this kind.
        db().exec(
            "INSERT INTO \"RIMO\".\"M_VAKZINSYU\" (\"WSYU\",\"WSYUNM\",\"WSYURNM\",\"KPTN\",\"KANKAKU\",\"WAITKBN\")"
            " VALUES (:W, 'テスト種別', 'テ', 0, :D, 1)",
            db::Params().set("W", wsyu).set("D", days));
    }
    void vaccine(int wcd, int wsyu)
    {
        db().exec(
            "INSERT INTO \"RIMO\".\"M_VAKZIN\" (\"WCD\",\"WKANA\",\"WNAME\",\"WRNAME\",\"WSYU\",\"NINI\",\"DSPFLG\","
            "\"KIGO\") VALUES (:WCD, 'ﾃｽﾄ', :NAME, 'テ', :WSYU, 0, 0, 'T')",
            db::Params().set("WCD", wcd).set("NAME", "試験" + std::to_string(wcd) + "号").set("WSYU", wsyu));
    }
    // Window STRM to ENDM in the given unit, KAISU doses, and an optional last age LASTM. LASTM is
    // stored as NULL when it is absent.
    void pattern(int wcd, AgeUnit unit, int strm, int endm, int kaisu, std::optional<int> lastm = {})
    {
        db::Params p;
        p.set("WCD", wcd).set("U", int(unit)).set("S", strm).set("E", endm).set("K", kaisu);
        if (lastm)
            p.set("L", *lastm);
        else
            p.setNull("L");
        // The cast gives :L a type even when it is bound as null.
        db().exec(
            "INSERT INTO \"RIMO\".\"M_VAKZINPTN\" (\"WCD\",\"WPTN\",\"STRM\",\"ENDM\",\"KAISU\",\"AGEKBN\",\"LASTM\")"
            " VALUES (:WCD, 10, :S, :E, :K, :U, CAST(:L AS integer))",
            p);
    }
    // Interval rule for dose rno. BRNO is the dose to count from, left NULL when brno is 0.
    void rule(int wcd, int rno, int kptn, int kankaku, int kmon = 0, int brno = 0)
    {
        db::Params p;
        p.set("WCD", wcd).set("R", rno).set("P", kptn).set("K", kankaku).set("M", kmon);
        if (brno)
            p.set("B", brno);
        else
            p.setNull("B");
        db().exec(
            "INSERT INTO \"RIMO\".\"M_VAKZINSC\" (\"WCD\",\"WPTN\",\"RNO\",\"KPTN\",\"KANKAKU\",\"KMON\",\"BRNO\")"
            " VALUES (:WCD, 10, :R, :P, :K, :M, CAST(:B AS integer))",
            p);
    }
    void lawReckoning() { db().exec("INSERT INTO \"RIMO\".\"M_SYSTEM\" (\"CODE\",\"NUM1\") VALUES (20, 1)"); }
};

// The cases below fill these fields by position, so the field order matters.
struct AutoCase {
    const char* name;
    const char* birth;
    const char* start;
    std::vector<int> vaccines;
    bool douji = true;
    bool firstAlone = false;
    int dmax = 0;
    bool law = false;
    std::deque<bool> answers;
    // Expected dates per vaccine, or the text of the last message when the
    // plan is refused or stopped.
    std::map<int, std::vector<std::string>> dates;
    const char* stopText = nullptr;
};

// Worked examples: 2021-01-04 + 28 is 2021-02-01. Birth 2021-01-01 + 42 is 02-12, then + 28 is
// 03-12. Birth + 104 is 04-15. Born 2019-04-01, the child joins the year above, so school-year age
// 6 starts 2024-04-01. Born one day later, it starts 2025-04-01. Month age 2 from 2026-01-05 is
// 03-05, and 03-04 by the law's reckoning.
TEST_F(ScheduleRulesTest, AutomaticCreationKeepsEachRuleAtItsEdges)
{
    const std::string askLate = "試験911号2回目の接種日が接種可能期間外です。このまま作成してよろしいですか？";
    const AutoCase cases[] = {
        {"inactivated the day after a live dose, one a day",
         "2020-01-01",
         "2021-01-04",
         {kLive1, kInact1},
         false,
         false,
         0,
         false,
         {},
         {{kLive1, {"2021-01-04"}}, {kInact1, {"2021-01-05"}}}},
        {"oral the day after a live dose, one a day",
         "2020-01-01",
         "2021-01-04",
         {kLive1, kOral1},
         false,
         false,
         0,
         false,
         {},
         {{kLive1, {"2021-01-04"}}, {kOral1, {"2021-01-05"}}}},
        {"live and inactivated together when simultaneous",
         "2020-01-01",
         "2021-01-04",
         {kLive1, kInact1},
         true,
         false,
         0,
         false,
         {},
         {{kLive1, {"2021-01-04"}}, {kInact1, {"2021-01-04"}}}},
        {"a live dose after an inactivated one is not held back",
         "2020-01-01",
         "2021-01-04",
         {kInact1, kLive1},
         false,
         false,
         0,
         false,
         {},
         {{kInact1, {"2021-01-04"}}, {kLive1, {"2021-01-05"}}}},
        {"two live doses 28 days apart, not 27",
         "2020-01-01",
         "2021-01-04",
         {kLive1, kLive2},
         false,
         false,
         0,
         false,
         {},
         {{kLive1, {"2021-01-04"}}, {kLive2, {"2021-02-01"}}}},
        {"two live doses together when simultaneous",
         "2020-01-01",
         "2021-01-04",
         {kLive1, kLive2},
         true,
         false,
         0,
         false,
         {},
         {{kLive1, {"2021-01-04"}}, {kLive2, {"2021-01-04"}}}},
        {"at most 2 a day without waiting periods",
         "2020-01-01",
         "2021-01-04",
         {kInact1, kInact2, kInact3},
         true,
         false,
         2,
         false,
         {},
         {{kInact1, {"2021-01-04"}}, {kInact2, {"2021-01-04"}}, {kInact3, {"2021-01-05"}}}},
        {"first visit alone without waiting periods",
         "2020-01-01",
         "2021-01-04",
         {kInact1, kInact2, kInact3},
         true,
         true,
         0,
         false,
         {},
         {{kInact1, {"2021-01-04"}}, {kInact2, {"2021-01-05"}}, {kInact3, {"2021-01-06"}}}},
        {"a window in days is reached on birth + 42",
         "2021-01-01",
         "2021-01-10",
         {kRota},
         true,
         false,
         0,
         false,
         {},
         {{kRota, {"2021-02-12", "2021-03-12"}}}},
        {"the last day of a window in days is birth + 104",
         "2021-01-01",
         "2021-04-15",
         {kRota},
         true,
         false,
         0,
         false,
         {},
         {{kRota, {"2021-04-15", "2021-05-13"}}}},
        {"after birth + 104 the window is left",
         "2021-01-01",
         "2021-04-16",
         {kRota},
         true,
         false,
         0,
         false,
         {},
         {},
         "試験907号の接種開始日が接種可能範囲外です。"},
        {"a dose past its last age is asked about: no",
         "2021-01-01",
         "2021-04-15",
         {kRotaShort},
         true,
         false,
         0,
         false,
         {false},
         {},
         askLate.c_str()},
        {"a dose past its last age is asked about: yes",
         "2021-01-01",
         "2021-04-15",
         {kRotaShort},
         true,
         false,
         0,
         false,
         {true},
         {{kRotaShort, {"2021-04-15", "2021-05-13"}}}},
        {"school year: born 1 April goes with the year above",
         "2019-04-01",
         "2023-06-01",
         {kSchool},
         true,
         false,
         0,
         false,
         {},
         {{kSchool, {"2024-04-01"}}}},
        {"school year: born 2 April",
         "2019-04-02",
         "2023-06-01",
         {kSchool},
         true,
         false,
         0,
         false,
         {},
         {{kSchool, {"2025-04-01"}}}},
        {"the third dose counts from the first",
         "2021-01-01",
         "2021-03-01",
         {kHepB},
         true,
         false,
         0,
         false,
         {},
         {{kHepB, {"2021-03-01", "2021-03-29", "2021-07-19"}}}},
        {"month age 2 by the plain reckoning",
         "2026-01-05",
         "2026-03-01",
         {kMonths2},
         true,
         false,
         0,
         false,
         {},
         {{kMonths2, {"2026-03-05"}}}},
        {"the law's reckoning: month age 2 a day earlier",
         "2026-01-05",
         "2026-03-01",
         {kMonths2},
         true,
         false,
         0,
         true,
         {},
         {{kMonths2, {"2026-03-04"}}}},
    };
    // Patients are only cleared between tests, so each case needs its own id.
    int id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The law setting is reset each case, so a case marked law affects only itself.
        db().exec("DELETE FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = 20");
        if (c.law) lawReckoning();
        addPatient(db(), id, day(c.birth));
        schedule::AutoScInput in = input(id++, c.start, c.vaccines, c.douji);
        in.firstAlone = c.firstAlone;
        in.dmax = c.dmax;
        ScriptedPrompter answers(c.answers);
        // Run as a dry run; the dates are read from the result instead of the tables.
        const auto result = schedule::Func_CreateAuto(db(), answers, clock, in, true);
        // For stopped plans only the refusal and the text of the last message are checked.
        if (c.stopText) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(answers.lastText(), c.stopText);
            continue;
        }
        ASSERT_TRUE(result.ok) << answers.lastText();
        EXPECT_EQ(datesByVaccine(result.doses), c.dates);
    }
}

// Custom patterns: each group waits only for the doses that hold it back,
// and never shares the day of the group before it.
TEST_F(ScheduleRulesTest, CustomPatternGroupsWaitOnlyForTheirOwnKind)
{
    // Pattern 90 holds four groups, ordered 10 to 40: live, inactivated, inactivated, live.
    db().exec("INSERT INTO \"RIMO\".\"M_DYSCH\" VALUES (90, 'テスト')");
    db().exec("INSERT INTO \"RIMO\".\"M_DYSCM\" VALUES (90, :L1, 10, 1, 10), (90, :I1, 10, 1, 20),"
              " (90, :I2, 10, 1, 30), (90, :L2, 10, 1, 40)",
              db::Params().set("L1", kLive1).set("I1", kInact1).set("I2", kInact2).set("L2", kLive2));
    addPatient(db(), 1, day("2020-01-01"));
    schedule::CustomPatternPlanner planner(db(), prompter, clock);
    schedule::CustomPlanInput in;
    in.patientId = 1;
    in.startDate = day("2021-01-04");
    in.DYNO = 90;
    ASSERT_TRUE(planner.create(in, true)) << prompter.lastText();
    std::map<int, std::string> dates;
    for (const auto& l : planner.aryDYREC()) dates[l.WCD] = l.SDTE.iso();
    // Each inactivated group takes the day after the group before it, but none waits 28 days. The
    // second live group waits 28 days from the first live one: 2021-01-04 + 28 = 2021-02-01.
    EXPECT_EQ(dates,
              (std::map<int, std::string>{
                  {kLive1, "2021-01-04"}, {kInact1, "2021-01-05"}, {kInact2, "2021-01-06"}, {kLive2, "2021-02-01"}}));
}

} // namespace
} // namespace rimo::test
