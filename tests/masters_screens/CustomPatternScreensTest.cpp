#include <QComboBox>
#include <QLabel>

#include "masters/FrmMntDYSC.h"
#include "masters/FrmSelDYSC.h"
#include "masters/FrmSelVakPtn.h"
#include "tests/masters_screens/MastersFixture.h"
#include "ui/NumberEdit.h"

using namespace rimo;
using namespace rimo::ui;
using test::MastersScreens;

namespace {

class CustomPatternScreens : public MastersScreens {
protected:
    // "ワクチン追加": picks a vaccine and pattern in the select dialog.
    void addVaccine(TFrmMntDYSC& form, int WCD, int WPTN, QStringList* offered = nullptr)
    {
        test::onNextModal([=](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmSelVakPtn*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->title(), QStringLiteral("追加ワクチン選択"));
            if (offered)
                for (int i = 0; i < dialog->cmbVakzin->count(); ++i) *offered << dialog->cmbVakzin->itemText(i);
            dialog->cmbVakzin->setCurrentIndex(dialog->cmbVakzin->findData(WCD));
            const int row = dialog->model->findRow(QStringLiteral("WPTN"), WPTN);
            ASSERT_GE(row, 0);
            dialog->dbgMei->setCurrentIndex(dialog->model->index(row, 0));
            click(dialog->bbtnSel);
        });
        click(form.bbtnAdd);
    }
    // Sets the order of the dose shown in row `row` with the row's "　更　新".
    void order(TFrmMntDYSC& form, const QString& vaccine, int RNO, int JNO)
    {
        int row = -1;
        for (int r = 0; r < form.model->rowCount(); ++r)
            if (form.model->value(r, "WNAME").toString() == vaccine && form.model->value(r, "RNO").toInt() == RNO)
                row = r;
        ASSERT_GE(row, 0) << vaccine.toStdString() << RNO;
        form.dbgMei->setCurrentIndex(form.model->index(row, 0));
        type(form.nedtJNO, JNO ? QString::number(JNO) : QString());
        click(form.bbtnUpdate);
    }
};

} // namespace

