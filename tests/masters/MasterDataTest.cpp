/*
 * Tests the master-data logic against a database seeded for the fixture. It covers four areas.
 * Vaccine kinds and vaccines refuse deletion while referenced. Vaccine patterns refuse overlapping
 * month windows. The custom pattern editor checks dose orders before saving and copying. The user
 * master protects the logged-in user. Each test shares the prompter `yes` with the masters it
 * builds, and reads lastText() after each call. Steps within a test depend on their order, because
 * each one changes rows that later steps read.
 */
#include <gtest/gtest.h>

#include "db/Row.h"
#include "masters/CustomPatterns.h"
#include "masters/VaccineKinds.h"
#include "masters/VaccinePatterns.h"
#include "masters/Vaccines.h"
#include "masters/Users.h"
#include "tests/support/DbTest.h"

using namespace rimo;

namespace {

class MasterDataTest : public test::DbTest {
protected:
    MasterDataTest() : DbTest(DatabasePer::Test, "mst") {}
    // Reads the first column of the first row as an int, so it is meant for single-row aggregates
    // such as count(*).
    int count(const std::string& sql) { return db().exec(sql)[0][0].as<int>(); }
    // Built with no scripted answers and true; the removals at the end of the first test succeed
    // after a confirmation question is recorded.
    ScriptedPrompter yes{{}, true};
};

} // namespace

TEST_F(MasterDataTest, KindsAndVaccinesRefuseWhatIsInUse)
{
    VaccineKindMaster kinds(db(), yes);
    // In the seed data, kind 10 is referenced by the vaccine master and vaccine 10 by a pattern,
    // so both removals return false with a reason.
    EXPECT_FALSE(kinds.remove(kinds.find(10)));
    EXPECT_EQ(yes.lastText(), "このワクチン種別はワクチンマスタで使用されています。削除できません。");
    VaccineMaster vaccines(db(), yes);
    EXPECT_FALSE(vaccines.remove(vaccines.find(10)));
    EXPECT_EQ(yes.lastText(), "このワクチンはワクチンパターン登録されています。削除できません。");

    // A new kind and a hidden vaccine of it; the vaccine leaves the pattern screens.
    EXPECT_TRUE(kinds.save({30, "テスト種別", "テ", 1, 2}));
    // The flags given here make displayMark of DSPFLG show the hidden mark checked below.
    Vaccine v{170, "ﾃｽﾄ", "テストワクチン", "テス", "テ", 30, 1, 1, "", ""};
    EXPECT_TRUE(vaccines.save(v));
    EXPECT_EQ(vaccines.find(170)->WSYURNM, "テ");
    EXPECT_EQ(displayMark(vaccines.find(170)->DSPFLG), std::string("×"));
    PatternMaster patterns(db(), yes);
    // A hidden vaccine must not be offered on the pattern screens.
    for (const auto& pv : patterns.offeredVaccines()) EXPECT_NE(pv.WCD, 170);
    // Kind 30 is still used by vaccine 170 here; only after vaccine 170 is removed can kind 30 go
    // too, so these three calls must stay in this order.
    EXPECT_FALSE(kinds.remove(kinds.find(30)));
    EXPECT_TRUE(vaccines.remove(vaccines.find(170)));
    // The confirmation question is built from the vaccine's name field, not its short or
    // half-width form.
    EXPECT_EQ(yes.records()[yes.records().size() - 1].text, "テストワクチンを削除します。\r\nよろしいですか？");
    EXPECT_TRUE(kinds.remove(kinds.find(30)));

    struct Case {
        Vaccine v;
        const char* text;
    };
    // Each case breaks exactly one rule while every other field stays valid, so the message
    // identifies that rule; blank-only names count as empty, and "略称長い" has four characters
    // against a limit of two.
    const Case refusals[] = {
        {{0, "", "名", "略", "記", 10, 0, 0, "", ""}, "コードが未入力です。"},
        {{171, "", "   ", "略", "記", 10, 0, 0, "", ""}, "ワクチン名称が入力されていません。"},
        {{171, "", "名", " ", "記", 10, 0, 0, "", ""}, "ワクチン略称が入力されていません。"},
        {{171, "", "名", "略", "", 10, 0, 0, "", ""}, "ワクチン記号が入力されていません。"},
        {{171, "", "名", "略", "記", 0, 0, 0, "", ""}, "ワクチン種別が選択されていません。"},
        {{171, "", "名", "略称長い", "記", 10, 0, 0, "", ""}, "ワクチン略称は2文字以内で入力してください。"},
    };
    for (const auto& c : refusals) {
        EXPECT_FALSE(vaccines.save(c.v)) << c.text;
        EXPECT_EQ(yes.lastText(), c.text);
    }
    // A blank-only kind name is refused as empty.
    EXPECT_FALSE(kinds.save({40, "  ", "", 0, 0}));
    EXPECT_EQ(yes.lastText(), "名称が未入力です。");
}

