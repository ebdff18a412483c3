/*
 * Drives the vaccine pattern maintenance form against the MastersScreens database, whose seed data
 * includes vaccine 10 (ヒブワクチン, patterns 10, 20 and 30) and vaccine 100. SetUp adds vaccine 170
 * with one pattern and a hidden vaccine 180. The helpers pick a vaccine in the combo box, type a
 * pattern's four main fields and count a pattern's dose rows. Each test builds a form, shows it
 * active, then acts on its widgets. It checks the labels, the focus, the prompter's last message
 * and the rows written to the tables.
 */
#include <QComboBox>
#include <QLabel>

#include "masters/FrmMntVakPtn.h"
#include "tests/masters_screens/MastersFixture.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"

using namespace rimo;
using namespace rimo::ui;
using test::MastersScreens;

namespace {

class PatternScreen : public MastersScreens {
protected:
    // The base set-up runs before the inserts, so vaccine 170 and its pattern are added on top of
    // the fixture's seed data.
    void SetUp() override
    {
        MastersScreens::SetUp();
        // A vaccine with the single pattern 2-6 months, and a hidden one.
        db().exec("INSERT INTO \"RIMO\".\"M_VAKZIN\" VALUES (170,'ﾃｽﾄ','テスト','テス',20,0,0,'テ'),"
                  " (180,'ｶｸｼ','隠し','隠',20,0,1,'隠')");
        // Values in order: vaccine 170, pattern 1, start month 2, end month 6, one dose; later
        // tests select this row as row 0 of vaccine 170's list.
        db().exec("INSERT INTO \"RIMO\".\"M_VAKZINPTN\" VALUES (170,1,2,6,1)");
    }
    // The combo's item data holds the vaccine code; an unknown code makes findData return -1,
    // which leaves the combo with no current item.
    void choose(TFrmMntVakPtn& form, int WCD) { form.cmbVakzin->setCurrentIndex(form.cmbVakzin->findData(WCD)); }
    void enter(TFrmMntVakPtn& form, int WPTN, int STRM, int ENDM, int KAISU)
    {
        type(form.nedtWPTN, QString::number(WPTN));
        // A start age of 0 is typed as an empty field, so callers pass 0 to leave the start age
        // unset.
        type(form.nedtSTRM, STRM ? QString::number(STRM) : QString());
        type(form.nedtENDM, QString::number(ENDM));
        type(form.nedtKAISU, QString::number(KAISU));
    }
    // The codes are integers, so they can be joined into the SQL text without quoting.
    int doseRows(int WCD, int WPTN)
    {
        return count("SELECT count(*) FROM \"RIMO\".\"M_VAKZINSC\" WHERE \"WCD\" = " + std::to_string(WCD)
                     + " AND \"WPTN\" = " + std::to_string(WPTN));
    }
};

} // namespace

TEST_F(PatternScreen, ShowsThePatternWithItsDoseRows)
{
    TFrmMntVakPtn form(*context);
    test::showActive(&form);
    QStringList offered;
    for (int i = 0; i < form.cmbVakzin->count(); ++i) offered << form.cmbVakzin->itemText(i);
    EXPECT_TRUE(offered.contains(QStringLiteral("テスト")));
    EXPECT_FALSE(offered.contains(QStringLiteral("隠し"))); // hidden vaccines are not offered
    EXPECT_EQ(titles(form.dbgMei), (QStringList{"CD", "開始月齢", "終了月齢", "接種回数"}));
    EXPECT_EQ(column(form.dbgMei, 0), (QStringList{"10", "20", "30"}));
    EXPECT_EQ(form.lblWNM->text(), QStringLiteral("ヒブワクチン"));
    EXPECT_EQ(form.lblNINI->text(), QStringLiteral("定期"));
    EXPECT_EQ(form.lblSts->text(), QStringLiteral("修正"));
    EXPECT_EQ(form.nedtKAISU->value(), 4);
    // Interval fields exist for doses 2 to 7; with 4 doses only 2, 3 and 4 are visible.
    for (int n = 2; n <= 7; ++n) EXPECT_EQ(form.nedtKAN[n]->isVisible(), n <= 4) << n;
    EXPECT_EQ(form.nedtKM[4]->value(), 12);
    EXPECT_EQ(QApplication::focusWidget(), form.nedtWPTN);

    // Another vaccine shows its first pattern; an optional one says so.
    choose(form, 100);
    EXPECT_EQ(form.nedtWPTN->value(), 10);
    EXPECT_EQ(form.lblNINI->text(), QStringLiteral("任意"));
    EXPECT_EQ(form.nedtKAISU->value(), 2);
    EXPECT_FALSE(form.nedtKAN[3]->isVisible());

    // A code that does not exist is new; code 0 hides the status.
    type(form.nedtWPTN, "99");
    // Tab leaves the code field, and leaving it is what triggers the lookup of pattern 99.
    test::typeKey(Qt::Key_Tab);
    EXPECT_EQ(form.lblSts->text(), QStringLiteral("新規"));
    EXPECT_TRUE(form.lblSts->isVisible());
    EXPECT_EQ(form.nedtENDM->text(), QString());
    type(form.nedtWPTN, "");
    test::typeKey(Qt::Key_Tab);
    // Clearing the code counts as code 0, which hides the status label rather than showing 新規.
    EXPECT_FALSE(form.lblSts->isVisible());

    // Raising the number of doses shows the rows and moves on to dose 2.
    type(form.nedtKAISU, "3");
    test::typeKey(Qt::Key_Tab);
    EXPECT_TRUE(form.nedtKAN[3]->isVisible());
    EXPECT_FALSE(form.nedtKAN[4]->isVisible());
    // Events are processed first, because the focus only moves to dose 2's interval once the
    // queued events have run.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form.nedtKAN[2]);
}

