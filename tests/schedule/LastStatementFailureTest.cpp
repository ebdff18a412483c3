// The last statement of a writing operation fails: the whole operation is
// rolled back, the failure is reported, and every table is as it was.
#include <gtest/gtest.h>

#include <functional>

#include "core/Clock.h"
#include "daily/ScheduleList.h"
#include "db/Row.h"
#include "masters/CustomPatterns.h"
#include "masters/PatientRegister.h"
#include "masters/Users.h"
#include "masters/VaccineKinds.h"
#include "masters/VaccinePatterns.h"
#include "masters/Vaccines.h"
#include "schedule/AutoSchedule.h"
#include "schedule/CustomPatternPlan.h"
#include "tests/support/TestCluster.h"

using namespace rimo;

namespace {

// Every row of the tables a write may touch, as one text.
std::string snapshot(db::Database& db)
{
    // Each row is cast to text with t::text and prefixed by its table name, so any added, removed
    // or changed row in the ten tables alters the result; ORDER BY 1 keeps the order independent
    // of physical row order.
    std::string all;
    for (const char* t : {"D_VAKZINHSC", "D_VAKZINMSC", "M_VAKZINPTN", "M_VAKZINSC", "M_DYSCH", "M_DYSCM", "M_KANJA",
                          "M_USER", "M_VAKZIN", "M_VAKZINSYU"})
        for (const auto& r : db.exec(std::string("SELECT t::text FROM \"RIMO\".\"") + t + "\" t ORDER BY 1"))
            all += std::string(t) + r[0].as<std::string>() + "\n";
    return all;
}

// Makes every `event` statement on `table` fail.
void failOn(db::Database& db, const std::string& table, const std::string& event)
{
    // The function raises unconditionally, so every statement of the chosen event on the chosen
    // table fails.
    db.exec("CREATE OR REPLACE FUNCTION \"RIMO\".fail_last() RETURNS trigger LANGUAGE plpgsql AS"
            " $$BEGIN RAISE EXCEPTION 'refused'; END$$");
    // A statement-level trigger fires even when the statement touches no rows, so a write cannot
    // slip past it by matching nothing.
    db.exec("CREATE TRIGGER fail_last BEFORE " + event + " ON \"RIMO\".\"" + table
            + "\" FOR EACH STATEMENT EXECUTE FUNCTION \"RIMO\".fail_last()");
}

} // namespace

