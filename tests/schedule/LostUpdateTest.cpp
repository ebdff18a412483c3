// Writers that computed from lines read earlier write only over exactly those
// lines: a change another workstation committed in between is never lost or
// mixed with theirs.
#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>

#include "core/Clock.h"
#include "daily/Recording.h"
#include "daily/ScheduleList.h"
#include "schedule/ManualSchedule.h"
#include "schedule/Postponement.h"
#include "schedule/ScheduleStore.h"
#include "schedule/SingleVaccineEditor.h"
#include "tests/support/TestCluster.h"

using namespace rimo;
using schedule::kScheduleChangedText;
using schedule::StoredLine;

namespace {

Date d(const char* iso)
{
    return *Date::parse(iso);
}

// Answers every question Yes; `whileAsked` runs before the answer, as if
// another workstation wrote while the question was open.
class AnsweringPrompter : public ScriptedPrompter {
public:
    // An empty script with Yes as the default answer means every question is answered Yes.
    AnsweringPrompter() : ScriptedPrompter({}, true) {}
    bool ask(MsgKind kind, const std::string& title, const std::string& text) override
    {
        // std::exchange clears whileAsked before calling it, so the meddling runs once, at the
        // first question, even if the write asks again.
        if (whileAsked) std::exchange(whileAsked, nullptr)();
        return ScriptedPrompter::ask(kind, title, text);
    }
    std::function<void()> whileAsked;
};

// A child born 2020-04-01 with schedule 1: Hib and PCV on 2020-06-01,
// 2020-06-29 and 2020-07-27, BCG on 2020-09-01, nothing given.
class LostUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both sessions connect to the same fresh database and play the two workstations; all
        // setup is written through other.
        conninfo = test::TestCluster::instance().createSetupDatabase("lost");
        mine = std::make_unique<db::Database>(conninfo);
        other = std::make_unique<db::Database>(conninfo);
        other->exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"KANA\",\"SEX\",\"BIRTH\")"
                    " VALUES (7,'山田','ヤマダ',0,'2020-04-01')");
        other->exec(
            "INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"SCDTE\",\"KFLG\",\"BIKO\",\"DOUJI\",\"FDOUJI\","
            "\"DMAX\",\"STRDTE\") VALUES (1,7,'2020-05-01',0,'',1,0,0,'2020-06-01')");
        reset();
    }

    void reset()
    {
        // Only the lines are replaced, so each case starts from the same seven lines under the
        // unchanged header.
        other->exec("DELETE FROM \"RIMO\".\"D_VAKZINMSC\"");
        other->exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\") VALUES"
                    " (1,10,1,'2020-06-01',0,10), (1,20,1,'2020-06-01',0,10), (1,10,2,'2020-06-29',0,10),"
                    " (1,20,2,'2020-06-29',0,10), (1,10,3,'2020-07-27',0,10), (1,20,3,'2020-07-27',0,10),"
                    " (1,40,1,'2020-09-01',0,10)");
    }

    // Every header and line as text.
    std::string state()
    {
        std::string s;
        for (const char* sql : {"SELECT * FROM \"RIMO\".\"D_VAKZINHSC\" ORDER BY \"KNO\"",
                                "SELECT * FROM \"RIMO\".\"D_VAKZINMSC\" ORDER BY \"KNO\", \"WCD\", \"RNO\""})
            for (const auto& r : other->exec(sql)) {
                for (const auto& f : r) s += (f.is_null() ? "NULL" : f.c_str()) + std::string("|");
                s += "\n";
            }
        return s;
    }

    // Another workstation's writes, each committed at once.
    void otherMoves(int wcd, int rno, const char* to)
    {
        // The header of schedule 1 is locked before the single planned date changes, and the
        // commit makes the change visible to mine at once.
        db::Transaction tx(*other);
        schedule::ScheduleStore store(*other);
        store.lockHeader(1);
        store.setPlannedDate(1, wcd, rno, d(to));
        tx.commit();
    }
    void otherRecords(int wcd, int rno)
    {
        ScriptedPrompter p({}, true);
        FixedClock clock({d("2020-06-01"), 0});
        // Records dose rno of vaccine wcd in schedule 1 as given through the other session; the
        // ASSERT stops the case if that setup fails.
        ASSERT_TRUE(Recording(*other, p, clock).Proc_Jissi(1, wcd, rno, 1));
    }

    std::string conninfo;
    std::unique_ptr<db::Database> mine, other;
    AnsweringPrompter prompter;
    FixedClock clock{{d("2020-06-01"), 9 * 3600}};
};

} // namespace

