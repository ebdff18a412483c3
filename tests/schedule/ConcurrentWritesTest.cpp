// Two workstations writing the same schedule at once: a dose recorded while
// another postpones. Whatever order the database gives them, the result is
// one of the two orders, never a mix.
#include <gtest/gtest.h>

#include <thread>

#include "core/Clock.h"
#include "daily/Recording.h"
#include "db/Row.h"
#include "schedule/Postponement.h"
#include "tests/support/TestCluster.h"

using namespace rimo;

TEST(ConcurrentWrites, RecordingWhilePostponingSerialisesOnTheSchedule)
{
    // Each test gets a database of its own from the cluster, so patient 7 and schedule 1 cannot
    // clash with rows written by other tests.
    const std::string conninfo = test::TestCluster::instance().createSetupDatabase("conc");
    db::Database setup(conninfo);
    setup.exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"BIRTH\") VALUES (7,'山田','2020-04-01')");
    setup.exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\") VALUES (1,7,0)");
    setup.exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\") VALUES"
               " (1,10,1,'2020-06-01',0,10), (1,10,2,'2020-06-29',0,10), (1,10,3,'2020-07-27',0,10)");

    for (int round = 0; round < 4; ++round) {
        // Every round starts from the same schedule: nothing given, and dose RNO on 2020-06-01 +
        // (RNO − 1) × 28 days. For example, RNO 3 gets 2020-06-01 + 56 = 2020-07-27.
        setup.exec(
            "UPDATE \"RIMO\".\"D_VAKZINMSC\" SET \"JFLG\" = 0, \"SDTE\" = '2020-06-01'::date + (\"RNO\" - 1) * 28");
        db::Database blocker(conninfo), a(conninfo), b(conninfo);
        // Both writers queue behind a third session holding the schedule.
        blocker.begin();
        // FOR UPDATE holds the header row's lock until commit, so both writers queue behind this
        // session, as the test expects of them.
        blocker.exec("SELECT * FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = 1 FOR UPDATE");

        ScriptedPrompter pa({}, true), pb({}, true);
        FixedClock clock({*Date::parse("2020-06-01"), 0});
        bool recorded = false, postponed = false;
        Recording recording(a, pa, clock);
        schedule::Postponement postponement(b, pb);
        // Proc_Init runs here on the main thread, before either writer starts, and must succeed
        // for the round to mean anything.
        ASSERT_TRUE(postponement.Proc_Init(1));
        std::thread first, second;
        const auto record = [&] { recorded = recording.Proc_Jissi(1, 10, 1, 1); };
        const auto postpone = [&] {
            postponed = postponement.confirm(*Date::parse("2020-06-01"), *Date::parse("2020-06-08"), true);
        };
        // Alternate which one queues first.
        if (round % 2) {
            first = std::thread(record);
            // The pause only makes it likely that the first thread queues first. The checks below
            // accept either order, so a different order does not fail the test.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            second = std::thread(postpone);
        } else {
            first = std::thread(postpone);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            second = std::thread(record);
        }
        // This gives the second thread time to queue on the lock too, before the blocker releases
        // it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        blocker.commit();
        first.join();
        second.join();

        const auto lines = setup.exec(
            "SELECT \"RNO\", TO_CHAR(\"SDTE\",'YYYY-MM-DD'), \"JFLG\" FROM \"RIMO\".\"D_VAKZINMSC\" ORDER BY \"RNO\"");
        ASSERT_EQ(lines.size(), 3u) << round;
        const std::string dose1 = lines[0][1].as<std::string>();
        const int given1 = lines[0][2].as<int>();
        // In both orders the recording succeeds and dose 1 ends up given.
        EXPECT_TRUE(recorded) << round;
        EXPECT_EQ(given1, 1) << round;
        // With re-planning, dose 1 moves a week to 06-08 and dose 2 moves the same week, from
        // 06-29 to 07-06.
        if (postponed) {
            // Postponed first, then recorded: the moved dose is the one given.
            EXPECT_EQ(dose1, "2020-06-08") << round;
            EXPECT_EQ(lines[1][1].as<std::string>(), "2020-07-06") << round;
        } else {
            // Recorded first: the postponement found a given dose and wrote nothing.
            EXPECT_EQ(dose1, "2020-06-01") << round;
            EXPECT_EQ(lines[1][1].as<std::string>(), "2020-06-29") << round;
            EXPECT_EQ(pb.lastText(), schedule::kScheduleChangedText) << round;
        }
        // The schedule header's KFLG stays 0 whichever writer went first.
        EXPECT_EQ(setup.exec("SELECT \"KFLG\" FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = 1")[0][0].as<int>(), 0);
    }
}

TEST(ConcurrentWrites, AWriterBehindAScheduleHeldTooLongGivesUpAndSaysWhy)
{
    const std::string conninfo = test::TestCluster::instance().createSetupDatabase("held");
    db::Database setup(conninfo), holder(conninfo), room(conninfo);
    setup.exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"BIRTH\") VALUES (7,'山田','2020-04-01')");
    setup.exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\") VALUES (1,7,0)");
    setup.exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\") VALUES"
               " (1,10,1,'2020-06-01',0,10)");
    // Another workstation holds the schedule (a write left waiting on a question).
    holder.begin();
    // The holder keeps the lock until after the recording returns, so the recording never gets the
    // row.
    holder.exec("SELECT * FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = 1 FOR UPDATE");
    ScriptedPrompter prompter;
    FixedClock clock({*Date::parse("2020-06-01"), 0});
    // The test expects the recording to return false instead of waiting on the held lock.
    EXPECT_FALSE(Recording(room, prompter, clock).Proc_Jissi(1, 10, 1, 1));
    holder.rollback();
    EXPECT_EQ(prompter.lastText(),
              "実施処理に失敗しました。\r\n他の端末が同じデータを使用中です。しばらくしてからもう一度行ってください。");
    // JFLG is still 0 after the failed recording, and the failed call left no transaction open on
    // its connection.
    EXPECT_EQ(setup.exec("SELECT \"JFLG\" FROM \"RIMO\".\"D_VAKZINMSC\"")[0][0].as<int>(), 0);
    EXPECT_FALSE(room.inTransaction());
}
