// A write of the editor or the manual list whose last statement fails leaves
// the schedule exactly as it was.
#include <functional>

#include "schedule/ManualSchedule.h"
#include "tests/schedule/EditorFixture.h"

using namespace rimo;
using namespace rimo::test;

namespace {

// Each helper runs one whole write against the fixture's database and returns whether it stored,
// so a single loop can run every case twice: once with a broken statement and once without.
class ScheduleWriteFailure : public EditorDbTest {
protected:
    void twoVaccines()
    {
        header(1, 7, "2020-06-01", "元");
        lines(1, 10, 10, {"2020-06-01", "2020-06-29", "2020-07-27", "2021-04-01"});
        lines(1, 40, 10, {"2020-09-07"}, 1);
    }
    // The note is changed so the save always has a header value to write. On a refused check this
    // returns true, which makes the EXPECT_FALSE in the broken run fail, so a refusal can never
    // pass for a failed write.
    bool save(int mode, int kno, int pick, const char* start, const std::vector<const char*>& more)
    {
        auto& e = open(mode, kno, pick, start, more);
        e.BIKO = "変更";
        if (!e.Func_BefCheck([](const auto&) { return true; })) return true; // a refused check is not the point
        const bool stored = e.Func_Update();
        // For a new schedule kno is 0, so this checks that a number given out inside the failed
        // save does not stay on the editor.
        if (!stored) {
            EXPECT_EQ(e.FKNO, kno); // the number of a failed save is not kept
        }
        return stored;
    }
    bool remove(int kno, int wcd)
    {
        schedule::ManualScheduleList list(db(), prompter);
        list.FKNO = kno;
        list.Proc_DispDBG(); // the lines the user chooses from
        // Func_Delete picks from the lines that Proc_DispDBG loaded, so the load has to come
        // first.
        const bool removed = list.Func_Delete(wcd);
        if (!removed) {
            EXPECT_EQ(list.FKNO, kno);
        }
        return removed;
    }
};

} // namespace

TEST_F(ScheduleWriteFailure, TheLastStatementFailsAndNothingChanges)
{
    struct Case {
        const char* name;
        const char* table;
        const char* event;
        const char* condition;
        std::function<void()> setup;
        std::function<bool()> write;
    };
    const std::vector<const char*> pcv = {"2020-06-29", "2020-07-27", "2021-04-01"};
    // Each case names the table, trigger event and row condition that FailingStatement breaks. The
    // condition picks the last statement of the write: the fourth line (RNO 4) when lines are
    // written, or any header statement ("true") when a removal ends by updating or deleting the
    // header.
    const Case cases[] = {
        {"new schedule: last line", "D_VAKZINMSC", "INSERT", "NEW.\"RNO\" = 4", [] {},
         [&] { return save(1, 0, 20, "2020-06-01", pcv); }},
        {"added vaccine: last line", "D_VAKZINMSC", "INSERT", "NEW.\"RNO\" = 4", [&] { twoVaccines(); },
         [&] { return save(1, 1, 20, "2020-06-01", pcv); }},
        {"changed dates: last line", "D_VAKZINMSC", "UPDATE", "NEW.\"RNO\" = 4", [&] { twoVaccines(); },
         [&] {
             return save(2, 1, 10, "2020-06-08", {"2020-07-06", "2020-08-03", "2021-04-08"});
         }},
        {"removed vaccine: header update", "D_VAKZINHSC", "UPDATE", "true", [&] { twoVaccines(); },
         [&] { return remove(1, 10); }},
        {"removed last vaccine: header delete", "D_VAKZINHSC", "DELETE", "true",
         [&] {
             header(1, 7, "2020-09-07");
             lines(1, 40, 10, {"2020-09-07"});
         },
         [&] { return remove(1, 40); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp is called again so that every case starts from a fresh database and not from what
        // the previous case left behind.
        SetUp();
        prompter.clear();
        c.setup();
        const std::string before = snapshot();
        {
            // Scoping the FailingStatement to this block ends the breakage before the retry below.
            FailingStatement broken(db(), c.table, c.event, c.condition);
            EXPECT_FALSE(c.write());
        }
        EXPECT_EQ(prompter.lastText(), "作成に失敗しました。");
        EXPECT_EQ(prompter.records().back().title, "接種スケジュール作成");
        // An unchanged snapshot shows that the statements run before the failing one were undone
        // as well.
        EXPECT_EQ(snapshot(), before);
        // The same write goes through once nothing is broken.
        prompter.clear();
        EXPECT_TRUE(c.write()) << prompter.lastText();
        // The retry must change the data, which shows that the case really writes something that
        // the broken run had to undo.
        EXPECT_NE(snapshot(), before);
    }
}