TEST_F(PatternScreen, OverlappingWindowsAreRefused)
{
    TFrmMntVakPtn form(*context);
    test::showActive(&form);
    choose(form, 170);
    ASSERT_EQ(form.model->rowCount(), 1);
    struct Case {
        int STRM, ENDM;
        bool accepted;
    };
    // The saved window is months 2 to 6, and the bounds are inclusive. Sharing month 2 (1–2) or
    // month 6 (6–9) already overlaps, and so do a window inside it (3–5) and one covering it
    // (1–10). Only 7–11 is clear.
    const Case cases[] = {{3, 5, false}, {1, 2, false}, {6, 9, false}, {1, 10, false}, {7, 11, true}};
    for (const auto& c : cases) {
        // Clearing the prompter makes lastText refer to this click alone.
        prompter.clear();
        // Refused cases save nothing, so pattern code 2 is still free when the 7–11 case inserts
        // it.
        enter(form, 2, c.STRM, c.ENDM, 1);
        click(form.bbtnExec);
        if (c.accepted) {
            EXPECT_EQ(prompter.lastText(), "登録しました。");
        } else {
            EXPECT_EQ(prompter.lastText(), "開始月齢～終了月齢で期間が重複するパターン登録されています。") << c.STRM;
            EXPECT_EQ(QApplication::focusWidget(), form.nedtSTRM);
        }
    }
    EXPECT_EQ(column(form.dbgMei, 1), (QStringList{"2", "7"}));
    EXPECT_EQ(form.model->value(form.dbgMei->currentRow(), "WPTN").toInt(), 2); // on the saved pattern
    EXPECT_EQ(doseRows(170, 2), 0); // one dose: no dose row

    // The pattern's own window is no overlap.
    form.dbgMei->setCurrentIndex(form.model->index(0, 0));
    // Reselecting pattern 1 loads its saved window, so the edit below changes that pattern rather
    // than the one typed before.
    EXPECT_EQ(form.nedtENDM->value(), 6);
    type(form.nedtSTRM, "1");
    click(form.bbtnExec);
    EXPECT_EQ(prompter.lastText(), "登録しました。");

    // Code and end age are required.
    enter(form, 3, 0, 0, 1);
    // The code is 3 and the end age is 0, so the end-age check fires.
    click(form.bbtnExec);
    EXPECT_EQ(prompter.lastText(), "終了月齢が未入力です。");
    EXPECT_EQ(QApplication::focusWidget(), form.nedtENDM);
    type(form.nedtWPTN, "");
    click(form.bbtnExec);
    // The end age is still 0 here, yet the code message wins, so the code is checked before the
    // end age.
    EXPECT_EQ(prompter.lastText(), "パターンコード未入力です。");
    EXPECT_EQ(QApplication::focusWidget(), form.nedtWPTN);
}

