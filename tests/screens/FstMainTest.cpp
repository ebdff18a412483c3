/*
 * Runs the setup window against fresh databases from the shared test cluster. It covers
 * confirming, creating tables while painting progress text, seeding masters, choosing the first
 * release's or today's masters, and how refusals, blank or unreachable sources and failed runs
 * keep the window open. The list given to ScriptedPrompter supplies its answers in order, and
 * every message is recorded, so tests check the count, kind, title and text of what was said.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "db/Database.h"
#include "setup/FrmFstMain.h"
#include "tests/support/ScreenTestSupport.h"
#include "tests/support/TestCluster.h"
#include "ui/Style.h"

using namespace rimo;
using setup::TFrmFstMain;

namespace {

// The setup's twelve tables and the four of the upgrade steps.
constexpr int kTables = 16;

// Counts the tables in the RIMO schema through information_schema.
int tableCount(db::Database& db)
{
    return db.exec("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'RIMO'")[0][0].as<int>();
}

// Records the text of a label each time it is painted.
struct PaintLog : QObject {
    // Returning false lets every paint go ahead. Only texts that were actually painted are logged,
    // which shows whether the window repaints while the setup runs.
    explicit PaintLog(QLabel* label) : label_(label) { label->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) texts << label_->text();
        return false;
    }
    QLabel* label_;
    QStringList texts;
};

void press(TFrmFstMain& window, const std::string& dataSource)
{
    // Fills the data source field before clicking update, so each press runs with that text.
    window.edtOdbc->setText(QString::fromStdString(dataSource));
    QTest::mouseClick(window.bbtnUpdate, Qt::LeftButton);
}

} // namespace

TEST(SetupWindow, SetsUpAnEmptyDatabaseAndCloses)
{
    const std::string conninfo = test::TestCluster::instance().createDatabase("uisetup");
    ScriptedPrompter prompter({true});
    TFrmFstMain window(prompter);
    test::showActive(&window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("小児ワクチンスケジュール管理"));
    EXPECT_EQ(window.title(), QStringLiteral("小児ワクチンスケジュール管理設定"));
    EXPECT_EQ(window.size(), QSize(410, 250));
    EXPECT_EQ(window.pnlBottom->grab().toImage().pixel(2, 2), ui::bgr(ui::kSetupBandBgr));
    EXPECT_EQ(QApplication::focusWidget(), window.edtOdbc);
    EXPECT_TRUE(window.rdCurrent->isChecked()); // today's schedule unless the user chooses otherwise

    // Each step's text is painted while the setup runs.
    PaintLog painted(window.lblMsg);

    // The padding spaces check that the source name is trimmed before connecting.
    press(window, "  " + conninfo + "  ");
    // Two records are expected: the confirming question, then the completion message.
    ASSERT_EQ(prompter.records().size(), 2u) << prompter.lastText();
    EXPECT_EQ(prompter.records()[0].text, "実行します。よろしいですか？");
    EXPECT_EQ(prompter.records()[0].kind, MsgKind::Information);
    EXPECT_EQ(prompter.records()[1].text, "正常に終了しました。");
    EXPECT_EQ(prompter.records()[1].title, "小児ワクチンスケジュール");
    EXPECT_EQ(window.lblMsg->text(), QStringLiteral("正常終了"));
    EXPECT_TRUE(painted.texts.contains(QStringLiteral("M_KANJAテーブル作成中")));
    EXPECT_TRUE(painted.texts.contains(QStringLiteral("ユーザーマスタ更新中")));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());

    db::Database db(conninfo);
    EXPECT_EQ(tableCount(db), kTables);
    EXPECT_EQ(db.exec("SELECT count(*) FROM \"RIMO\".\"M_USER\" WHERE \"USERID\" = 'admin'")[0][0].as<int>(), 1);
    EXPECT_EQ(db.exec("SELECT count(*) FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = 300")[0][0].as<int>(), 1);
}

TEST(SetupWindow, TheFirstReleasesMastersOnRequestAndTodaysAddedLater)
{
    const std::string conninfo = test::TestCluster::instance().createDatabase("uiseed");
    ScriptedPrompter prompter({true, true});
    TFrmFstMain window(prompter);
    test::showActive(&window);
    // rdSeed selects the first release's masters; with these, twelve vaccines are shown.
    QTest::mouseClick(window.rdSeed, Qt::LeftButton);
    press(window, conninfo);
    db::Database db(conninfo);
    const auto vaccines = [&] {
        return db
            .exec("SELECT string_agg(\"WCD\"::text, ',' ORDER BY \"WCD\") FROM \"RIMO\".\"M_VAKZIN\""
                  " WHERE \"DSPFLG\" = 0")[0][0]
            .as<std::string>();
    };
    EXPECT_EQ(vaccines(), "10,20,30,40,50,60,100,110,120,130,140,150");

    // "現行マスタ追加" on the same database: today's vaccines are shown, the
    // first release's are hidden, and the window says what it did.
    TFrmFstMain again(prompter);
    test::showActive(&again);
    again.edtOdbc->setText(QString::fromStdString(conninfo));
    // The add-current button leaves the window open, unlike a successful update, and reports how
    // many vaccines it added.
    QTest::mouseClick(again.bbtnAddCurrent, Qt::LeftButton);
    EXPECT_NE(prompter.lastText().find("ワクチンを18件追加しました。"), std::string::npos) << prompter.lastText();
    EXPECT_EQ(vaccines(), "300,310,320,330,340,350,360,370,380,390,400,410,420,500,510,520");
    EXPECT_TRUE(again.isVisible());
}

TEST(SetupWindow, NoAnswerEmptyNameAndBadSourceKeepTheWindowOpen)
{
    ScriptedPrompter prompter({false, true, true});
    TFrmFstMain window(prompter);
    test::showActive(&window);

    // The first answer is no, so the only record is the question and no connection is opened.
    press(window, "host=/nonexistent port=1 dbname=x");
    EXPECT_EQ(prompter.records().size(), 1u); // only the question
    EXPECT_EQ(window.connection(), nullptr);

    press(window, "   ");
    EXPECT_EQ(prompter.lastText(), "データソース名が入力されていません。");
    EXPECT_EQ(QApplication::focusWidget(), window.edtOdbc);

    // An unreachable source ends in a warning with the window still open and its close button
    // usable.
    press(window, "host=/nonexistent port=1 dbname=x");
    EXPECT_EQ(prompter.lastText(), "データベースに接続できません。\r\nデータソースを確認してください。");
    EXPECT_EQ(prompter.records().back().kind, MsgKind::Warning);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.bbtnClose->isEnabled());
}

TEST(SetupWindow, AFailedRunKeepsItsConnectionForTheNextTry)
{
    const std::string conninfo = test::TestCluster::instance().createDatabase("uiretry");
    {
        // A custom pattern table that the initial rows do not fit.
        db::Database db(conninfo);
        // A one-character DYNM column cannot hold the initial pattern rows, so the setup run fails
        // part-way.
        db.exec("CREATE SCHEMA \"RIMO\"");
        db.exec("CREATE TABLE \"RIMO\".\"M_DYSCH\" (\"DYNO\" integer PRIMARY KEY, \"DYNM\" varchar(1))");
    }
    ScriptedPrompter prompter({true, true});
    TFrmFstMain window(prompter);
    test::showActive(&window);
    press(window, conninfo);
    EXPECT_EQ(prompter.lastText(), "更新に失敗しました。");
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.bbtnClose->isEnabled());
    ASSERT_NE(window.connection(), nullptr);

    // Repaired; the second press reuses the open connection, whatever the
    // field says now.
    window.connection()->exec("ALTER TABLE \"RIMO\".\"M_DYSCH\" ALTER COLUMN \"DYNM\" TYPE varchar(50)");
    press(window, "no-such-service");
    EXPECT_EQ(prompter.lastText(), "正常に終了しました。");
    EXPECT_EQ(window.result(), QDialog::Accepted);
    db::Database db(conninfo);
    EXPECT_EQ(tableCount(db), kTables);
}
