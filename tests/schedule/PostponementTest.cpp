/*
 * Tests Postponement, which loads one patient's schedule and moves a planned date, either alone or
 * by re-planning every later dose. Each test starts from the six-line schedule seeded in SetUp.
 * Refusals, declined questions and failed writes are checked by comparing the whole line table
 * before and after. ScriptedPrompter supplies queued yes/no answers and records every message with
 * its text, title and kind. Proc_Init must succeed for a schedule before confirm is called on it.
 */
#include <gtest/gtest.h>

#include <map>

#include "db/Row.h"
#include "schedule/Postponement.h"
#include "tests/support/DbTest.h"

using namespace rimo;
using schedule::Postponement;

namespace {

// Shorthand for test dates; every literal passed here must parse.
Date d(const char* iso)
{
    return *Date::parse(iso);
}

// A child born 2020-04-01 with schedule 1: Hib and PCV first doses given on
// 2020-06-01, their second doses on 2020-06-29, BCG on 2020-09-01 and Hib
// dose 3 on 2020-10-01.
class PostponementTest : public test::DbTest {
protected:
    // Each test gets its own database, so closed days, deleted masters and triggers made by one
    // test never reach another.
    PostponementTest() : DbTest(DatabasePer::Test, "enki") {}
    void SetUp() override
    {
        DbTest::SetUp();
        db().exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"BIRTH\") VALUES (7,'山田','2020-04-01')");
        db().exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\",\"DOUJI\",\"FDOUJI\",\"DMAX\") VALUES "
                  "(1,7,0,1,0,0)");
        // Only the first doses of 10 and 20 are given (JFLG 1), and only vaccine 10's first dose
        // has a JDTE. Both doses on 2020-06-29 share one day, which the re-plan test relies on.
        db().exec(
            "INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"JDTE\",\"WPTN\") VALUES"
            " (1,10,1,'2020-06-01',1,'2020-06-01',10), (1,20,1,'2020-06-01',1,NULL,10),"
            " (1,10,2,'2020-06-29',0,NULL,10), (1,20,2,'2020-06-29',0,NULL,10),"
            " (1,40,1,'2020-09-01',0,NULL,10), (1,10,3,'2020-10-01',0,NULL,10)");
    }

    // "WCD/RNO" -> planned date, given flag
    std::map<std::string, std::pair<std::string, int>> lines()
    {
        // Keys such as "10/2" map to the planned date and given flag, so one map comparison checks
        // the whole table.
        std::map<std::string, std::pair<std::string, int>> out;
        for (const auto& r : db().exec(
                 "SELECT \"WCD\", \"RNO\", TO_CHAR(\"SDTE\",'YYYY-MM-DD'), \"JFLG\" FROM \"RIMO\".\"D_VAKZINMSC\""))
            out[std::to_string(r[0].as<int>()) + "/" + std::to_string(r[1].as<int>())] = {r[2].as<std::string>(),
                                                                                          r[3].as<int>()};
        return out;
    }
    // Marks a day closed through the shared helper; the postponement avoids closed days.
    void close(const char* iso) { test::closeDay(db(), d(iso)); }
};

} // namespace

TEST_F(PostponementTest, OpeningListsThePlannedDates)
{
    ScriptedPrompter prompter;
    Postponement p(db(), prompter);
    ASSERT_TRUE(p.Proc_Init(1));
    EXPECT_EQ(p.FBirth(), d("2020-04-01"));
    // Each date appears once, in order: four dates, even though 06-01 and 06-29 carry two doses
    // each.
    EXPECT_EQ(p.plannedDates(),
              (std::vector<Date>{d("2020-06-01"), d("2020-06-29"), d("2020-09-01"), d("2020-10-01")}));
    // An unknown schedule fails and leaves no dates from the earlier load.
    EXPECT_FALSE(p.Proc_Init(99));
    EXPECT_TRUE(p.plannedDates().empty());
}

