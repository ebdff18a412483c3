/*
 * Sets up a screen test on top of DbTest: a settings folder named after the test, and an
 * AppContext holding the session, settings, prompter and a connection.
 */
#include "tests/support/ScreenTest.h"

#include <QApplication>
#include <QWidget>

#include "db/ServerClock.h"

namespace rimo::test {

void ScreenTest::SetUp()
{
    DbTest::SetUp();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    settings = std::make_unique<Settings>(freshUserFolder(folderPrefix_ + name));
    // Shared moves the DbTest connection into the context while db() keeps pointing at it, so the
    // test and the screens see each other's work inside open transactions.
    auto connection = connection_ == Connection::Shared ? takeConnection() : std::make_unique<db::Database>(conninfo());
    context = std::make_unique<ui::AppContext>(ui::AppContext{session, *settings, prompter, std::move(connection)});
}

void ScreenTest::TearDown()
{
    while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    DbTest::TearDown();
}

void ScreenTest::expectLast(MsgKind kind, const std::string& title, const std::string& text)
{
    ASSERT_FALSE(prompter.records().empty()) << "nothing was said; expected " << text;
    EXPECT_EQ(last().kind, kind) << last().text;
    EXPECT_EQ(last().title, title);
    EXPECT_EQ(last().text, text);
}

Date ScreenTest::today()
{
    return db::Func_GetServerDtm(db()).date;
}

QStringList columnTexts(const ui::TGridModel& model, int column)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) out << model.text(r, column);
    return out;
}

} // namespace rimo::test
