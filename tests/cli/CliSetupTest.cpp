#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/RimoCli.h"

using namespace rimo;
using test::rimoCmd;

namespace {

std::string quoted(const std::string& s)
{
    return test::shellQuoted(s);
}

} // namespace

TEST(CliSetup, CreatesEverythingThenReportsNothingToDo)
{
    const std::string dsn = test::TestCluster::instance().createDatabase("cli");
    auto first = rimoCmd("--dsn " + quoted(dsn) + " setup --json");
    ASSERT_EQ(first.status, 0) << first.out;
    auto j = nlohmann::json::parse(first.out);
    EXPECT_TRUE(j["ok"]);
    EXPECT_GT(j["rows_written"].get<int>(), 100);
    EXPECT_EQ(j["messages"][0]["text"], "実行します。よろしいですか？");
    EXPECT_EQ(j["messages"][0]["answer"], "yes");
    EXPECT_EQ(j["messages"].back()["text"], "正常に終了しました。");
    EXPECT_EQ(j["progress"].back(), "正常終了");

    auto second = rimoCmd("setup --dsn " + quoted(dsn) + " --json");
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(nlohmann::json::parse(second.out)["rows_written"], 0);
}

TEST(CliSetup, ExitStatusesFollowTheContract)
{
    const auto unreachable = rimoCmd("--dsn 'host=/nonexistent port=1 dbname=x' setup --json");
    EXPECT_EQ(unreachable.status, 1);
    const auto j = nlohmann::json::parse(unreachable.out);
    EXPECT_FALSE(j["ok"]);
    EXPECT_EQ(j["messages"].back()["kind"], "warning");
    EXPECT_EQ(j["messages"].back()["text"], "データベースに接続できません。\nデータソースを確認してください。");

    EXPECT_EQ(rimoCmd("no-such-command").status, 2);
    EXPECT_EQ(rimoCmd("setup --no-such-option").status, 2);
    // Dates outside 1900 to 2099 are usage errors before anything connects.
    for (const char* args : {"plan auto --patient 1 --start 2100-01-01 --vaccines 10",
                             "plan custom --patient 1 --start 1899-12-31 --pattern 1",
                             "postpone --kno 1 --from 2020-01-01 --to 2100-01-01", "day --date 1899-12-31",
                             "holidays --from 1899-01-01 --to 1900-01-01"})
        EXPECT_EQ(rimoCmd(std::string("--dsn 'host=/nonexistent dbname=x' ") + args).status, 2) << args;
}