TEST_F(LostUpdate, EveryWriterRefusesWhenTheLinesItReadHaveChanged)
{
    // `read` opens the writer on this workstation and returns its write;
    // the other workstation then changes the schedule (while the write's own
    // question is open, with `whileAsked`), and the write must be refused.
    struct Case {
        const char* name;
        // Calling read opens the writer and reads on mine, then returns the write to run later, so
        // the meddling falls between the read and the write.
        std::function<std::function<bool()>()> read;
        std::function<void()> meddle;
        bool whileAsked = false;
    };
    std::unique_ptr<schedule::Postponement> postponement;
    std::unique_ptr<schedule::SingleVaccineEditor> editor;
    std::unique_ptr<schedule::ManualScheduleList> list;
    // The factories assign to the unique_ptrs captured by reference, so the write they return uses
    // the object made during the read.
    const auto postpone = [&](bool replan) {
        return [&, replan]() -> std::function<bool()> {
            postponement = std::make_unique<schedule::Postponement>(*mine, prompter);
            EXPECT_TRUE(postponement->Proc_Init(1));
            // The visit of 2020-06-29 is moved to 2020-07-06; replan selects the re-plan cases or
            // the move-only case below.
            return [&, replan] { return postponement->confirm(d("2020-06-29"), d("2020-07-06"), replan); };
        };
    };
    const auto edit = [&](int mode, int wcd, const char* start) {
        return [&, mode, wcd, start]() -> std::function<bool()> {
            editor = std::make_unique<schedule::SingleVaccineEditor>(*mine, prompter, clock);
            editor->FUPDKBN = mode;
            editor->FID = 7;
            editor->FKNO = 1;
            editor->FWCD = mode == 2 ? wcd : 0;
            EXPECT_TRUE(editor->Proc_Init());
            // Mode 1 adds a vaccine, so one is picked and its first date set; mode 2 opens vaccine
            // FWCD already in the schedule.
            if (mode == 1) {
                for (size_t i = 0; i < editor->vaccines().size(); ++i)
                    if (editor->vaccines()[i].WCD == wcd) editor->select(int(i));
                EXPECT_TRUE(editor->setDate(1, d(start)));
            }
            // A check that accepts everything leaves the changed lines as the only reason left to
            // refuse.
            EXPECT_TRUE(editor->Func_BefCheck([](const auto&) { return true; }));
            return [&] { return editor->Func_Update(); };
        };
    };
    const auto removeVaccine = [&]() -> std::function<bool()> {
        list = std::make_unique<schedule::ManualScheduleList>(*mine, prompter);
        list->FKNO = 1;
        EXPECT_TRUE(list->Proc_Init());
        return [&] { return list->Func_Delete(40); };
    };
    const auto recordSeen = [&](int wcd, int rno, const char* sdte) {
        return [&, wcd, rno, sdte]() -> std::function<bool()> {
            // The StoredLine carries the date and the given flag 0 as this workstation last saw
            // them; after the meddling the stored line differs from it.
            return [&, wcd, rno, sdte] {
                return Recording(*mine, prompter, clock)
                    .Proc_Jissi(1, wcd, rno, 1, StoredLine{wcd, rno, d(sdte), 0, {}, 10});
            };
        };
    };
    const auto moveHib3 = [&] { otherMoves(10, 3, "2020-08-03"); };
    const auto recordHib1 = [&] { otherRecords(10, 1); };
    const Case cases[] = {
        {"re-plan after a later dose moved", postpone(true), moveHib3},
        {"re-plan after a dose was given", postpone(true), recordHib1},
        {"move-only after a later dose moved", postpone(false), moveHib3},
        {"editor changing BCG after a Hib dose moved", edit(2, 40, nullptr), moveHib3},
        {"editor adding MR after a dose was given", edit(1, 50, "2021-04-01"), recordHib1},
        {"manual list removing BCG after a dose moved", removeVaccine, moveHib3},
        {"schedule deletion while a dose is given", [] { return [] { return false; }; }, recordHib1, true},
        {"recording a dose moved meanwhile", recordSeen(10, 3, "2020-07-27"), moveHib3},
        {"recording a dose given meanwhile", recordSeen(10, 1, "2020-06-01"), recordHib1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        prompter.clear();
        std::function<bool()> write = c.read();
        std::string changed;
        const auto meddle = [&] {
            c.meddle();
            changed = state();
        };
        // For the deletion case the meddling runs inside deleteSchedule's own question, after it
        // has read and before it writes, so the dummy write from read is replaced.
        if (c.whileAsked) {
            prompter.whileAsked = meddle;
            write = [&] { return deleteSchedule(*mine, prompter, 1); };
        } else {
            meddle();
        }
        // Each write must be refused with kScheduleChangedText as a warning, leave the state
        // exactly as the meddling left it, and not leave a transaction open.
        EXPECT_FALSE(write());
        EXPECT_EQ(prompter.lastText(), kScheduleChangedText);
        EXPECT_EQ(prompter.records().back().kind, MsgKind::Warning);
        EXPECT_EQ(state(), changed);
        EXPECT_FALSE(mine->inTransaction());
    }
}

TEST_F(LostUpdate, TwoRoomsRecordingDifferentDosesOfOneVisitBothSucceed)
{
    // The line as both rooms read it before either recorded: the first visit, not yet given.
    const auto lineOn = [](int wcd) { return StoredLine{wcd, 1, d("2020-06-01"), 0, {}, 10}; };
    ScriptedPrompter other1;
    FixedClock clock2({d("2020-06-01"), 9 * 3600 + 60});
    Recording roomA(*mine, prompter, clock), roomB(*other, other1, clock2);
    // Both lists were read before either recorded.
    ASSERT_TRUE(roomA.Proc_Jissi(1, 10, 1, 1, lineOn(10)));
    // roomB's line for vaccine 20 is still as read, even though roomA just changed the line for
    // vaccine 10, so this record must also succeed.
    ASSERT_TRUE(roomB.Proc_Jissi(1, 20, 1, 1, lineOn(20)));
    const auto given = other->exec("SELECT \"WCD\" FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"JFLG\" = 1 ORDER BY \"WCD\"");
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[0][0].as<int>(), 10);
    EXPECT_EQ(given[1][0].as<int>(), 20);
}