TEST_F(CustomPatternScreens, EditorAddsOrdersChecksAndSaves)
{
    TFrmMntDYSC form(*context);
    test::showActive(&form);
    EXPECT_EQ(form.width(), TFrmMntDYSC::kClientWidth);
    EXPECT_EQ(titles(form.dbgMei), (QStringList{"ワクチン", "回数", "順番"}));
    EXPECT_FALSE(form.bbtnDel->isEnabled());
    EXPECT_FALSE(form.bbtnUpdate->isEnabled());
    EXPECT_EQ(form.dbgMei->columnWidth(1), 70);
    EXPECT_EQ(form.dbgMei->columnWidth(0), std::max(form.dbgMei->width() - 178, 40));

    // Four doses of ヒブワクチン pattern 10, all with an empty order.
    QStringList offered;
    addVaccine(form, 10, 10, &offered);
    EXPECT_TRUE(offered.contains(QStringLiteral("ヒブワクチン")));
    EXPECT_EQ(column(form.dbgMei, 1), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(column(form.dbgMei, 2), (QStringList{"", "", "", ""}));
    EXPECT_EQ(form.lblWNAME->text(), QStringLiteral("ヒブワクチン"));
    EXPECT_EQ(form.lblRNO->text(), QStringLiteral("1"));
    EXPECT_EQ(form.lblNINI->text(), QStringLiteral("定期"));
    EXPECT_TRUE(form.bbtnUpdate->isEnabled());
    // A vaccine already in the pattern is offered no more.
    offered.clear();
    addVaccine(form, 100, 10, &offered);
    EXPECT_FALSE(offered.contains(QStringLiteral("ヒブワクチン")));

    type(form.edtDKNM, "テストパターン");
    click(form.bbtnExec);
    EXPECT_EQ(prompter.lastText(), "全ての接種順を入力する必要があります。");
    EXPECT_TRUE(form.isVisible());

    // The order checks of one vaccine.
    order(form, "ヒブワクチン", 1, 2);
    order(form, "ヒブワクチン", 2, 2);
    EXPECT_EQ(prompter.lastText(), "同じワクチンで既にその順番は使用されています。");
    order(form, "ヒブワクチン", 2, 1);
    EXPECT_EQ(prompter.lastText(), "過去接種回に指定された順番より大きいものがあります。");
    order(form, "ヒブワクチン", 2, 3);
    order(form, "ヒブワクチン", 3, 4);
    order(form, "ヒブワクチン", 4, 5);
    // The list reloads by order and stays on the dose that was set.
    EXPECT_EQ(form.lblRNO->text(), QStringLiteral("4"));
    EXPECT_EQ(form.nedtJNO->value(), 5);

    // Rule 1: ロタウイルス (window ends at 5 months) after ヒブワクチン dose 4
    // (not before 12 months); rule 2: ロタウイルス's first dose no earlier
    // than 麻疹、風疹's, whose window starts at 12 months.
    order(form, "ロタウイルス", 1, 6);
    order(form, "ロタウイルス", 2, 7);
    prompter.clear();
    click(form.bbtnExec);
    EXPECT_EQ(prompter.lastText(),
              "ロタウイルスの初回接種以前にヒブワクチン（接種可能月齢12ヶ月）があるため"
              "接種可能期間外となります。登録できません。");
    click(form.bbtnClear);
    EXPECT_EQ(prompter.records().back().text, "接種順を初期化します。よろしいですか？");
    EXPECT_EQ(column(form.dbgMei, 2), (QStringList{"", "", "", "", "", ""}));
    form.dbgMei->setCurrentIndex(form.model->index(0, 0));
    ASSERT_EQ(form.lblWNAME->text(), QStringLiteral("ヒブワクチン"));
    click(form.bbtnDel);
    EXPECT_EQ(prompter.lastText(), "ヒブワクチンを削除します。よろしいですか？");
    addVaccine(form, 50, 10);
    order(form, "麻疹、風疹（ＭＲ）", 1, 1);
    order(form, "ロタウイルス", 1, 2);
    order(form, "ロタウイルス", 2, 3);
    click(form.bbtnExec);
    EXPECT_EQ(prompter.lastText(),
              "ロタウイルスの初回接種以前に麻疹、風疹（ＭＲ）の接種があるため接種可能期間外となります。"
              "登録できません。");

    // A valid order saves and closes with OK and the new number.
    order(form, "麻疹、風疹（ＭＲ）", 1, 3);
    order(form, "ロタウイルス", 1, 1);
    order(form, "ロタウイルス", 2, 2);
    EXPECT_EQ(column(form.dbgMei, 0).first(), QStringLiteral("ロタウイルス"));
    click(form.bbtnExec);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.FDYNO, 6);
    EXPECT_EQ(text("SELECT \"DYNM\" FROM \"RIMO\".\"M_DYSCH\" WHERE \"DYNO\" = 6"), "テストパターン");
    EXPECT_EQ(text("SELECT string_agg(\"WCD\" || '-' || \"RNO\" || ':' || \"JNO\", ',' ORDER BY \"JNO\")"
                   " FROM \"RIMO\".\"M_DYSCM\" WHERE \"DYNO\" = 6"),
              "100-1:1,100-2:2,50-1:3");
    // Closing dropped the working table.
    EXPECT_EQ(count("SELECT count(*) FROM pg_tables WHERE tablename = 'T_DYSC'"), 0);
}

TEST_F(CustomPatternScreens, OneEditorAtATimeAndChangingAStoredPattern)
{
    {
        TFrmMntDYSC first(*context);
        first.FDYNO = 2;
        test::showActive(&first);
        EXPECT_EQ(first.edtDKNM->text(), QStringLiteral("初回から同時接種"));
        EXPECT_GT(first.model->rowCount(), 0);
        // The working table exists once per connection: a second editor fails.
        TFrmMntDYSC second(*context);
        test::showActive(&second);
        EXPECT_EQ(prompter.lastText(), "Step-3 Error");
        EXPECT_EQ(last().title, "小児ワクチン接種スケジュール");
        EXPECT_FALSE(second.bbtnExec->isEnabled());
        second.reject();
        // Changing the stored pattern's name keeps its number and its rows.
        const int rows = first.model->rowCount();
        type(first.edtDKNM, "名前を変更");
        click(first.bbtnExec);
        EXPECT_EQ(first.result(), QDialog::Accepted);
        EXPECT_EQ(first.FDYNO, 2);
        EXPECT_EQ(text("SELECT \"DYNM\" FROM \"RIMO\".\"M_DYSCH\" WHERE \"DYNO\" = 2"), "名前を変更");
        EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_DYSCM\" WHERE \"DYNO\" = 2"), rows);
    }
    // Once closed, the next editor opens normally.
    prompter.clear();
    TFrmMntDYSC again(*context);
    test::showActive(&again);
    EXPECT_TRUE(prompter.records().empty());
    EXPECT_TRUE(again.bbtnExec->isEnabled());
}

