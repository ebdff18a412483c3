#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>

#include "masters/FrmMntVakzin.h"
#include "masters/FrmMntVakzinsyu.h"
#include "tests/masters_screens/MastersFixture.h"
#include "ui/NumberEdit.h"

using namespace rimo;
using namespace rimo::ui;
using test::MastersScreens;

namespace {

// What the input method sends while a word is typed and converted.
void composeAndCommit(QWidget* field, const QStringList& preedits, const QString& committed)
{
    for (const QString& p : preedits) {
        QInputMethodEvent e(p, {});
        QApplication::sendEvent(field, &e);
    }
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QApplication::sendEvent(field, &commit);
}

} // namespace

TEST_F(MastersScreens, VaccineKindsSaveLookUpAndRefuse)
{
    TFrmMntVakzinsyu form(*context);
    test::showActive(&form);
    EXPECT_EQ(form.title(), QStringLiteral("ワクチン種別メンテ"));
    EXPECT_EQ(titles(form.dbgMei), (QStringList{"CD", "種別名称", "略称", "間隔", "単位"}));
    EXPECT_EQ(column(form.dbgMei, 1), (QStringList{"生ワクチン", "不活化ワクチン"}));
    EXPECT_EQ(column(form.dbgMei, 4), (QStringList{"日", "日"}));
    EXPECT_EQ(form.edtWSYUNM->text(), QStringLiteral("生ワクチン"));
    EXPECT_EQ(QApplication::focusWidget(), form.nedtWSYU);

    // Leaving the code: a known code fills the editor and moves the list; an
    // unknown one empties it and keeps the unit.
    type(form.nedtWSYU, "20");
    test::typeKey(Qt::Key_Tab);
    EXPECT_EQ(form.edtWSYUNM->text(), QStringLiteral("不活化ワクチン"));
    EXPECT_EQ(form.nedtKANKAKU->value(), 7);
    EXPECT_EQ(form.dbgMei->currentRow(), 1);
    form.cmbKPTN->setCurrentIndex(3);
    type(form.nedtWSYU, "30");
    test::typeKey(Qt::Key_Tab);
    EXPECT_EQ(form.edtWSYUNM->text(), QString());
    EXPECT_EQ(form.nedtKANKAKU->text(), QString());
    EXPECT_EQ(form.cmbKPTN->currentIndex(), 3);

    // Refusals keep the entries and put the focus on the field.
    type(form.edtWSYUNM, "   ");
    click(form.bbtnUpd);
    EXPECT_EQ(prompter.lastText(), "名称が未入力です。");
    EXPECT_EQ(last().title, "ワクチン種別メンテ");
    EXPECT_EQ(QApplication::focusWidget(), form.edtWSYUNM);

    // A new kind: saved, listed and selected, the editor keeps the entries.
    type(form.edtWSYUNM, "テスト種別");
    type(form.edtWSYURNM, "テス");
    type(form.nedtKANKAKU, "2");
    form.cmbKPTN->setCurrentIndex(2);
    click(form.bbtnUpd);
    EXPECT_EQ(prompter.lastText(), "更新します。\r\nよろしいですか？");
    EXPECT_EQ(text("SELECT \"WSYUNM\" || '/' || \"WSYURNM\" || '/' || \"KPTN\" || '/' || \"KANKAKU\""
                   " FROM \"RIMO\".\"M_VAKZINSYU\" WHERE \"WSYU\" = 30"),
              "テスト種別/テス/2/2");
    EXPECT_EQ(form.model->value(form.dbgMei->currentRow(), "WSYU").toInt(), 30);
    EXPECT_EQ(form.model->text(form.dbgMei->currentRow(), 4), QStringLiteral("月"));
    EXPECT_EQ(QApplication::focusWidget(), form.nedtWSYU);

    // An existing code updates its row and the list stays on it.
    type(form.edtWSYUNM, "テスト種別２");
    click(form.bbtnUpd);
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_VAKZINSYU\""), 3);
    EXPECT_EQ(form.model->text(form.dbgMei->currentRow(), 1), QStringLiteral("テスト種別２"));

    type(form.nedtWSYU, "");
    click(form.bbtnUpd);
    EXPECT_EQ(prompter.lastText(), "コードが未入力です。");
    EXPECT_EQ(QApplication::focusWidget(), form.nedtWSYU);

    // Deleting: a kind in use is refused, the new one goes after its question.
    form.dbgMei->setCurrentIndex(form.model->index(0, 0));
    click(form.bbtnDel);
    EXPECT_EQ(prompter.lastText(), "このワクチン種別はワクチンマスタで使用されています。削除できません。");
    form.dbgMei->setCurrentIndex(form.model->index(2, 0));
    click(form.bbtnDel);
    EXPECT_EQ(prompter.lastText(), "テスト種別２を削除します。\r\nよろしいですか？");
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_VAKZINSYU\""), 2);
    EXPECT_EQ(form.model->rowCount(), 2);
}