TEST_F(LostUpdate, TwoPostponementsAtOnceGiveTheWinnersResultOrBothNeverAMix)
{
    // Moving the second visit and, at once, the third.
    struct Move {
        const char* from;
        const char* to;
    };
    const Move moves[2] = {{"2020-06-29", "2020-07-06"}, {"2020-07-27", "2020-08-10"}};
    const auto postpone = [&](db::Database& db, ScriptedPrompter& p, const Move& m) {
        schedule::Postponement post(db, p);
        return post.Proc_Init(1) && post.confirm(d(m.from), d(m.to), true);
    };
    // The four possible end states, each made one after the other.
    std::string alone[2], both[2];
    for (int first = 0; first < 2; ++first) {
        reset();
        ScriptedPrompter p({}, true);
        ASSERT_TRUE(postpone(*mine, p, moves[first]));
        alone[first] = state();
        ASSERT_TRUE(postpone(*mine, p, moves[1 - first]));
        both[first] = state();
    }
    // The two single moves must give different states, or the winner check below could not tell
    // which one won.
    ASSERT_NE(alone[0], alone[1]);

    // Counts the rounds in which one postponement lost; the final check needs at least 24, the
    // number of even, blocked rounds among the 48.
    int refusals = 0;
    for (int round = 0; round < 48; ++round) {
        SCOPED_TRACE(round);
        reset();
        db::Database a(conninfo), b(conninfo);
        db::Database* dbs[2] = {&a, &b};
        ScriptedPrompter prompters[2] = {ScriptedPrompter({}, true), ScriptedPrompter({}, true)};
        bool ok[2] = {false, false};
        // Half the rounds queue both behind a third session holding the
        // schedule, so both have read before either writes; the others run
        // freely, one of them starting a little later.
        std::unique_ptr<db::Database> blocker;
        if (round % 2 == 0) {
            blocker = std::make_unique<db::Database>(conninfo);
            // The open transaction holds the row lock on header 1 until the commit below.
            blocker->begin();
            blocker->exec("SELECT * FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = 1 FOR UPDATE");
        }
        std::latch start(2);
        // late runs 0,0,1,1,0,... so across the blocked and free rounds each thread is the late
        // one in turn, delayed by round % 7 ms.
        const int late = (round / 2) % 2;
        std::thread threads[2];
        for (int i = 0; i < 2; ++i)
            threads[i] = std::thread([&, i] {
                // The latch releases both threads together.
                start.arrive_and_wait();
                if (i == late) std::this_thread::sleep_for(std::chrono::milliseconds(round % 7));
                ok[i] = postpone(*dbs[i], prompters[i], moves[i]);
            });
        if (blocker) {
            // 150 ms gives both threads time to queue on the lock before the commit releases it.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            blocker->commit();
        }
        for (auto& t : threads) t.join();

        const std::string end = state();
        // A refusal is only allowed when the other postponement has won, so at least one must
        // succeed.
        ASSERT_TRUE(ok[0] || ok[1]);
        if (ok[0] && ok[1]) {
            // The second began after the first had committed.
            EXPECT_TRUE(end == both[0] || end == both[1]);
        } else {
            const int winner = ok[0] ? 0 : 1;
            // The loser's refusal must leave exactly the winner's result, never a mix of the two
            // moves.
            EXPECT_EQ(end, alone[winner]);
            EXPECT_EQ(prompters[1 - winner].lastText(), kScheduleChangedText);
            ++refusals;
        }
    }
    // The rounds behind the blocker always collide.
    EXPECT_GE(refusals, 24);
}
