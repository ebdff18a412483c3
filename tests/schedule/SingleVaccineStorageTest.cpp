// Storage of the single-vaccine editor: a new schedule, a vaccine added to a
// schedule, changed dates; and what a failed save leaves behind.
#include "tests/schedule/EditorFixture.h"

using namespace rimo;
using namespace rimo::test;
using Editor = schedule::SingleVaccineEditor;

namespace {

class SingleVaccineStorage : public EditorDbTest {
protected:
    // Accepts every finding, so the warnings never stop a save.
    static bool ok(const std::vector<std::string>&) { return true; }

    // header fields as one text: ID|SCDTE|KFLG|BIKO|DOUJI|FDOUJI|DMAX|STRDTE
    std::string headerText(int kno)
    {
        const auto r = db().exec(
            "SELECT \"ID\", TO_CHAR(\"SCDTE\",'YYYY-MM-DD'), \"KFLG\", \"BIKO\", \"DOUJI\", \"FDOUJI\","
            " \"DMAX\", TO_CHAR(\"STRDTE\",'YYYY-MM-DD') FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = :KNO",
            db::Params().set("KNO", kno));
        if (r.empty()) return "none";
        std::string s;
        for (const auto& f : r[0]) s += std::string(f.is_null() ? "NULL" : f.c_str()) + "|";
        return s;
    }
    const std::vector<const char*> hibLater{"2020-06-29", "2020-07-27", "2021-04-01"};
};

} // namespace

TEST_F(SingleVaccineStorage, ANewScheduleAfterTheConfirmation)
{
    Editor& e = open(1, 0, 10, "2020-06-01", hibLater);
    e.options = {true, true, 2};
    e.BIKO = "手動";
    // The prompter answers the confirmation with no unless an answer is queued, so nothing is
    // stored here.
    EXPECT_FALSE(e.Proc_Exec(ok)); // No to "作成します。よろしいですか？"
    EXPECT_EQ(prompter.records().back().text, "作成します。よろしいですか？");
    EXPECT_EQ(prompter.records().back().kind, MsgKind::Information);
    EXPECT_EQ(snapshot(), "");

    prompter.queueAnswer(true);
    ASSERT_TRUE(e.Proc_Exec(ok)) << prompter.lastText();
    EXPECT_EQ(e.FKNO, 1);
    // SCDTE is the clock's date, KFLG 0, the options 1|1|2 and STRDTE the start date.
    EXPECT_EQ(headerText(1), "7|2020-05-20|0|手動|1|1|2|2020-06-01|");
    EXPECT_EQ(storedDates(1, 10), (std::vector<std::string>{"2020-06-01", "2020-06-29", "2020-07-27", "2021-04-01"}));
    EXPECT_EQ(
        db().exec("SELECT count(*) FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"JFLG\" = 0 AND \"WPTN\" = 10")[0][0].as<int>(),
        4);

    // Simultaneous vaccination off stores no day options.
    header(41, 7, "2020-06-01");
    Editor& next = open(1, 0, 20, "2020-06-01", hibLater);
    next.options = {false, true, 2};
    ASSERT_TRUE(next.Func_BefCheck(ok));
    ASSERT_TRUE(next.Func_Update());
    EXPECT_EQ(next.FKNO, 42); // after the highest stored number
    // With douji off, 0|0|0 is stored even though firstAlone and dmax were set.
    EXPECT_EQ(headerText(42), "7|2020-05-20|0||0|0|0|2020-06-01|");
}