TEST_F(CustomPatternScreens, ListCopiesDeletesAndOpensTheEditor)
{
    TFrmSelDYSC list(*context);
    test::showActive(&list);
    EXPECT_EQ(list.title(), QStringLiteral("独自予定パターン管理"));
    EXPECT_EQ(titles(list.dbgMei), (QStringList{"№", "独自予定パターン名称"}));
    EXPECT_EQ(list.dbgMei->columnWidth(0), 100);
    EXPECT_EQ(list.dbgMei->columnWidth(1), std::max(list.dbgMei->width() - 138, 40));
    EXPECT_EQ(list.model->rowCount(), 5);

    // Copies: "-COPY" below 46 characters, the same name from 46 on.
    const QString longName = QString(46, QChar(0x3042)); // 46 × あ
    db().exec("UPDATE \"RIMO\".\"M_DYSCH\" SET \"DYNM\" = :N WHERE \"DYNO\" = 5",
              db::Params().set("N", longName.toStdString()));
    list.Proc_DispDBG();
    list.dbgMei->setCurrentIndex(list.model->index(0, 0));
    click(list.bbtnCopy);
    EXPECT_EQ(prompter.lastText(), "「初回のみ同時接種せず」を複写します。よろしいですか？");
    EXPECT_EQ(list.model->value(list.dbgMei->currentRow(), "DYNO").toInt(), 6);
    EXPECT_EQ(list.model->value(list.dbgMei->currentRow(), "DYNM").toString(),
              QStringLiteral("初回のみ同時接種せず-COPY"));
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_DYSCM\" WHERE \"DYNO\" = 6"),
              count("SELECT count(*) FROM \"RIMO\".\"M_DYSCM\" WHERE \"DYNO\" = 1"));
    list.dbgMei->setCurrentIndex(list.model->index(list.model->findRow(QStringLiteral("DYNO"), 5), 0));
    click(list.bbtnCopy);
    EXPECT_EQ(list.model->value(list.dbgMei->currentRow(), "DYNM").toString(), longName);

    // Delete removes the header and its rows; a No keeps them.
    list.dbgMei->setCurrentIndex(list.model->index(list.model->findRow(QStringLiteral("DYNO"), 6), 0));
    prompter.queueAnswer(false);
    click(list.bbtnDel);
    EXPECT_EQ(prompter.lastText(), "独自予定を削除します。よろしいですか？");
    EXPECT_EQ(list.model->rowCount(), 7);
    click(list.bbtnDel);
    EXPECT_EQ(list.model->rowCount(), 6);
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_DYSCM\" WHERE \"DYNO\" = 6"), 0);

    // "修正" opens the editor on the current pattern; its save lands on it.
    list.dbgMei->setCurrentIndex(list.model->index(1, 0));
    test::onNextModal([&](QWidget* modal) {
        auto* editor = qobject_cast<TFrmMntDYSC*>(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->FDYNO, 2);
        type(editor->edtDKNM, "修正後");
        click(editor->bbtnExec);
    });
    click(list.bbtnUpd);
    EXPECT_EQ(list.model->value(list.dbgMei->currentRow(), "DYNM").toString(), QStringLiteral("修正後"));

    // With no pattern left, only "追加" works.
    db().exec("DELETE FROM \"RIMO\".\"M_DYSCH\"");
    list.Proc_DispDBG();
    EXPECT_FALSE(list.bbtnUpd->isEnabled());
    EXPECT_FALSE(list.bbtnDel->isEnabled());
    EXPECT_FALSE(list.bbtnCopy->isEnabled());
    EXPECT_TRUE(list.bbtnAdd->isEnabled());
}
