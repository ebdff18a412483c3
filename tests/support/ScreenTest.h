#pragma once
#include <memory>
#include <string>

#include <QStringList>

#include "core/Session.h"
#include "core/Settings.h"
#include "tests/support/DbTest.h"
#include "tests/support/ScreenTestSupport.h"
#include "ui/AppContext.h"
#include "ui/GridModel.h"

namespace rimo::test {

// What the program hands a screen, for each test: a session, a settings
// folder nobody used before, the scripted prompter and a connection to the
// test's database, together in `context`.
class ScreenTest : public DbTest {
protected:
    // Whether the screens work on the test's own connection (what the test
    // writes and reads is what the screen sees, inside its transactions
    // too) or on a second one, as a program beside the test would.
    enum class Connection { Shared, OwnForScreens };

    explicit ScreenTest(DatabasePer per, std::string prefix, Connection connection = Connection::Shared,
                        std::string folderPrefix = {})
        : DbTest(per, std::move(prefix)), connection_(connection), folderPrefix_(std::move(folderPrefix))
    {
    }

    void SetUp() override;
    // A modal window left open by a failed test must not block the next one.
    void TearDown() override;

    // The last thing said to the user.
    const PromptRecord& last() const { return prompter.records().back(); }
    void expectLast(MsgKind kind, const std::string& title, const std::string& text);
    // The server's date.
    Date today();

    Session session;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<ui::AppContext> context;

private:
    Connection connection_;
    std::string folderPrefix_;
};

// The texts of one column of a grid, top to bottom.
QStringList columnTexts(const ui::TGridModel& model, int column);

} // namespace rimo::test
