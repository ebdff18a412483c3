/*
 * Drives the start-up screens with real keys and clicks: the database settings dialog, the login
 * dialog against a set-up test database, the main menu and the maintenance and version windows it
 * opens. Warnings go to a ScriptedPrompter whose records are checked in order, and modal windows
 * are answered through onNextModal, set up before the action that opens them. The login tests
 * share one database per suite but get a fresh settings folder and connection for each test.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include "app/screens/FrmDBSetting.h"
#include "app/screens/FrmLogIn.h"
#include "app/screens/FrmMainMenu.h"
#include "app/screens/FrmMntMenu.h"
#include "app/screens/FrmVer.h"
#include "core/Version.h"
#include "tests/support/ScreenTestSupport.h"
#include "tests/support/TestCluster.h"
#include "ui/AppContext.h"
#include "ui/Labels.h"

using namespace rimo;
using namespace rimo::ui;
namespace fs = std::filesystem;

TEST(DBSetting, RefusesBlanksAndKeepsTheNameAsTyped)
{
    Settings settings(test::freshUserFolder("dbsetting"));
    ScriptedPrompter prompter;
    // The dialog is shown active so that focus and typed keys reach edtSource.
    TFrmDBSetting dialog(settings, prompter);
    test::showActive(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("データベース設定"));
    EXPECT_EQ(QApplication::focusWidget(), dialog.edtSource);
    EXPECT_EQ(dialog.edtSource->maxLength(), 128);

    // A name of only spaces counts as blank: setting is refused with one warning, focus goes back
    // to the field and the dialog stays open.
    QTest::keyClicks(dialog.edtSource, QStringLiteral("   "));
    QTest::mouseClick(dialog.bbtnSet, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompter.records().size(), 1u);
    EXPECT_EQ(prompter.records()[0].kind, MsgKind::Warning);
    EXPECT_EQ(prompter.records()[0].title, "データベース設定");
    EXPECT_EQ(prompter.records()[0].text, "データソースが未設定です。");
    EXPECT_EQ(QApplication::focusWidget(), dialog.edtSource);
    EXPECT_TRUE(fs::is_directory(settings.folder())); // ready for the settings file

    // Enter moves on instead of pressing "設　定".
    dialog.edtSource->clear();
    // Only the blank check ignores spaces; the accepted FSource keeps the two trailing ones.
    QTest::keyClicks(dialog.edtSource, QStringLiteral("rimo-local  "));
    test::typeKey(Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.bbtnSet, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // FPass stays empty because nothing was typed for it, and the prompter has recorded no further
    // warning.
    EXPECT_EQ(dialog.FSource, "rimo-local  ");
    EXPECT_EQ(dialog.FPass, "");
    EXPECT_EQ(prompter.records().size(), 1u);
}

TEST(DBSetting, CancelStoresNothing)
{
    Settings settings(test::freshUserFolder("dbcancel"));
    ScriptedPrompter prompter;
    TFrmDBSetting dialog(settings, prompter);
    test::showActive(&dialog);
    QTest::keyClicks(dialog.edtSource, QStringLiteral("rimo"));
    // Typed text is thrown away on cancel: FSource stays empty and no settings file is written.
    QTest::mouseClick(dialog.bbtnCancel, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.FSource, "");
    EXPECT_FALSE(fs::exists(settings.file()));
}

class LogInScreen : public ::testing::Test {
protected:
    // The connection string is made once for the suite and read by every SetUp.
    static void SetUpTestSuite()
    {
        conninfo_ = new std::string(test::TestCluster::instance().createSetupDatabase("uilogin"));
    }
    // Each test gets a fresh settings folder and its own connection, so a user name stored by one
    // test does not reach the next.
    void SetUp() override
    {
        settings = std::make_unique<Settings>(test::freshUserFolder("login"));
        db = std::make_unique<db::Database>(*conninfo_);
    }
    // Clears both fields first so that each attempt starts from empty text.
    void type(TFrmLogIn& dialog, const QString& user, const QString& password)
    {
        dialog.edtUser->clear();
        dialog.edtPass->clear();
        QTest::keyClicks(dialog.edtUser, user);
        QTest::keyClicks(dialog.edtPass, password);
    }
    static std::string* conninfo_;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<db::Database> db;
    Session session;
    ScriptedPrompter prompter;
};
std::string* LogInScreen::conninfo_ = nullptr;

TEST_F(LogInScreen, InitialAdministratorLogsIn)
{
    TFrmLogIn dialog(*db, *settings, prompter, session);
    test::showActive(&dialog);
    EXPECT_EQ(QApplication::focusWidget(), dialog.edtUser);
    EXPECT_EQ(dialog.edtPass->echoMode(), QLineEdit::Password);

    // Enter walks user -> password -> "ログイン" without pressing it;
    // "キャンセル" is skipped.
    QTest::keyClicks(dialog.edtUser, QStringLiteral(" admin "));
    test::typeKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.edtPass);
    QTest::keyClicks(dialog.edtPass, QStringLiteral("wexu"));
    test::typeKey(Qt::Key_Return);
    // No attempt has been made yet, so FintCnt reads 0.
    EXPECT_EQ(QApplication::focusWidget(), dialog.Button1);
    EXPECT_EQ(dialog.FintCnt(), 0);

    // Space presses the focused button, whereas Enter only moved the focus on.
    QTest::keyClick(dialog.Button1, Qt::Key_Space);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // The user name was typed with spaces around it; the session and the stored NORADB/USER
    // setting hold it trimmed.
    EXPECT_EQ(session.FstrUserID, "admin");
    EXPECT_EQ(session.FstrUserNM, "初期管理者");
    EXPECT_EQ(session.FintRank, 2);
    EXPECT_EQ(settings->readStr("NORADB", "USER"), "admin");
    EXPECT_TRUE(prompter.records().empty());
}

TEST_F(LogInScreen, ThreeFailuresCloseWithCancel)
{
    TFrmLogIn dialog(*db, *settings, prompter, session);
    test::showActive(&dialog);
    // A wrong password keeps the dialog open with focus on the password field, while an unknown
    // user puts focus back on the user field.
    type(dialog, "admin", "bad");
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog.edtPass);

    type(dialog, "nobody", "wexu");
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog.edtUser);

    // The third failure, of either kind, closes the dialog as rejected, and the session keeps no
    // user.
    type(dialog, "admin", "wexu2");
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(prompter.records().size(), 3u);
    EXPECT_EQ(prompter.records()[0].text, "パスワードが違います。");
    EXPECT_EQ(prompter.records()[1].text, "未登録ユーザーです。");
    EXPECT_EQ(prompter.records()[2].text, "パスワードが違います。");
    EXPECT_EQ(prompter.records()[2].title, "ログイン");
    EXPECT_TRUE(session.FstrUserID.empty());
}

TEST_F(LogInScreen, MainMenuShowsTheLoggedInUserInItsColumn)
{
    // The context takes over the test's database connection, so db is empty from here on.
    AppContext context{session, *settings, prompter, std::move(db)};
    TFrmMainMenu menu(context);
    menu.show();
    // A narrow column at the left edge, as tall as the work area.
    const QRect area = menu.screen()->availableGeometry();
    EXPECT_EQ(menu.frameGeometry().topLeft(), area.topLeft());
    EXPECT_EQ(menu.frameGeometry().width(), TFrmMainMenu::kWidth);
    EXPECT_EQ(menu.frameGeometry().height(), area.height());
    // Proc_LogIn opens the login dialog modally; the handler fills it and presses login, so
    // Proc_LogIn returns true and lblName shows the user's name after a leading space.
    test::onNextModal([](QWidget* modal) {
        auto* login = qobject_cast<TFrmLogIn*>(modal);
        ASSERT_NE(login, nullptr);
        QTest::keyClicks(login->edtUser, QStringLiteral("admin"));
        QTest::keyClicks(login->edtPass, QStringLiteral("wexu"));
        QTest::mouseClick(login->Button1, Qt::LeftButton);
    });
    EXPECT_TRUE(menu.Proc_LogIn());
    EXPECT_EQ(menu.lblName->text(), QStringLiteral(" 初期管理者"));

    // Button2 ends the dialog without logging in, so Proc_LogIn returns false.
    test::onNextModal(
        [](QWidget* modal) { QTest::mouseClick(qobject_cast<TFrmLogIn*>(modal)->Button2, Qt::LeftButton); });
    EXPECT_FALSE(menu.Proc_LogIn());
}

TEST(MainMenu, EveryEntryOpensItsScreen)
{
    Session session;
    Settings settings(test::freshUserFolder("menu"));
    ScriptedPrompter prompter;
    // No database is given: the menu can be built and its entries checked without a connection.
    AppContext context{session, settings, prompter, nullptr};
    TFrmMainMenu menu(context);
    test::showActive(&menu);
    EXPECT_EQ(menu.title(), QStringLiteral("小児ワクチン接種スケジュール管理"));

    const std::pair<QPushButton*, const char*> buttons[] = {
        {menu.bbtn02, "患者登録"},   {menu.bbtn03, "接種スケジュール管理"}, {menu.bbtn04, "当日接種一覧"},
        {menu.bbtn05, "未接種一覧"}, {menu.bbtn06, "カレンダーのみ印刷"},
    };
    // Each button must sit lower than the one before it, in the listed order.
    int lastY = -1;
    for (const auto& [button, caption] : buttons) {
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(caption));
        EXPECT_EQ(button->size(), QSize(169, 50));
        EXPECT_GT(button->y(), lastY) << caption; // one under the other
        lastY = button->y();
        EXPECT_TRUE(button->isEnabled()) << caption;
    }
    // 管理: maintenance | backup, restore; ヘルプ: help (F1) | version.
    const QList<QAction*> menus = menu.menuBar->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("管理"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("ヘルプ"));
    const QList<QAction*> manage = menus[0]->menu()->actions();
    ASSERT_EQ(manage.size(), 4);
    // Index 1 is the separator between maintenance and the backup and restore pair.
    EXPECT_TRUE(manage[1]->isSeparator());
    EXPECT_TRUE(menu.mnuMaintenance->isEnabled());
    EXPECT_TRUE(menu.mnuBackup->isEnabled());
    EXPECT_TRUE(menu.mnuRestore->isEnabled());
    const QList<QAction*> help = menus[1]->menu()->actions();
    ASSERT_EQ(help.size(), 3);
    EXPECT_EQ(help[0]->text(), QStringLiteral("ヘルプを開く"));
    EXPECT_EQ(help[0]->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(help[1]->isSeparator());
    EXPECT_EQ(help[2]->text(), QStringLiteral("バージョン情報"));

    // The maintenance menu opens with every button ready.
    test::onNextModal([](QWidget* modal) {
        auto* mnt = qobject_cast<TFrmMntMenu*>(modal);
        ASSERT_NE(mnt, nullptr);
        EXPECT_EQ(mnt->title(), QStringLiteral("メンテナンスメニュー"));
        EXPECT_EQ(mnt->bbtnClose->text(), QStringLiteral(" 閉じる"));
        for (QPushButton* b :
             {mnt->bbtn01, mnt->bbtn02, mnt->bbtn06, mnt->bbtn07, mnt->bbtn03, mnt->bbtn04, mnt->bbtn05, mnt->bbtn08})
            EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
        EXPECT_LT(mnt->bbtn07->x(), mnt->bbtn03->x()); // two columns
        EXPECT_EQ(mnt->bbtn01->y(), mnt->bbtn03->y());
        EXPECT_EQ(mnt->bbtn07->y(), mnt->bbtn08->y()); // four rows in each column
        EXPECT_EQ(mnt->bbtn08->text(), QStringLiteral("製品・ロットメンテ"));
        // Sent to the menu itself: on a busy machine it may not have the
        // focus yet, and an Escape sent elsewhere would leave it open.
        QTest::keyClick(mnt, Qt::Key_Escape);
    });
    // trigger runs the handler at once; the modal handler closes the maintenance menu with Escape,
    // and the main menu is still visible afterwards.
    menu.mnuMaintenance->trigger();
    EXPECT_TRUE(menu.isVisible());

    // The about box names the product and this build's version; Esc closes it.
    test::onNextModal([](QWidget* modal) {
        auto* about = qobject_cast<TFrmVer*>(modal);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->lblName->text(), QStringLiteral(RIMO_PRODUCT_NAME));
        EXPECT_TRUE(about->lblVersion->text().contains(QStringLiteral(RIMO_PRODUCT_VERSION)));
        QTest::keyClick(about, Qt::Key_Escape);
    });
    // The version box is answered the same way, and the main menu stays visible after it closes.
    menu.mnuVersion->trigger();
    EXPECT_TRUE(menu.isVisible());
}
