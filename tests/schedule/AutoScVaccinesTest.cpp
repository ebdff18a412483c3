/*
 * Loads the vaccines offered for automatic scheduling and checks the list: those set to DSPFLG 1
 * drop out, the rest come in code order, and a kind code with no master row leaves the kind name
 * empty instead of dropping the vaccine.
 */
#include <vector>

#include <gtest/gtest.h>

#include "schedule/AutoScVaccines.h"
#include "tests/schedule/ScheduleFixture.h"

using namespace rimo;

class AutoScVaccines : public test::ScheduleDbTest {};

TEST_F(AutoScVaccines, ShownVaccinesInCodeOrderWithTheirKind)
{
    db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"DSPFLG\" = 1 WHERE \"WCD\" IN (20, 150)");
    db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"WSYU\" = 99 WHERE \"WCD\" = 40"); // a kind that is missing
    const auto list = schedule::loadAutoScVaccines(db());
    db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"WSYU\" = 10 WHERE \"WCD\" = 40");
    std::vector<int> codes;
    for (const auto& v : list) codes.push_back(v.WCD);
    EXPECT_EQ(codes, std::vector<int>({10, 30, 40, 50, 60, 100, 110, 120, 130, 140}));
    EXPECT_EQ(list[0].WNAME, "ヒブワクチン");
    EXPECT_EQ(list[0].WSYURNM, "不活");
    EXPECT_EQ(list[0].NINI, 0);
    EXPECT_EQ(list[2].WSYURNM, "");
    EXPECT_EQ(list[5].NINI, 1);
}