TEST_F(SingleVaccineStorage, AddingToASchedule)
{
    // Hib from 2020-06-15; pneumococcal added from an earlier or a later date.
    struct Case {
        const char* start;
        std::vector<const char*> more;
        const char* strdte;
    };
    // STRDTE becomes the earlier of the two starts: 2020-06-01 is before 2020-06-15 and is taken,
    // while 2020-07-01 leaves 2020-06-15.
    const Case cases[] = {
        {"2020-06-01", {"2020-06-29", "2020-07-27", "2021-04-01"}, "2020-06-01"},
        {"2020-07-01", {"2020-07-29", "2020-08-26", "2021-04-01"}, "2020-06-15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        SetUp();
        header(1, 7, "2020-06-20", "前");
        lines(1, 10, 10, {"2020-06-15", "2020-07-13", "2020-08-10", "2021-04-01"});
        Editor& e = open(1, 1, 20, c.start, c.more);
        EXPECT_EQ(e.BIKO, "前");
        e.BIKO = "後";
        ASSERT_TRUE(e.Func_BefCheck(ok));
        ASSERT_TRUE(e.Func_Update());
        EXPECT_EQ(e.FKNO, 1);
        EXPECT_EQ(headerText(1), std::string("7|2020-05-20|0|後|0|0|0|") + c.strdte + "|");
        EXPECT_EQ(storedDates(1, 20).front(), c.start);
        EXPECT_EQ(storedDates(1, 10).front(), "2020-06-15");
    }
}

TEST_F(SingleVaccineStorage, ChangingTouchesOnlyTheDates)
{
    header(1, 7, "2020-06-01");
    lines(1, 10, 10, {"2020-06-01"}, 1); // given
    // Doses 2 to 4 are built from the given line at g × 30 days, each with JFLG 0.
    db().exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" SELECT \"KNO\", \"WCD\", g, \"SDTE\" + (g * interval '30 days'), 0,"
              " NULL, \"WPTN\" FROM \"RIMO\".\"D_VAKZINMSC\", generate_series(2, 4) g");
    Editor& e = open(2, 1, 10, "2020-06-01", {"2020-07-06", "2020-08-03", "2021-04-05"});
    ASSERT_TRUE(e.Func_BefCheck(ok));
    ASSERT_TRUE(e.Func_Update());
    const auto r = db().exec(
        "SELECT \"RNO\", TO_CHAR(\"SDTE\",'YYYY-MM-DD'), \"JFLG\", \"WPTN\" FROM \"RIMO\".\"D_VAKZINMSC\""
        " ORDER BY \"RNO\"");
    ASSERT_EQ(r.size(), 4u);
    const char* dates[] = {"2020-06-01", "2020-07-06", "2020-08-03", "2021-04-05"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(r[i][1].c_str(), dates[i]);
        // Only the dates change: row 1 keeps JFLG 1 and every row keeps pattern 10.
        EXPECT_EQ(r[i][2].as<int>(), i == 0 ? 1 : 0);
        EXPECT_EQ(r[i][3].as<int>(), 10);
    }

    // A start date whose pattern has more doses than the schedule stores
    // would lose the extra dates: the save fails and nothing changes.
    SetUp();
    header(1, 7, "2020-11-02");
    // Pattern 20 stores three doses, while the pattern for a start on 2020-06-01 has four.
    lines(1, 10, 20, {"2020-11-02", "2020-11-30", "2021-06-30"});
    const std::string before = snapshot();
    Editor& more = open(2, 1, 10, "2020-06-01", hibLater);
    ASSERT_TRUE(more.Func_BefCheck(ok));
    EXPECT_FALSE(more.Func_Update());
    EXPECT_EQ(prompter.lastText(), "作成に失敗しました。");
    EXPECT_EQ(prompter.records().back().kind, MsgKind::Error);
    EXPECT_EQ(prompter.records().back().title, "接種スケジュール作成");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(SingleVaccineStorage, AScheduleRemovedMeanwhileGetsNoLines)
{
    header(1, 7, "2020-06-01");
    lines(1, 20, 10, {"2020-06-01"});
    Editor& e = open(1, 1, 10, "2020-06-08", {"2020-07-06", "2020-08-03", "2021-04-01"});
    ASSERT_TRUE(e.Func_BefCheck(ok));
    // Both tables are emptied between the check and the save, so the save finds no schedule to add
    // its lines to.
    db().exec("DELETE FROM \"RIMO\".\"D_VAKZINMSC\"");
    db().exec("DELETE FROM \"RIMO\".\"D_VAKZINHSC\"");
    EXPECT_FALSE(e.Func_Update());
    EXPECT_EQ(prompter.lastText(), "作成に失敗しました。");
    EXPECT_EQ(snapshot(), "");
    // FKNO keeps the number passed in even though the save failed.
    EXPECT_EQ(e.FKNO, 1);
}