TEST_F(MasterDataTest, PatternOverlapAndDoseRows)
{
    PatternMaster m(db(), yes);
    // Vaccine 110 has the windows 12-15 (pattern 10) and 60-72 (pattern 20).
    struct Case {
        int strm, endm;
        bool accepted;
    };
    // Inclusive ends are traced: 13-14 lies inside 12-15, 1-12 touches 12, 15-20 touches 15, 1-100
    // spans both windows, and only 16-59 fits the gap, which stores it as pattern 90.
    const Case cases[] = {{13, 14, false}, {1, 12, false}, {15, 20, false}, {1, 100, false}, {16, 59, true}};
    for (const auto& c : cases) {
        VaccinePattern p;
        p.WCD = 110;
        p.WPTN = 90;
        p.STRM = c.strm;
        p.ENDM = c.endm;
        EXPECT_EQ(m.save(p), c.accepted) << c.strm << "-" << c.endm;
        if (!c.accepted) {
            EXPECT_EQ(yes.lastText(), "開始月齢～終了月齢で期間が重複するパターン登録されています。");
        }
    }
    // Editing a pattern's own window is no overlap.
    auto own = *m.find(110, 10);
    // Pattern 90 from the loop starts at 16, so ending at 16 overlaps. The next save moves the
    // window to 11-15, which overlaps the old 12-15, and is accepted, so the check skips the
    // pattern's own row.
    own.ENDM = 16;
    EXPECT_FALSE(m.save(own)); // 16 now touches pattern 90 (16-59)
    own.ENDM = 15;
    own.STRM = 11;
    EXPECT_TRUE(m.save(own));

    // Four doses to two leaves exactly RNO 1; a zero interval in a visible row is refused, a hidden one ignored.
    auto hib = *m.find(10, 10);
    // Dose rows are indexed by RNO, so rows[4] is dose 4, given at month 12.
    ASSERT_EQ(hib.KAISU, 4);
    EXPECT_EQ(hib.rows[4].KMON, 12);
    hib.KAISU = 2;
    // This zero lies beyond KAISU, so it is not validated.
    hib.rows[3].KANKAKU = 0;
    EXPECT_TRUE(m.save(hib));
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_VAKZINSC\" WHERE \"WCD\"=10 AND \"WPTN\"=10"), 1);
    // Raising the count to 3 makes row 3 visible again; its zero interval is refused and
    // PatternFocus points at that row.
    hib.KAISU = 3;
    PatternFocus focus;
    EXPECT_FALSE(m.save(hib, &focus));
    EXPECT_EQ(yes.lastText(), "間隔が０になっています。");
    EXPECT_EQ(focus.field, PatternFocus::Interval);
    EXPECT_EQ(focus.row, 3);

    // A pattern used by a schedule line cannot be deleted; an unused one can, and its code is reusable.
    db().exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\") VALUES "
              "(1,20,1,'2020-06-01',0,10)");
    // The schedule line inserted above uses vaccine 20 with pattern 10, so only pattern 20 is free
    // to delete.
    EXPECT_FALSE(m.remove(20, 10));
    EXPECT_EQ(yes.lastText(), "既に本パターンを使用して接種予定が作成されているため削除できません。");
    EXPECT_TRUE(m.remove(20, 20));
    VaccinePattern again;
    again.WCD = 20;
    again.WPTN = 20;
    again.STRM = 7;
    again.ENDM = 11;
    again.KAISU = 3;
    again.rows[2] = {4, 1, 0, false};
    again.rows[3] = {60, 0, 12, false};
    EXPECT_TRUE(m.save(again));
    EXPECT_EQ(yes.lastText(), "登録しました。");
    for (const auto& [field, text] :
         std::vector<std::pair<int, const char*>>{{0, "パターンコード未入力です。"}, {1, "終了月齢が未入力です。"}}) {
        // Each bad copy changes one field, leaving again itself valid.
        VaccinePattern bad = again;
        if (field == 0)
            bad.WPTN = 0;
        else
            bad.ENDM = 0;
        EXPECT_FALSE(m.save(bad));
        EXPECT_EQ(yes.lastText(), text);
    }
}

