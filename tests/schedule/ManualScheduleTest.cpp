// The manual schedule list: the patient lock, the checks before the editor
// opens, and removing vaccines with the header's completion flag.
#include "schedule/ManualSchedule.h"
#include "tests/schedule/EditorFixture.h"

using namespace rimo;
using namespace rimo::test;
using schedule::ManualScheduleList;

namespace {

// Adds a helper that reads the schedule header back from the database, so the tests can check what
// adding and removing vaccines leaves in it.
class ManualSchedule : public EditorDbTest {
protected:
    // Returns "KFLG|today|STRDTE" for schedule kno: the completion flag, whether KDTE falls on the
    // database's current date ("t" or "f"), and the start date as yyyy-mm-dd.
    std::string headerFlags(int kno)
    {
        const auto r = db().exec("SELECT \"KFLG\", \"KDTE\" IS NOT NULL AND \"KDTE\"::date = current_date,"
                                 " TO_CHAR(\"STRDTE\",'YYYY-MM-DD') FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = :KNO",
                                 db::Params().set("KNO", kno));
        // A missing header reads as "none", which the first test expects once its only vaccine has
        // been removed.
        if (r.empty()) return "none";
        return std::string(r[0][0].c_str()) + "|" + r[0][1].c_str() + "|" + r[0][2].c_str();
    }
};

} // namespace

TEST_F(ManualSchedule, ThePatientIsLockedFromTheFirstVaccineUntilTheLastIsRemoved)
{
    ManualScheduleList list(db(), prompter);
    ASSERT_TRUE(list.Proc_Init());
    EXPECT_FALSE(list.patientLocked());
    EXPECT_FALSE(list.hasRows());
    EXPECT_FALSE(list.canAdd());

    // Patient 99 is refused with a message asking for a valid patient number, and adding stays
    // disabled.
    EXPECT_FALSE(list.Func_BefAdd(99));
    EXPECT_EQ(prompter.lastText(), "有効な患者番号を入力してから追加してください。");
    EXPECT_FALSE(list.Func_BefAdd(9999999999LL)); // ten digits fit the field, not the column
    EXPECT_FALSE(list.canAdd());
    // Only after patient 7 is looked up and found does Func_BefAdd(7) pass and turn on canAdd.
    EXPECT_TRUE(list.Proc_DspKanja(7).found);
    ASSERT_TRUE(list.Func_BefAdd(7));
    EXPECT_TRUE(list.canAdd());

    // The editor adds Hib and creates the schedule.
    auto& e = open(1, list.FKNO, 10, "2020-06-01", {"2020-06-29", "2020-07-27", "2021-04-01"});
    ASSERT_TRUE(e.Func_BefCheck([](const auto&) { return true; }));
    ASSERT_TRUE(e.Func_Update());
    // The list takes the new schedule number from the editor. Here that is 1, and the patient
    // becomes locked. Hib's start date plus its three dates gives four rows. In each SKEY the
    // vaccine code 10 is padded as 00000010 and followed by the dose number, so dose 3 is at index
    // 2.
    list.Proc_AfterAdd(e.FKNO);
    EXPECT_EQ(list.FKNO, 1);
    EXPECT_TRUE(list.patientLocked());
    ASSERT_EQ(list.rows().size(), 4u);
    EXPECT_EQ(list.rows()[0].WNAME, "ヒブワクチン");
    EXPECT_EQ(list.rows()[0].WSYURNM, "不活");
    EXPECT_EQ(list.rows()[0].SKEY, " 00000010 01");
    EXPECT_EQ(list.findRow(" 00000010 03"), 2);

    // Reopened on that schedule, the patient is shown and locked.
    ManualScheduleList again(db(), prompter);
    // Setting FKNO before Proc_Init makes the list load an existing schedule rather than start
    // empty.
    again.FKNO = 1;
    ASSERT_TRUE(again.Proc_Init());
    EXPECT_TRUE(again.patientLocked());
    EXPECT_EQ(again.patientId(), 7);
    EXPECT_EQ(again.patient().NAME, "テスト");

    // Declined, nothing happens; removing the only vaccine removes the header.
    prompter.clear();
    // No answer is queued, so the confirmation counts as declined: Proc_Del returns false and all
    // four rows stay.
    EXPECT_FALSE(list.Proc_Del(0));
    EXPECT_EQ(prompter.lastText(), "ヒブワクチンをスケジュールから削除してよろしいですか？");
    EXPECT_EQ(list.rows().size(), 4u);
    prompter.queueAnswer(true);
    ASSERT_TRUE(list.Proc_Del(0));
    // Once the header is gone, FKNO goes back to 0 and the lock is released, as it was straight
    // after Proc_Init.
    EXPECT_EQ(list.FKNO, 0);
    EXPECT_FALSE(list.patientLocked());
    EXPECT_FALSE(list.hasRows());
    EXPECT_EQ(headerFlags(1), "none");
}

