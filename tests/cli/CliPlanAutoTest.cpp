/*
 * Runs the rimo binary for plan auto and schedule show against one database built once for the
 * suite, and checks its JSON. The tests cover a dry run that stores nothing, a stored schedule
 * with its header and lines, the question before a patient's second schedule, and the refusals and
 * usage errors. SetUpTestSuite adds patient 7 and sets DSPFLG to 1 on vaccine 150, which the
 * refusal case expects to be rejected as a hidden vaccine. The tests share that database, so their
 * order matters: the dry run expects no schedule header stored yet, and the question only comes up
 * after the second test's first schedule.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "db/Database.h"
#include "schedule/ClosedDays.h"
#include "tests/support/TestCluster.h"

using namespace rimo;

namespace {

// Holds the exit status and the combined stdout and stderr of one run.
struct CmdResult {
    int status;
    std::string out;
};

// The shell appends EXIT: and the status after rimo's output. The last marker is split off, the
// number after it becomes the status, and everything before it becomes the output. rfind picks the
// marker written by echo even if rimo printed the same text itself.
CmdResult rimoCmd(const std::string& args)
{
    // The arguments are pasted into a shell command unquoted, so callers must quote anything with
    // spaces or shell characters.
    const std::string cmd = test::binaryDir() + "/rimo " + args + " 2>&1; echo \"EXIT:$?\"";
    std::string out = test::runCommand(cmd);
    const auto pos = out.rfind("EXIT:");
    return {std::stoi(out.substr(pos + 5)), out.substr(0, pos)};
}

class CliPlanAuto : public ::testing::Test {
protected:
    // The DSN lives in a function-local static so that the static helpers and every test of the
    // suite reach the same database.
    static void SetUpTestSuite()
    {
        dsn() = test::TestCluster::instance().createSetupDatabase("cliplan");
        db::Database db(dsn());
        db.exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"BIRTH\")"
                " VALUES (7, '予防 花子', TO_DATE('2020-04-01','YYYY-MM-DD'))");
        db.exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"DSPFLG\" = 1 WHERE \"WCD\" = 150");
    }
    static std::string& dsn()
    {
        static std::string s;
        return s;
    }
    static CmdResult rimo(const std::string& args) { return rimoCmd("--dsn '" + dsn() + "' " + args); }
    // Counts the rows of one table in the RIMO schema. The name is spliced inside the double
    // quotes, so it must match case exactly.
    static int stored(const char* table)
    {
        db::Database db(dsn());
        return db.exec(std::string("SELECT count(*) FROM \"RIMO\".\"") + table + "\"")[0][0].as<int>();
    }
};

} // namespace

TEST_F(CliPlanAuto, DryRunPrintsTheWorkedExampleWithoutStoring)
{
    // --douji lets both vaccines share days, and --dry-run reports the plan without storing it.
    const auto run = rimo("plan auto --patient 7 --start 2020-06-01 --vaccines 10,20 --douji --dry-run --json");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_TRUE(j["ok"]);
    // kno 0 stands for no stored schedule, which stored() confirms below.
    EXPECT_EQ(j["kno"], 0);
    // No closed day from the start on: the plan says it uses every day.
    ASSERT_EQ(j["messages"].size(), 1u);
    EXPECT_EQ(j["messages"][0]["kind"], "information");
    // rfind(text, 0) == 0 is a starts-with check; only the start of the notice is fixed.
    EXPECT_EQ(j["messages"][0]["text"].get<std::string>().rfind(schedule::kNoClosedDaysText, 0), 0u);
    // With --douji, vaccines 10 and 20 get the same four dates. Doses are listed vaccine by
    // vaccine in the order given, then by dose number.
    const char* dates[] = {"2020-06-01", "2020-06-29", "2020-07-27", "2021-04-01"};
    nlohmann::json expected = nlohmann::json::array();
    for (int wcd : {10, 20})
        for (int i = 0; i < 4; ++i)
            expected.push_back({{"WCD", wcd}, {"RNO", i + 1}, {"WPTN", 10}, {"SDTE", dates[i]}});
    EXPECT_EQ(j["doses"], expected);
    // D_VAKZINHSC, where the schedule headers go, is still empty.
    EXPECT_EQ(stored("D_VAKZINHSC"), 0);
}

TEST_F(CliPlanAuto, CreatesShowsAndAsksBeforeASecondSchedule)
{
    // --first-alone keeps each first dose on a day of its own, and --dmax 2 caps the vaccines on
    // one day.
    const auto first = rimo("plan auto --patient 7 --start 2020-06-01 --vaccines 20,10 --douji --first-alone --dmax 2"
                            " --note 'メモ' --json");
    ASSERT_EQ(first.status, 0) << first.out;
    const auto j = nlohmann::json::parse(first.out);
    const int kno = j["kno"];
    EXPECT_GT(kno, 0);
    ASSERT_GE(j["messages"].size(), 2u);
    // The success message is second to last, and the closed-day notice comes last.
    EXPECT_EQ(j["messages"][j["messages"].size() - 2]["text"], "作成しました。");
    EXPECT_EQ(j["messages"].back()["text"].get<std::string>().rfind(schedule::kNoClosedDaysText, 0), 0u);
    EXPECT_EQ(j["doses"][0]["WCD"], 20); // equal windows keep the given order

    const auto show = rimo("schedule show --kno " + std::to_string(kno) + " --json");
    ASSERT_EQ(show.status, 0) << show.out;
    const auto s = nlohmann::json::parse(show.out);
    EXPECT_EQ(s["header"]["ID"], 7);
    EXPECT_EQ(s["header"]["STRDTE"], "2020-06-01");
    EXPECT_EQ(s["header"]["DOUJI"], 1);
    EXPECT_EQ(s["header"]["FDOUJI"], 1);
    EXPECT_EQ(s["header"]["DMAX"], 2);
    EXPECT_EQ(s["header"]["BIKO"], "メモ");
    EXPECT_TRUE(s["header"]["KDTE"].is_null()); // NULL columns stay null
    EXPECT_EQ(s["header"]["KFLG"], 0);
    // Two vaccines of four doses each give 8 lines. Row 0 is Hib's first dose and row 4 is
    // pneumococcal's first dose.
    ASSERT_EQ(s["rows"].size(), 8u);
    EXPECT_EQ(s["rows"][0]["WNAME"], "ヒブワクチン");
    EXPECT_EQ(s["rows"][0]["JFLG"], 0);
    EXPECT_TRUE(s["rows"][0]["JDTE"].is_null());
    // Lines by vaccine and dose; pneumococcal, given first, took the first
    // day and Hib's first dose waited for a day of its own.
    EXPECT_EQ(s["rows"][0]["WCD"], 10);
    // Hib's first dose moved one week, from 2020-06-01 to 2020-06-08.
    EXPECT_EQ(s["rows"][0]["SDTE"], "2020-06-08");
    EXPECT_EQ(s["rows"][4]["WCD"], 20);
    EXPECT_EQ(s["rows"][4]["SDTE"], "2020-06-01");
    EXPECT_TRUE(s["rows"][0]["JDTE"].is_null());

    // The patient has a schedule now: the question is answered No without --yes.
    const auto declined = rimo("plan auto --patient 7 --start 2020-06-01 --vaccines 10 --json");
    // The declined question exits 1 with ok false, and the message records the answer as no.
    EXPECT_EQ(declined.status, 1) << declined.out;
    const auto d = nlohmann::json::parse(declined.out);
    EXPECT_FALSE(d["ok"]);
    ASSERT_EQ(d["messages"].size(), 1u);
    EXPECT_EQ(d["messages"][0]["kind"], "information");
    EXPECT_EQ(d["messages"][0]["answer"], "no");
    const auto accepted = rimo("plan auto --patient 7 --start 2020-06-01 --vaccines 10 --json --yes");
    EXPECT_EQ(accepted.status, 0) << accepted.out;
    // The accepted second schedule takes the next KNO after the first.
    EXPECT_EQ(nlohmann::json::parse(accepted.out)["kno"], kno + 1);

    // An unknown KNO is a refusal with exit 1, not a usage error.
    EXPECT_EQ(rimo("schedule show --kno 999 --json").status, 1);
}

TEST_F(CliPlanAuto, RefusalsAndUsageErrors)
{
    struct Case {
        const char* vaccines;
        std::string text;
    };
    // An unknown code, a code given twice, and the hidden vaccine 150 are each refused with exit
    // 1, kno 0 and a warning as the last message.
    const Case refused[] = {
        {"10,999", "ワクチンコード999は登録されていません。"},
        {"10,20,10", "ワクチンコード10が重複して指定されています。"},
        {"10,150", "ワクチンコード150は非表示のワクチンのため指定できません。"},
    };
    for (const auto& c : refused) {
        const auto run = rimo(std::string("plan auto --patient 7 --start 2020-06-01 --vaccines ") + c.vaccines
                              + " --json");
        EXPECT_EQ(run.status, 1) << run.out;
        const auto j = nlohmann::json::parse(run.out);
        EXPECT_FALSE(j["ok"]);
        EXPECT_EQ(j["kno"], 0);
        EXPECT_EQ(j["messages"].back()["kind"], "warning");
        EXPECT_EQ(j["messages"].back()["text"], c.text);
    }
    // Patient 8 was never added to this database.
    const auto unknown = rimo("plan auto --patient 8 --start 2020-06-01 --vaccines 10 --json");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(nlohmann::json::parse(unknown.out)["messages"][0]["text"], "存在しない患者番号です。");

    // Usage errors, each exiting 2: a month 13, a non-numeric vaccine code, a dmax of 100, a
    // non-numeric patient, and a missing --patient.
    for (const char* args :
         {"--patient 7 --start 2020-13-01 --vaccines 10", "--patient 7 --start 2020-06-01 --vaccines 10,x",
          "--patient 7 --start 2020-06-01 --vaccines 10 --dmax 100", "--patient x --start 2020-06-01 --vaccines 10",
          "--start 2020-06-01 --vaccines 10"})
        EXPECT_EQ(rimo(std::string("plan auto ") + args + " --json").status, 2) << args;
}