TEST_F(MasterDataTest, CustomPatternOrdersChecksSaveAndCopy)
{
    {
        CustomPatternEditor editor(db(), yes);
        // While one editor exists, a second construction throws; the block ends before the next
        // editor is built further down.
        EXPECT_THROW(CustomPatternEditor(db(), yes), db::DbError); // one editor at a time
        // Adds vaccine 10 with pattern 10: four doses, each with an empty order.
        editor.Proc_AddW(10, 10);
        auto doses = editor.Proc_DispDBG();
        ASSERT_EQ(doses.size(), 4u);
        EXPECT_EQ(doses[0].JNOMK, "");
        EXPECT_FALSE(editor.save("テスト"));
        EXPECT_EQ(yes.lastText(), "全ての接種順を入力する必要があります。");
        EXPECT_TRUE(editor.setOrder(10, 1, 10));
        EXPECT_FALSE(editor.setOrder(10, 2, 10));
        EXPECT_EQ(yes.lastText(), "同じワクチンで既にその順番は使用されています。");
        // Dose orders must rise with RNO: dose 1 already has 10, so 5 is refused for dose 2.
        EXPECT_FALSE(editor.setOrder(10, 2, 5));
        EXPECT_EQ(yes.lastText(), "過去接種回に指定された順番より大きいものがあります。");
        // Gives doses 2 to 4 the orders 20, 30 and 40.
        for (int rno = 2; rno <= 4; ++rno) EXPECT_TRUE(editor.setOrder(10, rno, 10 * rno));
        // BCG (window 5-11 months) ordered after Hib dose 4, which needs month age 12: rule 1.
        editor.Proc_AddW(40, 10);
        // Order 50 places BCG after Hib dose 4 (order 40, month 12), outside BCG's 5-11 window.
        EXPECT_TRUE(editor.setOrder(40, 1, 50));
        EXPECT_FALSE(editor.save("テスト"));
        EXPECT_EQ(yes.lastText(),
                  "ＢＣＧの初回接種以前にヒブワクチン（接種可能月齢12ヶ月）があるため接種可能期間外となります。登録でき"
                  "ません。");
        // Order 35 falls between Hib doses 3 (30) and 4 (40), which satisfies rule 1.
        EXPECT_TRUE(editor.setOrder(40, 1, 35));
        // MR (from 12 months) ordered before BCG's first dose: rule 2.
        editor.Proc_AddW(50, 10);
        // Order 30 puts MR before BCG's 35, which breaks rule 2; order 60 then moves it after.
        EXPECT_TRUE(editor.setOrder(50, 1, 30));
        EXPECT_FALSE(editor.save("テスト"));
        EXPECT_EQ(yes.lastText(),
                  "ＢＣＧの初回接種以前に麻疹、風疹（ＭＲ）の接種があるため接種可能期間外となります。登録できません。");
        EXPECT_TRUE(editor.setOrder(50, 1, 60));
        EXPECT_FALSE(editor.save(""));
        EXPECT_EQ(yes.lastText(), "独自予定パターン名称が入力されていません。");
        EXPECT_TRUE(editor.save("テスト"));
        EXPECT_EQ(editor.FDYNO(), 6);
    }
    // Six rows are stored: four Hib doses, one BCG and one MR.
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_DYSCM\" WHERE \"DYNO\" = 6"), 6);

    CustomPatternList list(db(), yes);
    // A copy takes the next number and appends "-COPY" to the name. With the 46-character name
    // below, the name is kept unchanged.
    const auto copied = list.copy({6, "テスト"});
    ASSERT_EQ(copied, 7);
    EXPECT_EQ(list.load().back().DYNM, "テスト-COPY");
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_DYSCM\" WHERE \"DYNO\" = 7"), 6);
    const std::string longName(46, 'x');
    EXPECT_EQ(list.copy({6, longName}), 8);
    EXPECT_EQ(list.load().back().DYNM, longName);
    // Removal deletes the pattern's rows in M_DYSCM and its row in M_DYSCH.
    EXPECT_TRUE(list.remove(7));
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_DYSCM\" WHERE \"DYNO\" = 7"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_DYSCH\" WHERE \"DYNO\" = 7"), 0);

    // Changing a stored pattern: its rows come back into the working table.
    CustomPatternEditor editor(db(), yes);
    // Stored pattern 1 is loaded into the editor: the call returns its name, and its 15 doses can
    // be edited again.
    EXPECT_EQ(editor.Func_BefInsert(1), std::optional<std::string>("初回のみ同時接種せず"));
    EXPECT_EQ(editor.Proc_DispDBG().size(), 15u);
    EXPECT_EQ(editor.addableVaccines().front().first, 100);
}

TEST_F(MasterDataTest, UsersKeepTheLoggedInUserAndRankTwo)
{
    UserMaster users(db(), yes);
    // The second argument is the logged-in user; removing oneself is refused.
    EXPECT_FALSE(users.remove(users.find("admin"), "admin"));
    EXPECT_EQ(yes.lastText(), "自分自身（ログイン中）は削除できません。");
    // Trailing blanks are cut from the ID and the password, and rank 0 is stored as 2.
    EXPECT_TRUE(users.save({"staff  ", "pw  ", "受付", "うけつけ", 0}));
    EXPECT_EQ(users.find("staff")->PASSW, "pw");
    EXPECT_EQ(users.find("staff")->RANK, 2);
    yes.clear();
    EXPECT_FALSE(users.save({"staff", "pw", "受付", "うけつけ", 0})); // unchanged: silent
    // Exactly one record is expected, with no message saying that anything was written.
    EXPECT_EQ(yes.records().size(), 1u);
    EXPECT_TRUE(users.save({"staff", "pw", "受付", "うけつけ２", 0}));
    EXPECT_EQ(users.find("staff")->USERKANA, "うけつけ２");
    EXPECT_TRUE(users.remove(users.find("staff"), "admin"));
    EXPECT_EQ(yes.records()[yes.records().size() - 1].text, "ユーザーＩＤ「staff」を削除します。\r\nよろしいですか？");
    // A missing password is refused; here the empty reading is not reported first.
    EXPECT_FALSE(users.save({"x", "", "名", "", 0}));
    EXPECT_EQ(yes.lastText(), "パスワードが未入力です。");
}