TEST_F(PostponementTest, RefusalsChangeNothing)
{
    struct Case {
        const char* from;
        const char* to;
        bool replan;
        const char* text;
    };
    // Cases: the same date, an earlier date, and moving 06-01, which already has given doses. The
    // last is refused both when re-planning and when moving only that date.
    const Case cases[] = {
        {"2020-06-29", "2020-06-29", true, "変更日付が変更前日付と同じです。"},
        {"2020-06-29", "2020-06-20", true, "変更日付が変更前日付以前です。"},
        {"2020-06-01", "2020-06-08", true, "変更対象日付以降に既に実施済みのデータがあり延期できません。"},
        {"2020-06-01", "2020-06-08", false, "変更対象日付以降に既に実施済みのデータがあり延期できません。"},
    };
    const auto before = lines();
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        Postponement p(db(), prompter);
        ASSERT_TRUE(p.Proc_Init(1));
        EXPECT_FALSE(p.confirm(d(c.from), d(c.to), c.replan)) << c.text;
        EXPECT_EQ(prompter.lastText(), c.text);
        // Every refusal carries the same title and leaves all lines as they were.
        EXPECT_EQ(prompter.records().back().title, "延期処理");
        EXPECT_EQ(lines(), before);
    }
}

TEST_F(PostponementTest, ReplanMovesEveryLaterGroupKeepingSharedDaysShared)
{
    close("2020-07-06"); // the new date itself is closed: no question, the next open day is taken
    ScriptedPrompter prompter;
    Postponement p(db(), prompter);
    ASSERT_TRUE(p.Proc_Init(1));
    // Moving 06-29 to 07-06, a closed day, puts both second doses on the next open day, 07-07.
    // BCG's month age 5 for a birth on 04-01 is 09-01, later than 07-06 + 7 = 07-13, so 09-01
    // holds. Hib dose 3 then falls on 09-01 + 28 = 09-29.
    ASSERT_TRUE(p.confirm(d("2020-06-29"), d("2020-07-06"), true)) << prompter.lastText();
    EXPECT_TRUE(prompter.records().empty()); // re-planning says nothing on success
    const auto after = lines();
    // Given doses keep their date and flag.
    EXPECT_EQ(after.at("10/1"), std::make_pair(std::string("2020-06-01"), 1));
    EXPECT_EQ(after.at("20/1"), std::make_pair(std::string("2020-06-01"), 1));
    // Doses that shared a day still share one: the next open day.
    EXPECT_EQ(after.at("10/2").first, "2020-07-07");
    EXPECT_EQ(after.at("20/2").first, "2020-07-07");
    // BCG not before month age 5 (2020-09-01) and 7 days after the inactivated
    // group (counted from the group's date before its shift off the closed day).
    EXPECT_EQ(after.at("40/1").first, "2020-09-01");
    // Hib dose 3: 28 days after BCG, a live vaccine.
    EXPECT_EQ(after.at("10/3").first, "2020-09-29");
    // The given dose keeps its recorded date too, not only its planned one.
    EXPECT_EQ(
        db()
            .exec(
                "SELECT TO_CHAR(\"JDTE\",'YYYY-MM-DD') FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"WCD\"=10 AND \"RNO\"=1")[0]
                                                                                                                     [0]
            .as<std::string>(),
        "2020-06-01");
}

TEST_F(PostponementTest, MoveOnlyMovesOnlyTheChosenDate)
{
    close("2020-07-04");
    struct Case {
        bool answer;
        const char* expected;
        int messages;
    };
    // Declining the closed-day warning leaves 06-29 and one message. Accepting moves both 06-29
    // doses to 07-04 and adds a second message. In either case later doses stay where they were.
    for (const Case c : {Case{false, "2020-06-29", 1}, Case{true, "2020-07-04", 2}}) {
        ScriptedPrompter prompter{{c.answer}};
        Postponement p(db(), prompter);
        ASSERT_TRUE(p.Proc_Init(1));
        EXPECT_EQ(p.confirm(d("2020-06-29"), d("2020-07-04"), false), c.answer);
        EXPECT_EQ(prompter.records().front().text, "変更日付は接種不可能日ですがよろしいですか？");
        EXPECT_EQ(prompter.records().front().kind, MsgKind::Warning);
        EXPECT_EQ(int(prompter.records().size()), c.messages);
        const auto after = lines();
        EXPECT_EQ(after.at("10/2").first, c.expected);
        EXPECT_EQ(after.at("20/2").first, c.expected);
        EXPECT_EQ(after.at("40/1").first, "2020-09-01");
        EXPECT_EQ(after.at("10/3").first, "2020-10-01");
    }
    ScriptedPrompter prompter;
    Postponement p(db(), prompter);
    ASSERT_TRUE(p.Proc_Init(1));
    // The accepting iteration has already stored 07-04, so that is now a planned date. 07-08 is
    // open, so no question is asked; only the success message appears, under a title different
    // from the refusals'.
    ASSERT_TRUE(p.confirm(d("2020-07-04"), d("2020-07-08"), false));
    EXPECT_EQ(prompter.lastText(), "延期しました。");
    EXPECT_EQ(prompter.records().back().title, "接種スケジュール作成");
}