TEST_F(MastersScreens, VaccinesSaveHideReadAndDelete)
{
    TFrmMntVakzin form(*context);
    test::showActive(&form);
    EXPECT_EQ(titles(form.dbgMei), (QStringList{"CD", "かな", "名称", "略称", "記号", "種別", "任意", "表示"}));
    EXPECT_EQ(form.edtName->text(), QStringLiteral("ヒブワクチン"));
    EXPECT_EQ(form.edtKana->text(), QStringLiteral("ﾋﾌﾞﾜｸﾁﾝ"));
    EXPECT_EQ(form.cmbSyu->currentText(), QStringLiteral("不活化ワクチン"));
    EXPECT_EQ(form.edtKana->focusPolicy(), Qt::ClickFocus); // skipped by Tab
    EXPECT_EQ(form.model->text(6, 6), QStringLiteral("任意")); // ロタウイルス
    EXPECT_EQ(form.model->text(0, 7), QStringLiteral("○"));

    // An unknown code empties the editor but keeps the kind; code 0 is refused.
    type(form.nedtWCD, "170");
    test::typeKey(Qt::Key_Tab);
    EXPECT_EQ(form.edtName->text(), QString());
    EXPECT_EQ(form.edtKana->text(), QString());
    EXPECT_EQ(form.cmbSyu->currentText(), QStringLiteral("不活化ワクチン"));
    type(form.nedtWCD, "");
    click(form.bbtnUpd);
    EXPECT_EQ(prompter.lastText(), "コードが未入力です。");
    EXPECT_EQ(QApplication::focusWidget(), form.nedtWCD);
    type(form.nedtWCD, "170");

    // The reading comes from the input method: the kana typed before
    // conversion, or a half-width blank for a commit without one.
    form.edtName->setFocus();
    composeAndCommit(form.edtName, {"て", "てす", "てすと"}, QStringLiteral("手酢戸"));
    composeAndCommit(form.edtName, {}, QStringLiteral("Ｘ"));
    EXPECT_EQ(form.edtName->text(), QStringLiteral("手酢戸Ｘ"));
    EXPECT_EQ(form.edtKana->text(), QStringLiteral("ﾃｽﾄ "));
    form.edtName->clear();
    EXPECT_EQ(form.edtKana->text(), QString());
    composeAndCommit(form.edtName, {"てすと"}, QStringLiteral("テスト"));
    EXPECT_EQ(form.edtKana->text(), QStringLiteral("ﾃｽﾄ"));

    // Each missing entry is refused with the focus on its field.
    struct Case {
        QLineEdit* field;
        const char* message;
    };
    const Case refusals[] = {{form.edtRName, "ワクチン略称が入力されていません。"},
                             {form.edtKIGO, "ワクチン記号が入力されていません。"}};
    for (const auto& c : refusals) {
        click(form.bbtnUpd);
        EXPECT_EQ(prompter.lastText(), c.message);
        EXPECT_EQ(QApplication::focusWidget(), c.field);
        type(c.field, c.field == form.edtRName ? "テス" : "テ");
    }

    // Hidden: stored with DSPFLG 1 and listed with "×".
    form.cbDspFlg->setChecked(true);
    click(form.bbtnUpd);
    EXPECT_EQ(text("SELECT \"WKANA\" || '/' || \"WNAME\" || '/' || \"DSPFLG\" || '/' || \"NINI\" || '/' || \"WSYU\""
                   " FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = 170"),
              "ﾃｽﾄ/テスト/1/0/20");
    const int row = form.dbgMei->currentRow();
    EXPECT_EQ(form.model->value(row, "WCD").toInt(), 170);
    EXPECT_EQ(form.model->text(row, 7), QStringLiteral("×"));

    // Deleting works on the list's row: a vaccine with patterns is refused,
    // and a typed unknown code still deletes the current vaccine, named in
    // the question.
    form.dbgMei->setCurrentIndex(form.model->index(0, 0));
    click(form.bbtnDel);
    EXPECT_EQ(prompter.lastText(), "このワクチンはワクチンパターン登録されています。削除できません。");
    EXPECT_EQ(QApplication::focusWidget(), form.nedtWCD);
    form.dbgMei->setCurrentIndex(form.model->index(row, 0));
    type(form.nedtWCD, "999");
    click(form.bbtnDel);
    EXPECT_EQ(prompter.lastText(), "テストを削除します。\r\nよろしいですか？");
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = 170"), 0);
}
