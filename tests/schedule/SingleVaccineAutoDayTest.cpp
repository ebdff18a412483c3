// Automatic dates of one vaccine around the schedule's other vaccines.
#include "tests/schedule/EditorFixture.h"

using namespace rimo;
using namespace rimo::test;
using Editor = schedule::SingleVaccineEditor;
using schedule::MntScOptions;

namespace {

// One vaccine's stored doses: the vaccine code, the pattern code and the dose dates in order.
struct Stored {
    int WCD, WPTN;
    std::vector<const char*> dates;
};

class SingleVaccineAutoDay : public EditorDbTest {
protected:
    // Stores the vaccines as schedule 1 (when there are any) and opens the
    // editor on `pick` with the start date and options.
    Editor& run(const std::vector<Stored>& stored, int mode, int pick, const char* start, MntScOptions o)
    {
        // A header is written only when there are doses to store, so an empty list opens the
        // editor with kno 0.
        if (!stored.empty()) header(1, 7, start);
        for (const auto& s : stored) lines(1, s.WCD, s.WPTN, s.dates);
        Editor& e = open(mode, stored.empty() ? 0 : 1, pick, start);
        e.options = o;
        return e;
    }
};

// Options as {douji, firstAlone, dmax}: kApart turns simultaneous days off, and kTogether allows
// them with no first-visit rule and dmax 0.
const MntScOptions kApart{false, false, 0};
const MntScOptions kTogether{true, false, 0};
// Vaccines 10 and 20 share the same four dates, so a day can hold two stored doses at once.
const Stored kHib{10, 10, {"2020-06-01", "2020-06-29", "2020-07-27", "2021-04-01"}};
const Stored kPcv{20, 10, {"2020-06-01", "2020-06-29", "2020-07-27", "2021-04-01"}};

} // namespace

