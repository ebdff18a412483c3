/*
 * Tests Recording::Proc_Jissi, which marks a dose given (last argument 1) or cancels it (0). It
 * checks the question asked when an earlier dose of the same vaccine is still open, the completion
 * of the schedule header and that a failed write rolls back. The ScriptedPrompter's answer list
 * scripts each confirmation. The FixedClock supplies both the date given and the header's KDTE
 * time.
 */
#include <gtest/gtest.h>

#include "core/Clock.h"
#include "daily/Recording.h"
#include "db/Row.h"
#include "tests/support/DbTest.h"

using namespace rimo;

namespace {

// One schedule (KNO 1) of vaccine 10 with four doses and vaccine 40 with one.
class RecordingTest : public test::DbTest {
protected:
    // DatabasePer::Test gives each test a freshly set-up database, so the tests' writes do not
    // meet.
    RecordingTest() : DbTest(DatabasePer::Test, "rec") {}
    void SetUp() override
    {
        DbTest::SetUp();
        db().exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"BIRTH\") VALUES "
                  "(7,'山田',TO_DATE('2020-04-01','YYYY-MM-DD'))");
        db().exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\",\"DOUJI\",\"FDOUJI\",\"DMAX\")"
                  " VALUES (1,7,0,1,0,0)");
        const char* lines[][3] = {{"10", "1", "2020-06-01"},
                                  {"10", "2", "2020-06-29"},
                                  {"10", "3", "2020-07-27"},
                                  {"10", "4", "2021-04-01"},
                                  {"40", "1", "2020-09-01"}};
        // The values are bound as strings and converted by TO_DATE and the integer columns.
        for (const auto& l : lines)
            db().exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\")"
                      " VALUES (1,:WCD,:RNO,TO_DATE(:SDTE,'YYYY-MM-DD'),0,10)",
                      db::Params()
                          .set("WCD", std::string(l[0]))
                          .set("RNO", std::string(l[1]))
                          .set("SDTE", std::string(l[2])));
    }

    // Assumes the line exists: [0][0] reads the first row of the result.
    int jflg(int wcd, int rno)
    {
        return db()
            .exec("SELECT \"JFLG\" FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\"=1 AND \"WCD\"=:W AND \"RNO\"=:R",
                  db::Params().set("W", wcd).set("R", rno))[0][0]
            .as<int>();
    }
    // KDTE is formatted to the second so it can be compared with the fixed clock's time.
    std::pair<int, std::string> header()
    {
        const auto r = db().exec(
            "SELECT \"KFLG\", TO_CHAR(\"KDTE\",'YYYY-MM-DD HH24:MI:SS') FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\"=1");
        return {db::intOf(r[0][0]), db::textOf(r[0][1])};
    }

    // 10·3600 + 5·60 + 9 = 36309 seconds, that is 10:05:09, the KDTE expected below.
    FixedClock clock{{*Date::parse("2020-06-01"), 10 * 3600 + 5 * 60 + 9}};
};

} // namespace

TEST_F(RecordingTest, AnEarlierOpenDoseAsksWithTheLatestOpenDate)
{
    struct Case {
        int rno;
        bool answer;
        const char* asked;
        int written;
    };
    // The date asked about is the latest SDTE among the open earlier doses. For dose 3 that is
    // dose 2's 2020/06/29, not dose 1's 2020-06-01. For dose 4 it is dose 3's 2020/07/27.
    const Case cases[] = {
        {3, false, "2020/06/29未接種ですが今回実施してよろしいですか？", 0}, // No: nothing written
        {4, true, "2020/07/27未接種ですが今回実施してよろしいですか？", 1}, // doses 2 and 3 open: dose 3's date
    };
    for (const auto& c : cases) {
        ScriptedPrompter prompter({c.answer});
        Recording rec(db(), prompter, clock);
        EXPECT_EQ(rec.Proc_Jissi(1, 10, c.rno, 1), c.written == 1);
        ASSERT_EQ(prompter.records().size(), 1u);
        EXPECT_EQ(prompter.records()[0].title, "実施処理");
        EXPECT_EQ(prompter.records()[0].kind, MsgKind::Information);
        EXPECT_EQ(prompter.records()[0].text, c.asked);
        EXPECT_EQ(jflg(10, c.rno), c.written);
    }
    // A Yes writes only the dose asked about; the open earlier doses stay open.
    EXPECT_EQ(jflg(10, 2), 0);
    EXPECT_EQ(jflg(10, 3), 0);
}