TEST(LastStatementFailure, EveryWriteIsAllOrNothing)
{
    struct Case {
        const char* what;
        const char* table;
        const char* event;
        const char* text;
        std::function<bool(db::Database&, Prompter&)> write;
    };
    // A fixed clock keeps every plan dependent only on the inputs.
    FixedClock clock({*Date::parse("2020-05-20"), 0});
    const Case cases[] = {
        {"automatic plan", "D_VAKZINMSC", "INSERT", "作成に失敗しました。",
         [&](db::Database& db, Prompter& p) {
             schedule::AutoScInput in;
             in.patientId = 7;
             in.startDate = *Date::parse("2020-06-01");
             in.vaccines = {{10, "ヒブワクチン"}};
             return schedule::Func_CreateAuto(db, p, clock, in, false).ok;
         }},
        {"custom-pattern plan", "D_VAKZINMSC", "INSERT", "作成に失敗しました。",
         [&](db::Database& db, Prompter& p) {
             schedule::CustomPatternPlanner planner(db, p, clock);
             return planner.create({7, *Date::parse("2020-06-01"), 2, ""});
         }},
        {"schedule deletion", "D_VAKZINMSC", "DELETE", "削除に失敗しました。",
         [](db::Database& db, Prompter& p) { return deleteSchedule(db, p, 1); }},
        {"pattern save", "M_VAKZINSC", "INSERT", "登録に失敗しました。",
         [](db::Database& db, Prompter& p) {
             PatternMaster m(db, p);
             auto hib = *m.find(10, 10);
             // Changing one row's interval gives the save something to write.
             hib.rows[4].KANKAKU = 8;
             return m.save(hib);
         }},
        {"custom pattern save", "M_DYSCM", "INSERT", "作成に失敗しました。",
         [](db::Database& db, Prompter& p) {
             CustomPatternEditor editor(db, p);
             editor.Func_BefInsert(1);
             return editor.save("変更");
         }},
        {"custom pattern copy", "M_DYSCM", "INSERT", "コピーに失敗しました。",
         [](db::Database& db, Prompter& p) {
             return CustomPatternList(db, p).copy({1, "初回のみ同時接種せず"}).has_value();
         }},
        {"new patient", "M_KANJA", "INSERT", "更新に失敗しました。",
         [](db::Database& db, Prompter& p) {
             Patient pt;
             pt.ID = 8;
             pt.NAME = "佐藤";
             pt.BIRTH = *Date::parse("2021-01-05");
             return PatientRegister(db, p, false).save(pt);
         }},
        {"changed patient", "M_KANJA", "UPDATE", "更新に失敗しました。",
         [](db::Database& db, Prompter& p) {
             PatientRegister reg(db, p, false);
             Patient pt = *reg.Proc_DspKanja(7);
             pt.KANA = "ヤマダ";
             return reg.save(pt);
         }},
        {"patient deletion", "M_KANJA", "DELETE", "削除に失敗しました。",
         [](db::Database& db, Prompter& p) { return PatientRegister(db, p, false).remove(7); }},
        {"new user", "M_USER", "INSERT", "更新に失敗しました。",
         [](db::Database& db, Prompter& p) {
             return UserMaster(db, p).save({"taro", "pw", "太郎", "たろう"});
         }},
        {"changed user", "M_USER", "UPDATE", "更新に失敗しました。",
         [](db::Database& db, Prompter& p) {
             UserMaster users(db, p);
             User u = *users.find("admin");
             u.PASSW = "changed";
             return users.save(u);
         }},
        {"user deletion", "M_USER", "DELETE", "削除に失敗しました。",
         [](db::Database& db, Prompter& p) {
             UserMaster users(db, p);
             return users.remove(users.find("admin"), "taro");
         }},
        {"new vaccine kind", "M_VAKZINSYU", "INSERT", "登録に失敗しました。",
         [](db::Database& db, Prompter& p) {
             return VaccineKindMaster(db, p).save({40, "新種別", "新", 1, 2});
         }},
        {"changed vaccine kind", "M_VAKZINSYU", "UPDATE", "登録に失敗しました。",
         [](db::Database& db, Prompter& p) {
             VaccineKindMaster kinds(db, p);
             VaccineKind k = *kinds.find(20);
             k.KANKAKU = 14;
             return kinds.save(k);
         }},
        {"vaccine kind deletion", "M_VAKZINSYU", "DELETE", "削除に失敗しました。",
         [](db::Database& db, Prompter& p) {
             VaccineKindMaster kinds(db, p);
             return kinds.remove(kinds.find(30));
         }},
        {"new vaccine", "M_VAKZIN", "INSERT", "更新に失敗しました。",
         [](db::Database& db, Prompter& p) {
             Vaccine v;
             v.WCD = 901;
             v.WNAME = "新ワクチン";
             v.WRNAME = "新ワ";
             v.KIGO = "新";
             v.WSYU = 20;
             return VaccineMaster(db, p).save(v);
         }},
        {"changed vaccine", "M_VAKZIN", "UPDATE", "更新に失敗しました。",
         [](db::Database& db, Prompter& p) {
             VaccineMaster vaccines(db, p);
             Vaccine v = *vaccines.find(10);
             v.DSPFLG = 1;
             return vaccines.save(v);
         }},
        {"vaccine deletion", "M_VAKZIN", "DELETE", "削除に失敗しました。",
         [](db::Database& db, Prompter& p) {
             VaccineMaster vaccines(db, p);
             return vaccines.remove(vaccines.find(900));
         }},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh database from the test cluster, so neither the trigger nor a
        // half-done write of one case can reach the next.
        db::Database db(test::TestCluster::instance().createSetupDatabase("last"));
        db.exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"BIRTH\") VALUES (7,'山田','2020-04-01')");
        // Schedule 1 with one Hib line gives the deletion case a line to delete, and gives the
        // plan cases an existing schedule to ask about.
        db.exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\") VALUES (1,7,0)");
        db.exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\") VALUES "
                "(1,10,1,'2020-06-01',0,10)");
        // A kind no vaccine uses and a vaccine without patterns: both may be deleted.
        db.exec("INSERT INTO \"RIMO\".\"M_VAKZINSYU\" VALUES (30,'未使用','未',0,0)");
        db.exec("INSERT INTO \"RIMO\".\"M_VAKZIN\" VALUES (900,'ﾐｼﾖｳ','未使用','未使',20,0,0,'未')");
        const std::string before = snapshot(db);
        // The trigger is installed after the setup inserts and the snapshot, so those succeed.
        failOn(db, c.table, c.event);
        // With an empty script and Yes as the default answer, every question is answered Yes, such
        // as the existing-schedule one, so each write goes on to its failing statement.
        ScriptedPrompter prompter({}, true);
        EXPECT_FALSE(c.write(db, prompter)) << c.what;
        EXPECT_EQ(prompter.lastText(), c.text) << c.what;
        // The operation must end its own transaction on failure rather than leaving it open for
        // the caller.
        EXPECT_FALSE(db.inTransaction()) << c.what;
        // Triggers do not fire on SELECT, so dropping this one is cleanup and does not change what
        // snapshot sees.
        db.exec("DROP TRIGGER fail_last ON \"RIMO\".\"" + std::string(c.table) + "\"");
        // Equality with the earlier snapshot shows that every statement before the failing one was
        // undone too.
        EXPECT_EQ(snapshot(db), before) << c.what;
    }
}
