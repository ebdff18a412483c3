#include <gtest/gtest.h>

#include <map>

#include "db/Row.h"
#include "schedule/CustomPatternPlan.h"
#include "tests/support/DbTest.h"

using namespace rimo;
using schedule::CustomPatternPlanner;
using schedule::CustomPlanInput;

namespace {

Date d(const char* iso)
{
    return *Date::parse(iso);
}

class CustomPatternPlanTest : public test::DbTest {
protected:
    CustomPatternPlanTest() : DbTest(DatabasePer::Test, "dokuji") {}
    void SetUp() override
    {
        DbTest::SetUp();
        db().exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"BIRTH\") VALUES (7,'山田','2020-04-01'), "
                  "(8,'生年月日なし',NULL)");
    }
    std::map<std::string, std::string> planned(const CustomPatternPlanner& p)
    {
        std::map<std::string, std::string> out;
        for (const auto& l : p.aryDYREC()) out[std::to_string(l.WCD) + "/" + std::to_string(l.RNO)] = l.SDTE.iso();
        return out;
    }
    FixedClock clock{{d("2020-05-20"), 9 * 3600}};
};

} // namespace

TEST_F(CustomPatternPlanTest, SeedPatternTwoFromTheFirstVisit)
{
    ScriptedPrompter prompter;
    CustomPatternPlanner planner(db(), prompter, clock);
    CustomPlanInput in{7, d("2020-06-01"), 2, "独自"};
    ASSERT_TRUE(planner.create(in)) << prompter.lastText();
    EXPECT_TRUE(prompter.records().empty());
    const auto p = planned(planner);
    const std::map<std::string, std::string> expected = {
        // The first doses wait for the four-component vaccine's start age (3 months).
        {"10/1", "2020-07-01"},
        {"20/1", "2020-07-01"},
        {"30/1", "2020-07-01"},
        // Four weeks after dose 1, longer than the 7-day wait of the inactivated kind.
        {"10/2", "2020-07-29"},
        {"20/2", "2020-07-29"},
        {"30/2", "2020-07-29"},
        {"10/3", "2020-08-26"},
        {"20/3", "2020-08-26"},
        {"30/3", "2020-08-26"},
        // BCG: 7 days after the inactivated group.
        {"40/1", "2020-09-02"},
        // Hib and PCV dose 4 not before month age 12.
        {"10/4", "2021-04-01"},
        {"20/4", "2021-04-01"},
        {"30/4", "2021-04-01"},
        {"50/1", "2021-04-08"},
        // 28 days after MR, a live vaccine.
        {"60/1", "2021-05-06"},
    };
    EXPECT_EQ(p, expected);
    ASSERT_EQ(planner.FKNO(), 1);
    const auto h = db().exec(
        "SELECT TO_CHAR(\"STRDTE\",'YYYY-MM-DD'), TO_CHAR(\"SCDTE\",'YYYY-MM-DD'), \"BIKO\", \"DOUJI\""
        " FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = 1");
    EXPECT_EQ(h[0][0].as<std::string>(), "2020-06-01"); // the date typed, not the moved first date
    EXPECT_EQ(h[0][1].as<std::string>(), "2020-05-20");
    EXPECT_EQ(h[0][2].as<std::string>(), "独自");
    EXPECT_EQ(h[0][3].as<int>(), 0);
    EXPECT_EQ(db().exec("SELECT count(*) FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = 1")[0][0].as<int>(), 15);

    // A second schedule for the same patient asks first.
    ScriptedPrompter again{{true}};
    CustomPatternPlanner second(db(), again, clock);
    ASSERT_TRUE(second.create(in));
    EXPECT_EQ(again.records().front().text, "この患者は過去にスケジュール作成されています。作成してよろしいですか？");
    EXPECT_EQ(second.FKNO(), 2);
}

TEST_F(CustomPatternPlanTest, ClosedDaysShiftDatesButNotTheRules)
{
    // 2020-07-01 closed: the first group is given on 2 July, but the intervals
    // still count from 1 July.
    db().exec("INSERT INTO \"RIMO\".\"M_CALNNO\" VALUES ('2020-07-01')");
    ScriptedPrompter prompter;
    CustomPatternPlanner planner(db(), prompter, clock);
    ASSERT_TRUE(planner.create({7, d("2020-06-01"), 2, ""}, true));
    const auto p = planned(planner);
    EXPECT_EQ(p.at("10/1"), "2020-07-02");
    EXPECT_EQ(p.at("10/2"), "2020-07-29");
    EXPECT_EQ(planner.FKNO(), 0); // dry run
    EXPECT_EQ(db().exec("SELECT count(*) FROM \"RIMO\".\"D_VAKZINHSC\"")[0][0].as<int>(), 0);
}

TEST_F(CustomPatternPlanTest, RefusalsAndQuestions)
{
    using Focus = CustomPatternPlanner::Focus;
    struct Case {
        CustomPlanInput in;
        const char* text;
        Focus focus;
    };
    const Case cases[] = {
        {{0, d("2020-06-01"), 2, ""}, "患者が指定されていません。", Focus::Patient},
        {{9, d("2020-06-01"), 2, ""}, "存在しない患者番号です。", Focus::Patient},
        {{7, d("2020-03-31"), 2, ""}, "接種日が生年月日未満です。", Focus::StartDate},
        {{7, d("2020-06-01"), 0, ""}, "独自予定パターンを選択してください。", Focus::Pattern},
        {{8, d("2020-06-01"), 2, ""}, "患者の生年月日が登録されていません。", Focus::Patient},
        {{7, d("2020-06-01"), 2, std::string(129, 'x')}, "備考は128文字以内で入力してください。", Focus::Note},
        {{7, d("2020-06-01"), 2, "電話済\x1b[2J"}, "備考に制御文字が含まれています。", Focus::Note},
        {{7, d("2020-06-01"), 2, "一行目\n二行目"}, "備考に制御文字が含まれています。", Focus::Note},
    };
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        CustomPatternPlanner planner(db(), prompter, clock);
        EXPECT_FALSE(planner.create(c.in)) << c.text;
        EXPECT_EQ(prompter.lastText(), c.text);
        EXPECT_EQ(prompter.records().back().title, "接種スケジュール独自予定作成");
        EXPECT_EQ(planner.focus(), c.focus) << c.text; // the screen focuses this entry
    }
    // A first dose outside its window: the question; No stores nothing.
    const std::string question = "ヒブワクチンの初回接種日が接種可能範囲外です。このまま作成してよろしいですか？";
    ScriptedPrompter no{{false}};
    CustomPatternPlanner late(db(), no, clock);
    EXPECT_FALSE(late.create({7, d("2021-03-01"), 2, ""}));
    EXPECT_EQ(no.lastText(), question);
    EXPECT_EQ(no.records().back().kind, MsgKind::Warning);
    ScriptedPrompter yes{{}, true};
    CustomPatternPlanner lateYes(db(), yes, clock);
    EXPECT_TRUE(lateYes.create({7, d("2021-03-01"), 2, ""}));
    EXPECT_EQ(yes.records().front().text, question);

    // A pattern without rows: nothing stored, nothing said.
    db().exec("INSERT INTO \"RIMO\".\"M_DYSCH\" VALUES (9,'空')");
    ScriptedPrompter quiet{{true}};
    CustomPatternPlanner empty(db(), quiet, clock);
    EXPECT_FALSE(empty.create({7, d("2020-06-01"), 9, ""}));
    EXPECT_EQ(quiet.records().size(), 1u); // only the existing-schedule question
}
