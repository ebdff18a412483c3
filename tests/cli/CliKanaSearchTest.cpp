// rimo patient search finds a patient by the reading however it is typed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "db/Database.h"
#include "tests/support/RimoCli.h"

namespace rimo {
namespace {

// Each spelling of the reading, whether hiragana, full-width katakana or half-width katakana, must
// find patients 1 and 2 and nothing else, in that order.
TEST(CliKanaSearch, HiraganaKatakanaAndHalfWidthFindTheSamePatients)
{
    const std::string dsn = test::shellQuoted(test::TestCluster::instance().createSetupDatabase("clikana"));
    // The three readings are stored in hiragana, half-width katakana and full-width katakana.
    // Patient 3's ヤマモト shares only the first two kana with the others.
    ASSERT_EQ(
        test::rimoCmd("--dsn " + dsn + " patient add --id 1 --name 山田花子 --kana やまだはなこ --birth 2020-01-01")
            .status,
        0);
    ASSERT_EQ(
        test::rimoCmd("--dsn " + dsn + " patient add --id 2 --name 山田太郎 --kana ﾔﾏﾀﾞﾀﾛｳ --birth 2020-01-01").status,
        0);
    ASSERT_EQ(
        test::rimoCmd("--dsn " + dsn + " patient add --id 3 --name 山本 --kana ヤマモト --birth 2020-01-01").status, 0);
    // The loop fails if any of the three spellings finds patient 3 or misses 1 or 2.
    for (const char* kana : {"やまだ", "ヤマダ", "ﾔﾏﾀﾞ"}) {
        const auto run = test::rimoCmd("--dsn " + dsn + " --json patient search --kana " + kana);
        ASSERT_EQ(run.status, 0) << run.out;
        const auto j = nlohmann::json::parse(run.out);
        std::vector<int> ids;
        for (const auto& r : j["rows"]) ids.push_back(r["ID"].get<int>());
        EXPECT_EQ(ids, (std::vector<int>{1, 2})) << kana;
    }
}

} // namespace
} // namespace rimo