TEST_F(PostponementTest, AFirstDoseLeavingItsWindowAsksTwiceAndNoChangesNothing)
{
    const auto before = lines();
    // Moving BCG's first dose to 2021-04-01 asks first whether to force the old pattern, then
    // whether to go ahead outside the allowed range.
    const std::string first =
        "ＢＣＧの初回接種日が延期となり接種回数などが変更となります。強制的に変更前の接種パターンで設定しますか？";
    const std::string outside = "ＢＣＧの初回接種日が接種可能範囲外です。このまま作成してよろしいですか？";
    {
        ScriptedPrompter prompter{{false}};
        Postponement p(db(), prompter);
        ASSERT_TRUE(p.Proc_Init(1));
        EXPECT_FALSE(p.confirm(d("2020-09-01"), d("2021-04-01"), true));
        EXPECT_EQ(prompter.lastText(), first);
    }
    {
        ScriptedPrompter prompter{{true, false}};
        Postponement p(db(), prompter);
        ASSERT_TRUE(p.Proc_Init(1));
        EXPECT_FALSE(p.confirm(d("2020-09-01"), d("2021-04-01"), true));
        EXPECT_EQ(prompter.lastText(), outside);
        EXPECT_EQ(prompter.records().back().title, "接種スケジュール独自予定作成");
    }
    // Declining at either question writes nothing.
    EXPECT_EQ(lines(), before);
    ScriptedPrompter yes{{true, true}};
    Postponement p(db(), yes);
    ASSERT_TRUE(p.Proc_Init(1));
    EXPECT_TRUE(p.confirm(d("2020-09-01"), d("2021-04-01"), true));
    EXPECT_EQ(lines().at("40/1").first, "2021-04-01");
    // With two yes answers BCG moves and Hib dose 3 follows 28 days later: 2021-04-01 + 28 =
    // 2021-04-29.
    EXPECT_EQ(lines().at("10/3").first, "2021-04-29");
}

TEST_F(PostponementTest, ScheduleThatNoLongerMatchesItsMastersIsRefused)
{
    // Deleting the master line for Hib dose 2 makes the stored schedule disagree with the masters,
    // so the re-plan is refused before anything is written.
    db().exec("DELETE FROM \"RIMO\".\"M_VAKZINSC\" WHERE \"WCD\" = 10 AND \"WPTN\" = 10 AND \"RNO\" = 2");
    const auto before = lines();
    ScriptedPrompter prompter;
    Postponement p(db(), prompter);
    ASSERT_TRUE(p.Proc_Init(1));
    EXPECT_FALSE(p.confirm(d("2020-06-29"), d("2020-07-06"), true));
    EXPECT_EQ(prompter.lastText(),
              "接種対象ワクチンの接種スケジュールが作成時と違っています。延期処理を実行できません。");
    EXPECT_EQ(lines(), before);
}

TEST_F(PostponementTest, AFailingWriteLeavesTheScheduleAsItWas)
{
    const auto before = lines();
    // This trigger raises only when Hib dose 3 is inserted, so the re-plan fails part way through
    // its writes.
    db().exec("CREATE FUNCTION \"RIMO\".fail_ins() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN"
              " IF NEW.\"WCD\" = 10 AND NEW.\"RNO\" = 3 THEN RAISE EXCEPTION 'x'; END IF; RETURN NEW; END$$");
    db().exec("CREATE TRIGGER fail_ins BEFORE INSERT ON \"RIMO\".\"D_VAKZINMSC\" FOR EACH ROW EXECUTE FUNCTION "
              "\"RIMO\".fail_ins()");
    ScriptedPrompter prompter;
    Postponement p(db(), prompter);
    ASSERT_TRUE(p.Proc_Init(1));
    EXPECT_FALSE(p.confirm(d("2020-06-29"), d("2020-07-06"), true));
    EXPECT_EQ(prompter.lastText(), "作成に失敗しました。");
    EXPECT_EQ(prompter.records().back().kind, MsgKind::Error);
    // The lines match the earlier state, so the writes made before the failure were not kept.
    EXPECT_EQ(lines(), before);
}