// Three lines are stored for vaccine 10 while its pattern has four doses; vaccine 20 has all four,
// so only it may be changed.
TEST_F(ManualSchedule, ChangeRefusals)
{
    header(1, 7, "2020-06-01");
    lines(1, 10, 10, {"2020-06-01", "2020-06-29", "2020-07-27"}); // pattern 10 has four doses
    lines(1, 20, 10, {"2020-06-01", "2020-06-29", "2020-07-27", "2021-04-01"});
    struct Case {
        int wcd, wptn;
        std::string text; // empty: may be changed
    };
    const Case cases[] = {
        {20, 99, "ワクチンパターンが削除されています。修正できません"},
        {30, 10, "ワクチンスケジュールが削除されています。修正できません"},
        {10, 10, "作成時と接種回数が変更になっているため修正できません"},
        {20, 10, ""},
    };
    ManualScheduleList list(db(), prompter);
    list.FKNO = 1;
    ASSERT_TRUE(list.Proc_Init());
    for (const auto& c : cases) {
        prompter.clear();
        // Func_ChkPtn must pass exactly when no message is expected; streaming the code names the
        // failing case.
        EXPECT_EQ(list.Func_ChkPtn(c.wcd, c.wptn), c.text.empty()) << c.wcd;
        EXPECT_EQ(prompter.lastText(), c.text);
    }
    // Proc_AfterUpd finds the row whose SKEY matches and returns its index, so row 3's key gives
    // back 3.
    EXPECT_EQ(list.Proc_AfterUpd(list.rows()[3].SKEY), 3);
}

TEST_F(ManualSchedule, NothingLeftToAdd)
{
    header(1, 7, "2020-06-01");
    // Every vaccine in the master gets a line, so nothing is left to add even for a valid patient.
    for (const auto& r : db().exec("SELECT \"WCD\" FROM \"RIMO\".\"M_VAKZIN\""))
        lines(1, r[0].as<int>(), 10, {"2020-06-01"});
    ManualScheduleList list(db(), prompter);
    list.FKNO = 1;
    ASSERT_TRUE(list.Proc_Init());
    EXPECT_FALSE(list.Func_BefAdd(7));
    EXPECT_EQ(prompter.lastText(), "追加接種可能なワクチンがありません。");
}

TEST_F(ManualSchedule, RemovingAVaccineKeepsTheHeaderRight)
{
    // Hib open from 2020-06-01, BCG given on 2020-09-07, MR open on 2021-04-01.
    struct Case {
        const char* name;
        bool mrOpen;
        int remove;
        std::string flags; // KFLG | KDTE today | STRDTE
    };
    // Remaining after removal: without Hib, BCG on 2020-09-07 is the earliest, so STRDTE moves
    // there. Without BCG, Hib's 2020-06-01 stays the start. When MR is already given, removing Hib
    // leaves only given doses, so KFLG becomes 1 and KDTE is set to today.
    const Case cases[] = {
        {"open doses remain", true, 10, "0|f|2020-09-07"},
        {"a given vaccine goes", true, 40, "0|f|2020-06-01"},
        {"only given doses remain", false, 10, "1|t|2020-09-07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs the fixture setup again, so each case builds its schedule anew. The last argument
        // to lines marks doses as given (1) or open (0).
        SetUp();
        header(1, 7, "2020-06-01");
        lines(1, 10, 10, {"2020-06-01", "2020-06-29", "2020-07-27", "2021-04-01"});
        lines(1, 40, 10, {"2020-09-07"}, 1);
        lines(1, 50, 10, {"2021-04-01"}, c.mrOpen ? 0 : 1);
        ManualScheduleList list(db(), prompter);
        list.FKNO = 1;
        ASSERT_TRUE(list.Proc_Init());
        ASSERT_TRUE(list.Func_Delete(c.remove));
        // The header survives because other vaccines remain, so the schedule number and the
        // patient lock are kept.
        EXPECT_EQ(list.FKNO, 1);
        EXPECT_TRUE(list.patientLocked());
        EXPECT_EQ(headerFlags(1), c.flags);
    }
}