TEST_F(PatternScreen, DoseRowsFollowTheNumberOfDoses)
{
    TFrmMntVakPtn form(*context);
    test::showActive(&form);
    ASSERT_EQ(form.nedtKAISU->value(), 4); // ヒブワクチン pattern 10
    // Four doses give three dose rows: one per interval, dose 2 onward.
    ASSERT_EQ(doseRows(10, 10), 3);

    // A zero interval in a visible row is refused with the focus on it.
    type(form.nedtKAN[3], "");
    click(form.bbtnExec);
    EXPECT_EQ(prompter.lastText(), "間隔が０になっています。");
    EXPECT_EQ(QApplication::focusWidget(), form.nedtKAN[3]);

    // From 4 doses to 2: the hidden zero is ignored and only RNO 1 remains.
    type(form.nedtKAISU, "2");
    test::typeKey(Qt::Key_Tab);
    EXPECT_FALSE(form.nedtKAN[3]->isVisible());
    click(form.bbtnExec);
    EXPECT_EQ(prompter.lastText(), "登録しました。");
    // Dose 2's row is stored as RNO 1, so reducing to two doses leaves only that row. The rows for
    // doses 3 and 4 are removed even though dose 3's field held a zero.
    EXPECT_EQ(
        text("SELECT string_agg(\"RNO\"::text, ',') FROM \"RIMO\".\"M_VAKZINSC\" WHERE \"WCD\" = 10 AND \"WPTN\" = 10"),
        "1");
    EXPECT_EQ(column(form.dbgMei, 3).at(0), QStringLiteral("2"));

    // A pattern a schedule uses stays; an unused one goes, and its code can
    // take a new pattern with three doses.
    db().exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\")"
              " VALUES (1,10,1,'2020-06-01',0,10)");
    click(form.bbtnDel);
    EXPECT_EQ(prompter.lastText(), "既に本パターンを使用して接種予定が作成されているため削除できません。");
    form.dbgMei->setCurrentIndex(form.model->index(1, 0));
    ASSERT_EQ(form.nedtWPTN->value(), 20);
    click(form.bbtnDel);
    EXPECT_EQ(column(form.dbgMei, 0), (QStringList{"10", "30"}));
    EXPECT_EQ(doseRows(10, 20), 0);
    enter(form, 20, 7, 11, 3);
    // Tab after the dose count shows the interval rows for doses 2 and 3 before they are typed
    // into.
    test::typeKey(Qt::Key_Tab);
    for (int n : {2, 3}) {
        type(form.nedtKAN[n], "4");
        // Combo index 1 is stored as KPTN 1.
        form.cmbKPTN[n]->setCurrentIndex(1);
    }
    // Field n holds dose n, stored as RNO n−1, so KM[3] becomes RNO 2's KMON.
    type(form.nedtKM[3], "12");
    click(form.bbtnExec);
    EXPECT_EQ(prompter.lastText(), "登録しました。");
    EXPECT_EQ(form.lblSts->text(), QStringLiteral("修正"));
    // Each row reads RNO:KANKAKU KPTN:KMON with the interval and KPTN run together. For example,
    // "1:41:0" is RNO 1, interval 4, KPTN 1, KMON 0.
    EXPECT_EQ(
        text("SELECT string_agg(\"RNO\" || ':' || \"KANKAKU\" || \"KPTN\" || ':' || \"KMON\", ',' ORDER BY \"RNO\")"
             " FROM \"RIMO\".\"M_VAKZINSC\" WHERE \"WCD\" = 10 AND \"WPTN\" = 20"),
        "1:41:0,2:41:12");
}

TEST_F(PatternScreen, UnitLastAgeAndIntervalBaseAreSavedAndShown)
{
    {
        TFrmMntVakPtn form(*context);
        test::showActive(&form);
        choose(form, 170);
        // A second pattern in another unit than the vaccine's first is refused.
        enter(form, 2, 42, 104, 1);
        // Index 1 is the days-of-age unit, and vaccine 170's existing pattern uses the other unit,
        // so the new pattern is refused.
        form.cmbAGEKBN->setCurrentIndex(1);
        click(form.bbtnExec);
        EXPECT_EQ(prompter.lastText(), "同じワクチンのパターンは同じ年齢の単位で登録してください。");
        EXPECT_EQ(QApplication::focusWidget(), form.cmbAGEKBN);

        // The vaccine's only pattern moves to days of age, with a last age
        // and a third dose counted from the first.
        form.dbgMei->setCurrentIndex(form.model->index(0, 0));
        enter(form, 1, 42, 104, 3);
        form.cmbAGEKBN->setCurrentIndex(1);
        EXPECT_EQ(form.lblLASTU->text(), QStringLiteral("日齢"));
        // A last age of 100 is below the end age of 104, which is outside the allowed range of end
        // age to 7300.
        type(form.nedtLASTM, "100");
        for (int n : {2, 3}) {
            type(form.nedtKAN[n], n == 2 ? "28" : "140");
            form.cmbKPTN[n]->setCurrentIndex(0);
        }
        // Dose 3 is counted from dose 1. It is stored on RNO 2 with BRNO 1, while dose 2's base is
        // left unset and stored as NULL.
        type(form.nedtBRNO[3], "1");
        click(form.bbtnExec);
        EXPECT_EQ(prompter.lastText(), "最終接種日齢は終了日齢から7300までで入力してください。");
        EXPECT_EQ(QApplication::focusWidget(), form.nedtLASTM);
        type(form.nedtLASTM, "224");
        click(form.bbtnExec);
        EXPECT_EQ(prompter.lastText(), "登録しました。");
    }
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_VAKZINPTN\" WHERE \"WCD\" = 170 AND \"AGEKBN\" = 1"
                    " AND \"STRM\" = 42 AND \"ENDM\" = 104 AND \"LASTM\" = 224"),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_VAKZINSC\" WHERE \"WCD\" = 170 AND"
                    " ((\"RNO\" = 1 AND \"BRNO\" IS NULL) OR (\"RNO\" = 2 AND \"BRNO\" = 1))"),
              2);

    TFrmMntVakPtn again(*context);
    test::showActive(&again);
    choose(again, 170);
    EXPECT_EQ(again.cmbAGEKBN->currentIndex(), 1);
    EXPECT_EQ(again.nedtENDM->value(), 104);
    EXPECT_EQ(again.nedtLASTM->value(), 224);
    // A NULL base reads back as 0 in the field.
    EXPECT_EQ(again.nedtBRNO[2]->value(), 0);
    EXPECT_EQ(again.nedtBRNO[3]->value(), 1);
}