TEST_F(SingleVaccineAutoDay, DatesAroundTheOtherVaccines)
{
    // Child born 2020-04-01. Rotavirus (100): live, two doses four weeks
    // apart, months 2 to 5. Hib and pneumococcal: inactivated (7 days). BCG:
    // live (28 days), one dose.
    struct Case {
        const char* name;
        std::vector<Stored> stored;
        int mode, pick;
        const char* start;
        MntScOptions options;
        std::vector<const char*> closed;
        std::vector<std::string> expected;
    };
    // Worked example, "start before the window": the start 2020-04-10 is month age 0, so the first
    // dose moves to month 2 (2020-06-01). That day is closed, which gives 2020-06-02, and four
    // weeks later gives 2020-06-30. With kHib apart, 2020-06-01 + 7 days = 2020-06-08 is closed,
    // which gives 06-09 and then 07-07.
    const Case cases[] = {
        {"new schedule, four weeks apart",
         {},
         1,
         100,
         "2020-06-01",
         kApart,
         {"2020-06-29"},
         {"2020-06-01", "2020-06-30"}},
        {"start before the window", {}, 1, 100, "2020-04-10", kApart, {"2020-06-01"}, {"2020-06-02", "2020-06-30"}},
        {"apart: past an inactivated dose, then the next open day",
         {kHib},
         1,
         100,
         "2020-06-01",
         kApart,
         {"2020-06-08"},
         {"2020-06-09", "2020-07-07"}},
        {"together: the same day is shared", {kHib}, 1, 100, "2020-06-01", kTogether, {}, {"2020-06-01", "2020-06-29"}},
        {"together: waits out a live vaccine",
         {{40, 10, {"2020-09-01"}}},
         1,
         10,
         "2020-09-04",
         kTogether,
         {},
         {"2020-09-29", "2020-10-27", "2020-11-24", "2021-06-24"}},
        {"maximum 2: a day with two doses is full",
         {kHib, kPcv},
         1,
         100,
         "2020-06-01",
         {true, false, 2},
         {},
         {"2020-06-08", "2020-07-06"}},
        {"maximum 2: a day with one dose is not",
         {kHib},
         1,
         100,
         "2020-06-01",
         {true, false, 2},
         {},
         {"2020-06-01", "2020-06-29"}},
        {"first visit alone, later doses together",
         {{10, 10, {"2020-06-01", "2020-07-06", "2020-08-03", "2021-04-01"}}},
         1,
         100,
         "2020-06-01",
         {true, true, 0},
         {},
         {"2020-06-08", "2020-07-06"}},
        {"first visit alone counts only together",
         {{10, 10, {"2020-06-01", "2020-07-06", "2020-08-03", "2021-04-01"}}},
         1,
         100,
         "2020-06-01",
         {false, true, 0},
         {},
         {"2020-06-08", "2020-07-13"}},
        {"change: the vaccine's own stored doses are not in the way",
         {{100, 10, {"2020-06-01", "2020-06-29"}}},
         2,
         100,
         "2020-06-10",
         kApart,
         {},
         {"2020-06-10", "2020-07-08"}},
        {"single dose past a collision", {{10, 10, {"2020-09-01"}}}, 1, 40, "2020-09-01", kApart, {}, {"2020-09-08"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        prompter.clear();
        // Closed days are written before the editor opens so that the run sees them.
        for (const char* d : c.closed) closeDays(db(), day(d), day(d));
        Editor& e = run(c.stored, c.mode, c.pick, c.start, c.options);
        // The prompter's last text is streamed so a failed run shows the message it ended with.
        ASSERT_TRUE(e.Proc_AutoDay()) << prompter.lastText();
        EXPECT_TRUE(prompter.records().empty());
        // rowDates(n) gives the first n date rows of the screen as text, and these must match the
        // expected dates in order.
        EXPECT_EQ(rowDates(int(c.expected.size())), c.expected);
        ASSERT_EQ(e.selectedDoses().size(), c.expected.size());
        // The first selected dose must belong to the picked vaccine, under pattern 10.
        EXPECT_EQ(e.selectedDoses()[0].WCD, c.pick);
        EXPECT_EQ(e.selectedDoses()[0].WPTN, 10);
    }
}

TEST_F(SingleVaccineAutoDay, MessagesEndTheRunWithTheDatesUnchanged)
{
    struct Case {
        const char* name;
        std::vector<Stored> stored;
        int pick;
        const char* start;
        std::string text;
    };
    const Case cases[] = {
        {"no vaccine", {}, 0, "2020-06-01", "ワクチンが選択されていません。"},
        {"start beyond every window", {}, 100, "2021-01-01", "ロタウイルスの接種開始日が接種可能範囲外です。"},
        // BCG on 2020-09-20 keeps every day until 2020-10-18 (month age 6) free.
        {"first dose pushed past its window",
         {{40, 10, {"2020-09-20"}}},
         100,
         "2020-09-25",
         "初回の接種日が現在の月齢の接種パターンから外れます。\r\n自動設定できません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        prompter.clear();
        Editor& e = run(c.stored, 1, c.pick, c.start, kApart);
        // Row 2 is set to a far date first, so a run that stops with a message can be seen to
        // leave both rows as they were.
        e.setDate(2, day("2021-03-03"));
        EXPECT_FALSE(e.Proc_AutoDay());
        ASSERT_EQ(prompter.records().size(), 1u);
        EXPECT_EQ(prompter.records()[0].title, "接種スケジュール作成");
        EXPECT_EQ(prompter.records()[0].text, c.text);
        // Row 1 still holds the start date, because none of the runs got as far as writing a date.
        EXPECT_EQ(e.date(1), day(c.start));
        EXPECT_EQ(e.date(2), day("2021-03-03"));
    }
}

TEST_F(SingleVaccineAutoDay, EveryRunEnds)
{
    // Masters changed for this test only: the transaction is rolled back.
    db().begin();

    // Vaccines without a kind have no waiting period: a full day must still
    // move the candidate on instead of keeping it forever.
    db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"WSYU\" = 99 WHERE \"WCD\" IN (10, 20)");
    // With WSYU 99 neither stored vaccine imposes a wait, but with dmax 2 the two doses fill
    // 2020-06-01. The run has to step to 2020-06-02 and then 2020-06-30 rather than loop on the
    // full day.
    Editor& e = run({kHib, kPcv}, 1, 100, "2020-06-01", {true, false, 2});
    ASSERT_TRUE(e.Proc_AutoDay()) << prompter.lastText();
    EXPECT_EQ(rowDates(2), (std::vector<std::string>{"2020-06-02", "2020-06-30"}));

    // A dose twelve years after the first is beyond the 4000-day limit.
    db().exec("UPDATE \"RIMO\".\"M_VAKZINSC\" SET \"KPTN\" = 3, \"KANKAKU\" = 12 WHERE \"WCD\" = 100 AND \"RNO\" = 1");
    // The same editor runs again after the second master change; the 4000-day limit turns what
    // would be an endless search into this message.
    EXPECT_FALSE(e.Proc_AutoDay());
    EXPECT_EQ(prompter.lastText(), "接種日の確保が4000日以上できませんでした。\r\n自動設定できません。");
    // The rollback undoes both master updates so that other tests see the original masters.
    db().rollback();
}
