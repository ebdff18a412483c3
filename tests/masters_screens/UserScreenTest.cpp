#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include "masters/FrmMntUser.h"
#include "tests/masters_screens/MastersFixture.h"

using namespace rimo;
using namespace rimo::ui;
using test::MastersScreens;

TEST_F(MastersScreens, UsersSaveChangeAndKeepTheLoggedInUser)
{
    db().exec("INSERT INTO \"RIMO\".\"M_USER\" VALUES ('nurse','pw','看護師','かんごし',0)");
    TFrmMntUser form(*context);
    test::showActive(&form);
    EXPECT_EQ(form.title(), QStringLiteral("ユーザーメンテ"));
    EXPECT_EQ(titles(form.dbgMei), (QStringList{"ID", "パスワード", "ユーザー名", "かな", "医師"}));
    EXPECT_EQ(column(form.dbgMei, 0), (QStringList{"admin", "nurse"}));
    EXPECT_EQ(form.edtName->text(), QStringLiteral("初期管理者"));
    EXPECT_EQ(form.edtPass->echoMode(), QLineEdit::Normal); // shown in clear
    EXPECT_FALSE(form.rgrpRank->isVisible());
    EXPECT_EQ(form.dbgMei->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(0, 0, 128));
    EXPECT_EQ(QApplication::focusWidget(), form.edtID);

    // The logged-in user cannot be deleted, whatever the ID field says.
    form.dbgMei->setCurrentIndex(form.model->index(0, 0));
    type(form.edtID, "someone");
    click(form.bbtnDelete);
    EXPECT_EQ(prompter.lastText(), "自分自身（ログイン中）は削除できません。");
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_USER\""), 2);

    // Leaving the ID: a known user moves the list, an unknown one starts blank.
    type(form.edtID, "nurse");
    test::typeKey(Qt::Key_Tab);
    EXPECT_EQ(form.model->value(form.dbgMei->currentRow(), "USERID").toString(), QStringLiteral("nurse"));
    EXPECT_EQ(form.edtName->text(), QStringLiteral("看護師"));

    // Changing only the reading updates the row, with rank 2.
    type(form.edtKana, "かんごしさん");
    click(form.bbtnInsert);
    EXPECT_EQ(text("SELECT \"USERKANA\" || '/' || \"RANK\" FROM \"RIMO\".\"M_USER\" WHERE \"USERID\" = 'nurse'"),
              "かんごしさん/2");
    // Saving it unchanged writes nothing and says nothing after the question.
    prompter.clear();
    const int statements = db().statementCount();
    click(form.bbtnInsert);
    ASSERT_EQ(prompter.records().size(), 1u);
    EXPECT_EQ(prompter.records()[0].text, "更新します。\r\nよろしいですか？");
    EXPECT_LE(db().statementCount() - statements, 3); // the look-ups only, no write

    // A new user: required entries first, then stored without trailing blanks.
    type(form.edtID, "taro  ");
    test::typeKey(Qt::Key_Tab);
    EXPECT_EQ(form.edtPass->text(), QString());
    click(form.bbtnInsert);
    EXPECT_EQ(prompter.lastText(), "パスワードが未入力です。");
    EXPECT_EQ(QApplication::focusWidget(), form.edtPass);
    type(form.edtPass, "secret ");
    click(form.bbtnInsert);
    EXPECT_EQ(prompter.lastText(), "ユーザー名が未入力です。");
    EXPECT_EQ(QApplication::focusWidget(), form.edtName);
    type(form.edtName, "太郎");
    click(form.bbtnInsert);
    EXPECT_EQ(text("SELECT \"PASSW\" || '/' || \"USERNM\" || '/' || \"RANK\" FROM \"RIMO\".\"M_USER\" WHERE \"USERID\" "
                   "= 'taro'"),
              "secret/太郎/2");
    EXPECT_EQ(form.model->value(form.dbgMei->currentRow(), "USERID").toString(), QStringLiteral("taro"));
    EXPECT_EQ(QApplication::focusWidget(), form.edtID);

    // Another user goes after the question naming it.
    click(form.bbtnDelete);
    EXPECT_EQ(prompter.lastText(), "ユーザーＩＤ「taro」を削除します。\r\nよろしいですか？");
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_USER\" WHERE \"USERID\" = 'taro'"), 0);
    EXPECT_EQ(form.model->rowCount(), 2);
}

TEST_F(MastersScreens, UsersDoctorFlagIsSavedListedAndLoaded)
{
    db().exec("INSERT INTO \"RIMO\".\"M_USER\" VALUES ('nurse','pw','看護師','かんごし',0)");
    db().exec("INSERT INTO \"RIMO\".\"M_USER\" (\"USERID\", \"PASSW\", \"USERNM\", \"USERKANA\", \"RANK\", \"DOCFLG\")"
              " VALUES ('yamada','pw','山田医師','やまだ',2,1)");
    const auto docflg = [this](const char* id) {
        return count(std::string("SELECT \"DOCFLG\" FROM \"RIMO\".\"M_USER\" WHERE \"USERID\" = '") + id + "'");
    };
    TFrmMntUser form(*context);
    test::showActive(&form);
    EXPECT_EQ(form.chkDoc->text(), QStringLiteral("医師"));
    EXPECT_EQ(column(form.dbgMei, 0), (QStringList{"admin", "nurse", "yamada"}));
    EXPECT_EQ(column(form.dbgMei, 4), (QStringList{"", "", "○"}));

    // Loading: a row made current fills the box; an unknown ID clears it.
    form.dbgMei->setCurrentIndex(form.model->index(2, 0));
    EXPECT_TRUE(form.chkDoc->isChecked());
    form.dbgMei->setCurrentIndex(form.model->index(1, 0));
    EXPECT_FALSE(form.chkDoc->isChecked());
    form.dbgMei->setCurrentIndex(form.model->index(2, 0));
    type(form.edtID, "nobody");
    test::typeKey(Qt::Key_Tab);
    EXPECT_FALSE(form.chkDoc->isChecked());

    // Saving: the box alone is a change, written both ways and listed.
    struct Case {
        const char* id;
        bool doctor;
        int stored;
        const char* mark;
    };
    for (const Case& c : {Case{"nurse", true, 1, "○"}, Case{"yamada", false, 0, ""}}) {
        SCOPED_TRACE(c.id);
        type(form.edtID, QString::fromLatin1(c.id));
        test::typeKey(Qt::Key_Tab);
        form.chkDoc->setChecked(c.doctor);
        click(form.bbtnInsert);
        EXPECT_EQ(docflg(c.id), c.stored);
        const int row = form.model->findRow("USERID", QString::fromLatin1(c.id));
        ASSERT_GE(row, 0);
        EXPECT_EQ(form.model->value(row, "DOCMK").toString(), QString::fromUtf8(c.mark));
    }

    // A new user keeps the box as set.
    type(form.edtID, "suzuki");
    test::typeKey(Qt::Key_Tab);
    type(form.edtPass, "pw");
    type(form.edtName, "鈴木医師");
    form.chkDoc->setChecked(true);
    click(form.bbtnInsert);
    EXPECT_EQ(docflg("suzuki"), 1);
    form.dbgMei->setCurrentIndex(form.model->index(form.model->findRow("USERID", QStringLiteral("nurse")), 0));
    EXPECT_TRUE(form.chkDoc->isChecked());
}
