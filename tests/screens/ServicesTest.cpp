/*
 * Checks three services: finding and opening the help page under a folder, the Qt prompter's
 * message and question boxes, and the guard that hands a second start over to the first instance.
 * Modal boxes are answered through onNextModal, which is set up before the call that opens them.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QSignalSpy>

#include "app/screens/Help.h"
#include "app/screens/SingleInstance.h"
#include "tests/support/ScreenTestSupport.h"
#include "tests/support/TestCluster.h"
#include "ui/QtPrompter.h"

using namespace rimo;
using namespace rimo::ui;
namespace fs = std::filesystem;

TEST(Help, WithoutTheHelpFileNothingHappens)
{
    const auto folder = test::freshUserFolder("nohelp");
    fs::create_directories(folder);
    // helpFile only builds the path help/index.html under the folder; openHelp returns false
    // because the fresh folder has no such file.
    EXPECT_EQ(helpFile(QString::fromStdString(folder.string())),
              QString::fromStdString((folder / "help" / "index.html").string()));
    EXPECT_FALSE(openHelp(QString::fromStdString(folder.string())));
    // The build folder carries the help beside the programs.
    EXPECT_TRUE(fs::is_regular_file(test::binaryDir() + "/help/index.html"));
}

TEST(QtPrompter, BoxesCarryTitleIconTextAndJapaneseButtons)
{
    // messageText turns each CRLF into a single LF.
    EXPECT_EQ(messageText("データベースに接続できません。\r\nデータソースを確認してください。"),
              QStringLiteral("データベースに接続できません。\nデータソースを確認してください。"));
    QtPrompter prompter;
    // Runs once per answer: the handler clicks はい or いいえ, and ask must return true only for はい.
    for (const bool yes : {true, false}) {
        test::onNextModal([yes](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("小児ワクチンスケジュール"));
            EXPECT_EQ(box->icon(), QMessageBox::Information);
            EXPECT_EQ(box->text(), QStringLiteral("実行します。よろしいですか？"));
            ASSERT_EQ(box->buttons().size(), 2);
            for (QAbstractButton* b : box->buttons())
                if (b->text() == (yes ? QStringLiteral("はい") : QStringLiteral("いいえ"))) b->click();
        });
        EXPECT_EQ(prompter.ask(MsgKind::Information, "小児ワクチンスケジュール", "実行します。よろしいですか？"), yes);
    }
    test::onNextModal([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons()[0]->text(), QStringLiteral("OK"));
        box->buttons()[0]->click();
    });
    prompter.message(MsgKind::Warning, "ログイン", "パスワードが違います。");
}

TEST(SingleInstance, ASecondStartCallsTheFirstToTheFront)
{
    const auto folder = test::freshUserFolder("single");
    // The first instance claims the socket prjRimoplan in the folder; the second one, in its own
    // scope, fails to claim it, and that attempt makes the first emit activationRequested.
    SingleInstance first(folder);
    ASSERT_TRUE(first.claim());
    EXPECT_EQ(first.socketPath(), QString::fromStdString((folder / "prjRimoplan").string()));
    EXPECT_TRUE(fs::exists(folder / "prjRimoplan")); // the socket lives in the per-user folder
    QSignalSpy called(&first, &SingleInstance::activationRequested);
    {
        SingleInstance second(folder);
        EXPECT_FALSE(second.claim());
    }
    // The signal may already have arrived or may come with later events, so a count of zero waits
    // up to 2 seconds for it.
    EXPECT_TRUE(called.count() > 0 || called.wait(2000));
}
