/*
 * Tests ScheduleDetail. Proc_Init loads the header, date range and vaccine list of the schedule
 * named in FKNO; Proc_DispDBG lists its lines by vaccine, optionally hiding given doses; ageAt
 * formats the age at a dose. The suite fills one shared database once and the tests only read it.
 */
#include <gtest/gtest.h>

#include "daily/ScheduleDetail.h"
#include "db/Row.h"
#include "tests/support/TestCluster.h"

using namespace rimo;

namespace {

// Dereferences the parsed optional, so it is used only with valid ISO literals.
Date d(const char* iso)
{
    return *Date::parse(iso);
}

// Schedule 1 of patient 7 (vaccines 30 and 10, one dose given), schedule 2
// of a deleted patient, schedule 3 without lines.
class ScheduleDetailTest : public ::testing::Test {
protected:
    // Schedule 2 belongs to patient 9, who has no M_KANJA row; schedule 3 has a header but no
    // lines.
    static void SetUpTestSuite()
    {
        conninfo = new std::string(test::TestCluster::instance().createSetupDatabase("detail"));
        db::Database db(*conninfo);
        db.exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\") VALUES"
                " (7,'ﾔﾏﾀﾞ','山田',1,'2020-03-15')");
        db.exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\",\"SCDTE\",\"BIKO\") VALUES"
                " (1,7,0,'2020-05-01','メモ'), (2,9,0,'2020-05-02',NULL), (3,7,0,'2020-05-03',NULL)");
        db.exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\") VALUES"
                " (1,30,1,'2020-06-15',1,10), (1,10,1,'2020-06-15',0,10), (1,10,2,'2020-07-13',0,10),"
                " (1,30,2,'2020-07-13',0,10), (2,40,1,'2020-09-01',0,10)");
    }
    static std::string* conninfo;
};
std::string* ScheduleDetailTest::conninfo = nullptr;

} // namespace

TEST_F(ScheduleDetailTest, HeaderRangeAndTheScheduleOwnVaccines)
{
    db::Database db(*conninfo);
    ScriptedPrompter prompter;
    ScheduleDetail detail(db, prompter);
    // Proc_Init reads FKNO, so it must be set first.
    detail.FKNO = 1;
    ASSERT_TRUE(detail.Proc_Init());
    EXPECT_TRUE(prompter.records().empty());
    const DetailHeader& h = detail.header();
    EXPECT_EQ(h.ID, 7);
    EXPECT_EQ(h.NAME, "山田");
    EXPECT_EQ(h.KANA, "ﾔﾏﾀﾞ");
    EXPECT_EQ(h.sexText, "女性");
    EXPECT_EQ(h.birthText, "令和2（2020）年3月15日");
    EXPECT_EQ(h.BIKO, "メモ");
    EXPECT_EQ(h.SCDTE, d("2020-05-01"));
    // These are the earliest and latest SDTE of schedule 1's lines only, so schedule 2's
    // 2020-09-01 is ignored.
    EXPECT_EQ(detail.firstDate(), d("2020-06-15"));
    EXPECT_EQ(detail.lastDate(), d("2020-07-13"));
    // Each vaccine appears once, in code order, although vaccine 30's line was inserted first.
    const std::vector<std::pair<int, std::string>> vaccines{{10, "ヒブワクチン"}, {30, "４種混合"}};
    EXPECT_EQ(detail.vaccines(), vaccines);

    // A deleted patient leaves the patient's fields empty.
    detail.FKNO = 2;
    // The same object reloads when FKNO changes and Proc_Init runs again.
    ASSERT_TRUE(detail.Proc_Init());
    EXPECT_EQ(detail.header().ID, 9);
    EXPECT_TRUE(detail.FBirth().isNull());
    EXPECT_EQ(detail.header().sexText, "");
    EXPECT_EQ(detail.header().birthText, "");
}

TEST_F(ScheduleDetailTest, AGoneHeaderOrAScheduleWithoutLinesEndsTheScreen)
{
    db::Database db(*conninfo);
    struct Case {
        int kno;
        const char* text;
    };
    // With no header (99) and with a header but no lines (3), Proc_Init shows one warning and
    // returns false, with a different message for each.
    for (const Case c : {Case{99, "データが削除されました。"}, Case{3, "明細データが削除されました。"}}) {
        ScriptedPrompter prompter;
        ScheduleDetail detail(db, prompter);
        detail.FKNO = c.kno;
        EXPECT_FALSE(detail.Proc_Init()) << c.kno;
        ASSERT_EQ(prompter.records().size(), 1u);
        EXPECT_EQ(prompter.records()[0].kind, MsgKind::Warning);
        EXPECT_EQ(prompter.records()[0].title, "ワクチン接種スケジュール");
        EXPECT_EQ(prompter.records()[0].text, c.text);
    }
}

TEST_F(ScheduleDetailTest, ListFiltersAndOrder)
{
    db::Database db(*conninfo);
    ScriptedPrompter prompter;
    ScheduleDetail detail(db, prompter);
    detail.FKNO = 1;
    struct Case {
        int wcd;
        bool hide;
        std::vector<std::string> keys;
    };
    // Lines sort by SDTE, then vaccine. Hiding drops only the given 30/1.
    const Case cases[] = {
        {0, false, {" 00000010 01", " 00000030 01", " 00000010 02", " 00000030 02"}},
        {0, true, {" 00000010 01", " 00000010 02", " 00000030 02"}},
        {30, false, {" 00000030 01", " 00000030 02"}},
        {30, true, {" 00000030 02"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> keys;
        for (const auto& r : detail.Proc_DispDBG(c.wcd, c.hide)) keys.push_back(r.SKEY);
        EXPECT_EQ(keys, c.keys) << c.wcd << " " << c.hide;
    }
    // Index 1 is the given 30/1, marked 済; index 0 is the open 10/1.
    const auto rows = detail.Proc_DispDBG(0, false);
    EXPECT_EQ(rows[1].WNAME, "４種混合");
    EXPECT_EQ(rows[1].WSYURNM, "不活");
    EXPECT_EQ(rows[1].JMK, "済");
    EXPECT_EQ(rows[0].JMK, "");
    EXPECT_EQ(rows[0].SDTE, d("2020-06-15"));
}

TEST_F(ScheduleDetailTest, AgeAtTheDose)
{
    struct Case {
        const char* sdte;
        const char* birth;
        const char* age;
    };
    // Only whole months count. From 2020-03-15 to 2021-06-10 the 15th is not yet reached, giving
    // 14 months, that is 1 year 2 months. On 2021-06-15 it is 15 months. By 2022-01-10 it is 21
    // months.
    const Case cases[] = {
        {"2021-06-10", "2020-03-15", "1才2ヶ月"}, // the day of month not yet reached
        {"2021-06-15", "2020-03-15", "1才3ヶ月"},
        {"2022-01-10", "2020-03-15", "1才9ヶ月"}, // across the turn of the year
        {"2021-06-10", nullptr, ""}, // no birth date
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScheduleDetail::ageAt(d(c.sdte), c.birth ? d(c.birth) : Date()), c.age) << c.sdte;
    // A missing dose date also gives an empty age.
    EXPECT_EQ(ScheduleDetail::ageAt(Date(), d("2020-03-15")), "");
}
