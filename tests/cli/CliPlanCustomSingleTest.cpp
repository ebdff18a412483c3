/*
 * Checks plan custom and plan single through the rimo binary on one database made for the suite
 * with patient 7. It covers a custom-pattern dry run and a stored schedule, the refusals of a bad
 * pattern or an unconfirmed second schedule, and single-vaccine dates fitted around the stored
 * schedule. The steps sit in one test because plan single reads schedule 1, which plan custom
 * stores first. lines() counts D_VAKZINMSC rows to show that dry runs and plan single leave the
 * stored lines unchanged.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "db/Database.h"
#include "schedule/ClosedDays.h"
#include "tests/support/TestCluster.h"

using namespace rimo;

namespace {

struct CmdResult {
    int status;
    std::string out;
};

class CliPlanCustomSingle : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dsn() = test::TestCluster::instance().createSetupDatabase("cliplan2");
        db::Database db(dsn());
        db.exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"BIRTH\")"
                " VALUES (7, '予防 花子', TO_DATE('2020-04-01','YYYY-MM-DD'))");
    }
    static std::string& dsn()
    {
        static std::string s;
        return s;
    }
    // Captures output and exit status through the EXIT: marker that the shell appends after rimo's
    // combined output. The last marker wins.
    static CmdResult rimo(const std::string& args)
    {
        const std::string cmd = test::binaryDir() + "/rimo --dsn '" + dsn() + "' " + args + " 2>&1; echo \"EXIT:$?\"";
        const std::string out = test::runCommand(cmd);
        const auto pos = out.rfind("EXIT:");
        return {std::stoi(out.substr(pos + 5)), out.substr(0, pos)};
    }
    static int lines()
    {
        db::Database db(dsn());
        return db.exec("SELECT count(*) FROM \"RIMO\".\"D_VAKZINMSC\"")[0][0].as<int>();
    }
    // Collects each dose's SDTE in the order the command lists the doses.
    static std::vector<std::string> dates(const nlohmann::json& j)
    {
        std::vector<std::string> out;
        for (const auto& d : j["doses"]) out.push_back(d["SDTE"]);
        return out;
    }
};

} // namespace

// Runs in order: the custom schedule is the one the single-vaccine dates go around.
TEST_F(CliPlanCustomSingle, CustomPatternThenOneVaccineAroundIt)
{
    // Pattern 2 gives 15 doses. Its first visit, Hib's first dose, is 2020-07-01 although the
    // start is 2020-06-01, and its last is a WCD 60 dose on 2021-05-06.
    const auto dry = rimo("plan custom --patient 7 --start 2020-06-01 --pattern 2 --dry-run --json");
    ASSERT_EQ(dry.status, 0) << dry.out;
    auto j = nlohmann::json::parse(dry.out);
    EXPECT_EQ(j["kno"], 0);
    ASSERT_EQ(j["doses"].size(), 15u);
    EXPECT_EQ(j["doses"][0], (nlohmann::json{{"WCD", 10}, {"RNO", 1}, {"WPTN", 10}, {"SDTE", "2020-07-01"}}));
    EXPECT_EQ(j["doses"][14]["WCD"], 60);
    EXPECT_EQ(j["doses"][14]["SDTE"], "2021-05-06");
    EXPECT_EQ(lines(), 0);

    const auto made = rimo("plan custom --patient 7 --start 2020-06-01 --pattern 2 --note メモ --json");
    ASSERT_EQ(made.status, 0) << made.out;
    j = nlohmann::json::parse(made.out);
    // The first stored schedule in this database gets KNO 1.
    EXPECT_EQ(j["kno"], 1);
    // No closed day from the start on: only the notice that every day was used.
    ASSERT_EQ(j["messages"].size(), 1u);
    EXPECT_EQ(j["messages"][0]["text"].get<std::string>().rfind(schedule::kNoClosedDaysText, 0), 0u);
    EXPECT_EQ(lines(), 15);

    // Each run exits 1 with its text as the last message. Patterns 0 and 77 are refused even with
    // --yes. Pattern 2 without --yes is stopped by the question, because patient 7 now has
    // schedule 1.
    for (const auto& [args, text] : std::vector<std::pair<std::string, std::string>>{
             {"--pattern 0 --yes", "独自予定パターンを選択してください。"},
             {"--pattern 77 --yes", "独自予定パターン77に接種予定が登録されていません。"},
             {"--pattern 2", "この患者は過去にスケジュール作成されています。作成してよろしいですか？"}}) {
        const auto r = rimo("plan custom --patient 7 --start 2020-06-01 --json " + args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_EQ(nlohmann::json::parse(r.out)["messages"].back()["text"], text);
    }

    // Rotavirus around schedule 1, whose first visit is 2020-07-01 with three
    // inactivated doses; nothing is ever stored.
    struct Case {
        std::string options;
        std::vector<std::string> expected;
    };
    // Without --douji, rotavirus avoids the 2020-07-01 visit and starts a week later. --douji lets
    // it share that day. --dmax 3 is already reached by the three inactivated doses, and
    // --first-alone keeps a first dose off a shared day; both push it back to 2020-07-08. The
    // second dose always follows 28 days after the first.
    const Case cases[] = {
        {"", {"2020-07-08", "2020-08-05"}},
        {"--douji", {"2020-07-01", "2020-07-29"}},
        {"--douji --dmax 3", {"2020-07-08", "2020-08-05"}},
        {"--douji --first-alone", {"2020-07-08", "2020-08-05"}},
    };
    for (const auto& c : cases) {
        const auto r = rimo("plan single --patient 7 --kno 1 --vaccine 100 --start 2020-07-01 --json " + c.options);
        ASSERT_EQ(r.status, 0) << c.options << r.out;
        j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["kno"], 0);
        EXPECT_EQ(dates(j), c.expected) << c.options;
        EXPECT_EQ(j["doses"][1], (nlohmann::json{{"WCD", 100}, {"RNO", 2}, {"WPTN", 10}, {"SDTE", c.expected[1]}}));
    }
    // Still 15 lines: plan single only reports dates.
    EXPECT_EQ(lines(), 15);

    // Hib's own dates are changed around the others (mode 2) from a later start.
    const auto change = rimo("plan single --patient 7 --kno 1 --vaccine 10 --mode 2 --start 2020-07-02 --json");
    ASSERT_EQ(change.status, 0) << change.out;
    EXPECT_EQ(nlohmann::json::parse(change.out)["doses"].size(), 4u);

    // Without --mode 2, vaccine 10 is refused because schedule 1 already holds it.
    const auto taken = rimo("plan single --patient 7 --kno 1 --vaccine 10 --start 2020-07-01 --json");
    EXPECT_EQ(taken.status, 1);
    EXPECT_EQ(nlohmann::json::parse(taken.out)["messages"][0]["text"],
              "ワクチンコード10は追加できるワクチンにありません。");
    // A start of 2020-03-01 lies before patient 7's birth date of 2020-04-01.
    const auto early = rimo("plan single --patient 7 --vaccine 100 --start 2020-03-01 --json");
    EXPECT_EQ(early.status, 1);
    EXPECT_EQ(nlohmann::json::parse(early.out)["messages"][0]["text"], "接種日が生年月日未満です。");
    const auto text = rimo("plan single --patient 7 --vaccine 100 --start 2020-06-01");
    EXPECT_EQ(text.status, 0);
    // The text form lists each dose as date, vaccine name, dose number and pattern. From
    // 2020-06-01 the second dose falls 28 days later.
    EXPECT_NE(text.out.find("2020-06-29  ロタウイルス 2回目（パターン10）"), std::string::npos) << text.out;

    // Usage errors, each exiting 2: mode 2 with no --kno, an unknown mode 3, no --vaccine, and 30
    // February.
    for (const char* args : {"--patient 7 --vaccine 10 --mode 2 --start 2020-07-01",
                             "--patient 7 --vaccine 10 --mode 3 --start 2020-07-01", "--patient 7 --start 2020-07-01",
                             "--patient 7 --vaccine 10 --start 2020-02-30"})
        EXPECT_EQ(rimo(std::string("plan single ") + args).status, 2) << args;
}
