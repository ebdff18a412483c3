// What the automatic creation refuses, and what it asks.
#include <gtest/gtest.h>

#include "tests/schedule/ScheduleFixture.h"

using namespace rimo;
using namespace rimo::schedule;
using test::day;

namespace {

class AutoScheduleChecks : public test::ScheduleDbTest {
protected:
    int schedules() { return db().exec("SELECT count(*) FROM \"RIMO\".\"D_VAKZINHSC\"")[0][0].as<int>(); }
    int lines() { return db().exec("SELECT count(*) FROM \"RIMO\".\"D_VAKZINMSC\"")[0][0].as<int>(); }
};

} // namespace

TEST_F(AutoScheduleChecks, RefusedInputsShowTheirWarning)
{
    test::addPatient(db(), 1, day("2020-04-01"));
    test::addPatient(db(), 2, day("2010-01-01"));
    test::addPatient(db(), 3, Date{}); // no birth date
    struct Case {
        int patient;
        const char* start;
        std::vector<int> vaccines;
        std::string text;
        AutoSchedule::Focus focus;
    };
    using F = AutoSchedule::Focus;
    const Case cases[] = {
        {0, "2020-06-01", {10}, "患者が指定されていません。", F::PatientId},
        {99, "2020-06-01", {10}, "存在しない患者番号です。", F::PatientId},
        {1, "2020-03-31", {10}, "接種日が生年月日未満です。", F::StartDate},
        {1, "2020-06-01", {}, "作成対象ワクチンが指定されていません。", F::None},
        // Month age 125: influenza still has a window, Hib has none left.
        {2, "2020-06-01", {120, 10}, "ヒブワクチンの接種開始日が接種可能範囲外です。", F::None},
        // No birth date: the first target in input order is out of range.
        {3, "2020-06-01", {40, 10}, "ＢＣＧの接種開始日が接種可能範囲外です。", F::None},
    };
    for (const auto& c : cases) {
        prompter.clear();
        AutoSchedule sc(db(), prompter, clock, input(c.patient, c.start, c.vaccines));
        EXPECT_FALSE(sc.Func_BefCheck()) << c.text;
        ASSERT_EQ(prompter.records().size(), 1u) << c.text;
        EXPECT_EQ(prompter.records()[0].kind, MsgKind::Warning);
        EXPECT_EQ(prompter.records()[0].title, "接種スケジュール作成");
        EXPECT_EQ(prompter.records()[0].text, c.text);
        EXPECT_EQ(sc.focus(), c.focus) << c.text;
    }
    EXPECT_EQ(schedules(), 0);
}

// The note is one line on the screen: any control character in it is
// refused with the focus on the note, and nothing is stored.
TEST_F(AutoScheduleChecks, ANoteWithAControlCharacterIsRefused)
{
    test::addPatient(db(), 1, day("2020-04-01"));
    struct Case {
        std::string note;
        bool refused;
    };
    const Case cases[] = {
        {"電話済\x1b[2J", true}, {"一行目\r\n二行目", true},
        {"タブ\tあり", true},    {"\xC2\x85", true}, // U+0085, the C1 next line
        {"あいう　ヴ", false}, // bytes 80 to 9F inside Japanese letters are no C1
    };
    for (const auto& c : cases) {
        prompter.clear();
        auto in = input(1, "2020-06-01", {10});
        in.note = c.note;
        AutoSchedule sc(db(), prompter, clock, in);
        EXPECT_EQ(sc.Func_BefCheck(), !c.refused) << c.note;
        if (!c.refused) continue;
        ASSERT_EQ(prompter.records().size(), 1u);
        EXPECT_EQ(prompter.records()[0].kind, MsgKind::Warning);
        EXPECT_EQ(prompter.records()[0].text, "備考に制御文字が含まれています。");
        EXPECT_EQ(sc.focus(), AutoSchedule::Focus::Note);
    }
    EXPECT_EQ(schedules(), 0);
}

TEST_F(AutoScheduleChecks, AnEarlierScheduleAsksFirst)
{
    test::addPatient(db(), 1, day("2020-04-01"));
    ASSERT_EQ(create(input(1, "2020-06-01", {10})).kno, 1);

    prompter.clear();
    prompter.queueAnswer(false);
    const auto declined = create(input(1, "2020-06-01", {10}));
    EXPECT_FALSE(declined.checked);
    ASSERT_EQ(prompter.records().size(), 1u); // No: no further message
    const auto& q = prompter.records()[0];
    EXPECT_EQ(q.kind, MsgKind::Information);
    EXPECT_EQ(q.title, "接種スケジュール作成");
    EXPECT_EQ(q.text, "この患者は過去にスケジュール作成されています。作成してよろしいですか？");
    EXPECT_EQ(q.answer, false);
    EXPECT_EQ(schedules(), 1);

    prompter.queueAnswer(true);
    EXPECT_EQ(create(input(1, "2020-06-01", {10})).kno, 2);
    EXPECT_EQ(schedules(), 2);
}

TEST_F(AutoScheduleChecks, NewNumberFollowsTheHighestStored)
{
    test::addPatient(db(), 1, day("2020-04-01"));
    test::addPatient(db(), 2, day("2020-04-01"));
    for (int kno : {1, 2, 5})
        db().exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\") VALUES (:KNO, 2, 0)",
                  db::Params().set("KNO", kno));
    EXPECT_EQ(create(input(1, "2020-06-01", {10, 20})).kno, 6);
    EXPECT_EQ(lines(), 8);
}

