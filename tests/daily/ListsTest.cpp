/*
 * Tests the schedule overview list, the day list, the dose key and schedule deletion. The suite
 * fills one database once, in SetUpTestSuite, and keeps its connection string in a static member.
 * Each read-only test opens its own connection to that database. The deletion test makes a
 * database of its own, so the shared rows never change.
 */
#include <gtest/gtest.h>

#include "core/DoseKey.h"
#include "daily/DayList.h"
#include "daily/ScheduleList.h"
#include "tests/support/TestCluster.h"

using namespace rimo;

namespace {

// Dereferences the parsed optional directly, so callers pass only valid ISO literals.
Date d(const char* iso)
{
    return *Date::parse(iso);
}

// Two patients; schedule 1 (open) and 2 (complete) of patient 7, schedule 3
// of a deleted patient 9.
class ListsTest : public ::testing::Test {
protected:
    // Runs once before the suite's tests. Patient 9 has no M_KANJA row, so schedule 3 belongs to a
    // deleted patient. Schedule 2 is complete (KFLG 1).
    static void SetUpTestSuite()
    {
        // Kept on the heap behind a static pointer, so every test can reconnect to the same filled
        // database.
        conninfo = new std::string(test::TestCluster::instance().createSetupDatabase("lists"));
        db::Database db(*conninfo);
        db.exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\") VALUES"
                " (7,'ﾔﾏﾀﾞ','山田',1,'2020-04-01'), (8,'ｽｽﾞｷ','鈴木',0,'2020-05-01')");
        db.exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\",\"SCDTE\",\"BIKO\") VALUES"
                " (1,7,0,'2020-05-01','メモ'), (2,7,1,'2020-05-02',NULL), (3,9,0,'2020-05-03',NULL), "
                "(4,8,0,'2020-05-04',NULL)");
        // On 2020-06-01 there are four lines: 1/10, 1/20 (given), 4/10 and 2/40 (given, written as
        // a timestamp with a zone but still read as that day). The line of deleted patient 9 falls
        // on 2020-05-31.
        db.exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\") VALUES"
                " (1,10,1,'2020-06-01',0,10), (1,20,1,'2020-06-01',1,10), (4,10,1,'2020-06-01',0,10),"
                " (1,10,2,'2020-06-29',0,10), (2,40,1,'2020-06-01 00:00:00+09',1,10), (3,40,1,'2020-05-31',0,10)");
    }
    static std::string* conninfo;
};
std::string* ListsTest::conninfo = nullptr;

} // namespace

TEST_F(ListsTest, OverviewFilters)
{
    db::Database db(*conninfo);
    struct Case {
        bool hide;
        long long id;
        std::vector<int> knos;
    };
    // An id of 0 means every patient, and hide drops the complete schedule 2. Patient 5 has no
    // schedules, so that case lists nothing.
    const Case cases[] = {
        {false, 0, {1, 2, 3, 4}}, {true, 0, {1, 3, 4}}, {false, 7, {1, 2}}, {true, 7, {1}}, {false, 5, {}}};
    for (const auto& c : cases) {
        std::vector<int> knos;
        for (const auto& r : loadSchedules(db, c.hide, c.id)) knos.push_back(r.KNO);
        EXPECT_EQ(knos, c.knos) << c.hide << " " << c.id;
    }
    const auto all = loadSchedules(db, false, 0);
    EXPECT_EQ(all[0].NAME, "山田");
    EXPECT_EQ(all[0].BIKO, "メモ");
    EXPECT_EQ(all[0].SCDTE, d("2020-05-01"));
    // The rows come in KNO order, so index 2 is schedule 3, whose patient row is gone.
    EXPECT_EQ(all[2].NAME, ""); // patient deleted: still listed
    EXPECT_FALSE(all[2].SEX.has_value());
}

TEST_F(ListsTest, DayListFiltersAndMarks)
{
    db::Database db(*conninfo);
    // The rows on 2020-06-01 order as KNO 1 (vaccines 10, 20), then 2, then 4. Hiding given doses
    // leaves the two open ones, 1/10 and 4/10; filtering on vaccine 10 leaves the same two.
    // Schedule 3 still shows on 2020-05-31.
    auto rows = loadDayList(db, d("2020-06-01"), 0, false);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].KNO, 1);
    EXPECT_EQ(rows[0].WCD, 10);
    EXPECT_EQ(rows[0].SKEY, " 00000010 01");
    EXPECT_EQ(rows[0].SEXMK, "女");
    EXPECT_EQ(rows[1].JMK, "済");
    EXPECT_EQ(rows[1].WNAME, "小児用肺炎球菌（１３価）");
    EXPECT_EQ(rows[3].KNO, 4);
    EXPECT_EQ(rows[3].SEXMK, "男");
    EXPECT_EQ(loadDayList(db, d("2020-06-01"), 0, true).size(), 2u);
    EXPECT_EQ(loadDayList(db, d("2020-06-01"), 10, false).size(), 2u);
    EXPECT_EQ(loadDayList(db, d("2020-05-31"), 0, false).size(), 1u);
    EXPECT_TRUE(loadDayList(db, d("2020-06-02"), 0, false).empty());
    EXPECT_EQ(shownVaccines(db).size(), 12u);
}

// The day list makes the key itself; it must read exactly as the database's
// to_char writes it, or finding a row again after recording fails.
TEST_F(ListsTest, DoseKeyMatchesTheDatabaseFormat)
{
    db::Database db(*conninfo);
    // The cases cover zero, the widest values that fit the masks, values one digit too wide
    // (to_char fills those with '#'), negatives (a minus takes the sign blank) and INT_MAX. For
    // example, 10 and 1 give " 00000010 01".
    const std::pair<int, int> cases[] = {{10, 1}, {0, 0}, {99999999, 99}, {100000000, 100}, {-5, -1}, {2147483647, 7}};
    for (const auto& [wcd, rno] : cases) {
        const auto r = db.exec("SELECT to_char(CAST(:W AS integer),'00000000') || to_char(CAST(:R AS integer),'00')",
                               db::Params().set("W", wcd).set("R", rno));
        EXPECT_EQ(doseKey(wcd, rno), r[0][0].as<std::string>()) << wcd << " " << rno;
    }
}

TEST_F(ListsTest, DeletingAScheduleAsksAndTakesItsLines)
{
    // A separate database, so the shared suite rows stay intact.
    db::Database db(test::TestCluster::instance().createSetupDatabase("del"));
    db.exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\") VALUES (5,7,0)");
    db.exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\") VALUES "
            "(5,10,1,'2020-06-01',1)");
    // Answering No to the confirmation deletes nothing but still records the question.
    ScriptedPrompter no{{false}};
    EXPECT_FALSE(deleteSchedule(db, no, 5));
    EXPECT_EQ(no.records()[0].text, "削除してよろしいですか？");
    ScriptedPrompter yes{{true}};
    EXPECT_TRUE(deleteSchedule(db, yes, 5));
    EXPECT_EQ(db.exec("SELECT count(*) FROM \"RIMO\".\"D_VAKZINMSC\"")[0][0].as<int>(), 0);
    EXPECT_EQ(db.exec("SELECT count(*) FROM \"RIMO\".\"D_VAKZINHSC\"")[0][0].as<int>(), 0);
}