TEST_F(RecordingTest, LastOpenDoseCompletesTheScheduleAndCancellingReopensIt)
{
    ScriptedPrompter prompter;
    Recording rec(db(), prompter, clock);
    // Recorded in order, no dose finds an earlier one open, so nothing is asked. KDTE is written
    // even while vaccine 40 keeps KFLG at 0.
    for (int rno = 1; rno <= 4; ++rno) ASSERT_TRUE(rec.Proc_Jissi(1, 10, rno, 1));
    EXPECT_EQ(header().first, 0);
    EXPECT_EQ(header().second, "2020-06-01 10:05:09");
    // Moving the clock shows that KDTE and the date given of the last open line follow the clock.
    clock.set({*Date::parse("2020-09-01"), 9 * 3600});
    ASSERT_TRUE(rec.Proc_Jissi(1, 40, 1, 1));
    EXPECT_EQ(header(), std::make_pair(1, std::string("2020-09-01 09:00:00")));
    EXPECT_TRUE(prompter.records().empty());

    // Cancelling asks nothing, even with later doses given, and reopens the schedule.
    clock.set({*Date::parse("2020-09-02"), 0});
    // Doses 3 and 4 are still given, yet cancelling dose 2 asks nothing. It sets KFLG back to 0
    // and stamps KDTE with the cancelling time.
    ASSERT_TRUE(rec.Proc_Jissi(1, 10, 2, 0));
    EXPECT_TRUE(prompter.records().empty());
    EXPECT_EQ(jflg(10, 2), 0);
    EXPECT_EQ(header(), std::make_pair(0, std::string("2020-09-02 00:00:00")));
    // The date given is the day of the recording; cancelling clears it.
    const auto given = db().exec(
        "SELECT \"WCD\", \"RNO\", TO_CHAR(\"JDTE\", 'YYYY-MM-DD') FROM \"RIMO\".\"D_VAKZINMSC\""
        " ORDER BY \"WCD\", \"RNO\"");
    // The rows run in WCD, RNO order: doses 10/1 to 10/4, then 40/1. Cancelled dose 2 has no date;
    // vaccine 40 took the moved clock's 2020-09-01.
    const std::vector<std::string> expected = {"2020-06-01", "", "2020-06-01", "2020-06-01", "2020-09-01"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(db::textOf(given[i][2]), expected[i]) << i;
}

TEST_F(RecordingTest, AMissingLineOrAFailingWriteChangesNothingAndSaysSo)
{
    ScriptedPrompter prompter;
    Recording rec(db(), prompter, clock);
    // Returns false with a general error under the schedule screen's title rather than the
    // recording title.
    EXPECT_FALSE(rec.Proc_Jissi(1, 10, 9, 0)); // no such line (deleted elsewhere)
    EXPECT_EQ(prompter.lastText(), "実施処理に失敗しました。");
    EXPECT_EQ(prompter.records().back().title, "接種スケジュール作成");
    EXPECT_EQ(prompter.records().back().kind, MsgKind::Error);

    // The header update (the last statement) fails: the line keeps its flag.
    db().exec("CREATE FUNCTION \"RIMO\".fail_header() RETURNS trigger LANGUAGE plpgsql AS"
              " $$BEGIN RAISE EXCEPTION 'refused'; END$$");
    // The trigger makes every header update raise. Because the header is written after the line,
    // the line's flag staying 0 proves both writes share one transaction that rolls back and is
    // closed.
    db().exec("CREATE TRIGGER fail_header BEFORE UPDATE ON \"RIMO\".\"D_VAKZINHSC\""
              " FOR EACH ROW EXECUTE FUNCTION \"RIMO\".fail_header()");
    EXPECT_FALSE(rec.Proc_Jissi(1, 10, 1, 1));
    EXPECT_EQ(jflg(10, 1), 0);
    EXPECT_FALSE(db().inTransaction());
}