// A first dose delayed beyond its vaccine's last window stops the creation.
TEST_F(AutoScheduleChecks, NoPatternForTheDelayedFirstDoseStoresNothing)
{
    test::addPatient(db(), 1, day("2020-01-10"));
    // Month age 11 on 2021-01-09; one dose a day puts BCG a week later, at 12.
    const auto r = create(input(1, "2021-01-09", {20, 40}, false));
    EXPECT_TRUE(r.checked);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(prompter.records().size(), 1u);
    EXPECT_EQ(prompter.records()[0].kind, MsgKind::Information);
    EXPECT_EQ(prompter.records()[0].title, "接種スケジュール作成");
    EXPECT_EQ(prompter.records()[0].text, "ＢＣＧは該当する月齢の接種パターンがないため作成できません。");
    EXPECT_EQ(schedules(), 0);
    EXPECT_EQ(lines(), 0);
}

// Masters that the screens should never allow: each case gets a database of
// its own, changed by one statement.
TEST(AutoScheduleMasters, FaultyMastersAreRefusedWithoutLoopingOrStoring)
{
    struct Case {
        const char* name;
        const char* change;
        const char* birth;
        const char* start;
        std::vector<int> vaccines;
        int dmax;
        std::string text;
        bool checked; // the refusal comes during planning
    };
    const Case cases[] = {
        {"no doses",
         "UPDATE \"RIMO\".\"M_VAKZINPTN\" SET \"KAISU\" = 0 WHERE \"WCD\" = 10 AND \"WPTN\" = 10",
         "2020-04-01",
         "2020-06-01",
         {20, 10},
         0,
         "ヒブワクチンの接種パターン（10）の回数が1未満のため作成できません。",
         false},
        {"no doses in the switched pattern",
         "UPDATE \"RIMO\".\"M_VAKZINPTN\" SET \"KAISU\" = 0 WHERE \"WCD\" = 20 AND \"WPTN\" = 20",
         "2020-01-10",
         "2020-08-09",
         {10, 20},
         1,
         "小児用肺炎球菌（１３価）の接種パターン（20）の回数が1未満のため作成できません。",
         true},
        {"dose rule missing",
         "DELETE FROM \"RIMO\".\"M_VAKZINSC\" WHERE \"WCD\" = 20 AND \"WPTN\" = 10 AND \"RNO\" = 3",
         "2020-04-01",
         "2020-06-01",
         {10, 20},
         0,
         "小児用肺炎球菌（１３価）のワクチンスケジュール未登録です。",
         false},
        {"vaccine missing",
         "INSERT INTO \"RIMO\".\"M_VAKZINPTN\" VALUES (999, 10, 0, 100, 1)",
         "2020-04-01",
         "2020-06-01",
         {10, 999},
         0,
         "ワクチン999のワクチン種別未登録です。",
         false},
        // The fourth Hib dose 200 years after the third.
        {"interval beyond reach",
         "UPDATE \"RIMO\".\"M_VAKZINSC\" SET \"KPTN\" = 3, \"KANKAKU\" = 200 WHERE \"WCD\" = 10 AND \"WPTN\" = 10"
         " AND \"RNO\" = 3",
         "2020-04-01",
         "2020-06-01",
         {20, 10},
         0,
         "ヒブワクチンの接種日が接種開始日から40000日以内に決まらないため作成できません。",
         true},
        // A window that opens at 1400 months (about 116 years).
        {"window beyond reach",
         "INSERT INTO \"RIMO\".\"M_VAKZINPTN\" VALUES (60, 30, 1400, 1500, 1)",
         "2018-01-01",
         "2020-06-01",
         {60},
         0,
         "水痘の接種日が接種開始日から40000日以内に決まらないため作成できません。",
         true},
    };
    for (const auto& c : cases) {
        db::Database db(test::TestCluster::instance().createSetupDatabase("faulty"));
        db.exec(c.change);
        test::addPatient(db, 1, day(c.birth));
        ScriptedPrompter prompter;
        FixedClock clock(DateTime{day("2020-05-20"), 0});
        AutoScInput in;
        in.patientId = 1;
        in.startDate = day(c.start);
        in.vaccines = test::targets(db, c.vaccines);
        in.douji = true;
        in.dmax = c.dmax;
        const auto before = db.statementCount();
        const auto r = Func_CreateAuto(db, prompter, clock, in, false);
        EXPECT_EQ(r.checked, c.checked) << c.name;
        EXPECT_FALSE(r.ok) << c.name;
        ASSERT_EQ(prompter.records().size(), 1u) << c.name << ": " << prompter.lastText();
        EXPECT_EQ(prompter.records()[0].title, "接種スケジュール作成");
        EXPECT_EQ(prompter.records()[0].text, c.text) << c.name;
        EXPECT_LT(db.statementCount() - before, 30) << c.name; // no statement per day, even over 40000 days
        EXPECT_EQ(db.exec("SELECT count(*) FROM \"RIMO\".\"D_VAKZINHSC\"")[0][0].as<int>(), 0) << c.name;
    }
}
