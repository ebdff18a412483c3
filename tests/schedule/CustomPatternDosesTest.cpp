#include "schedule/CustomPatternDoses.h"
#include "tests/schedule/ScheduleFixture.h"

using namespace rimo;
using namespace rimo::schedule;

namespace {

class CustomPatternDosesTest : public test::ScheduleDbTest {};

} // namespace

TEST_F(CustomPatternDosesTest, ListedByOrderVaccineAndDose)
{
    // The seed pattern 2 gives the first doses of 10, 20 and 30 one order number.
    const auto rows = Func_LoadPatternDoses(db(), 2);
    ASSERT_EQ(rows.size(), 15u);
    std::vector<std::string> keys;
    for (size_t i = 0; i < 6; ++i)
        keys.push_back(rows[i].JNOMK + ":" + std::to_string(rows[i].WCD) + "/" + std::to_string(rows[i].RNO));
    EXPECT_EQ(keys, (std::vector<std::string>{"10:10/1", "10:20/1", "10:30/1", "20:10/2", "20:20/2", "20:30/2"}));
    EXPECT_EQ(rows[0].WNAME, "ヒブワクチン");
    EXPECT_EQ(rows[0].WSYURNM, "不活");
    EXPECT_EQ(rows[0].NINIMK, "定期");

    // A voluntary vaccine whose order is not set yet; no pattern chosen lists nothing.
    db().exec("INSERT INTO \"RIMO\".\"M_DYSCH\" (\"DYNO\",\"DYNM\") VALUES (9,'テスト')");
    db().exec("INSERT INTO \"RIMO\".\"M_DYSCM\" (\"DYNO\",\"WCD\",\"WPTN\",\"RNO\",\"JNO\") VALUES (9,100,10,1,0)");
    const auto own = Func_LoadPatternDoses(db(), 9);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].NINIMK, "任意");
    EXPECT_EQ(own[0].JNOMK, "");
    EXPECT_TRUE(Func_LoadPatternDoses(db(), 0).empty());
}
