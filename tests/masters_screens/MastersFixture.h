#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/Prompter.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "db/Database.h"
#include "db/Row.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/support/TestCluster.h"
#include "ui/AppContext.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"

namespace rimo::test {

// A fresh database with the initial masters, a fresh settings folder and a
// scripted prompter (every question answered Yes) for each test.
class MastersScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        settings = std::make_unique<Settings>(freshUserFolder(name));
        session.FstrUserID = "admin";
        context = std::make_unique<ui::AppContext>(
            ui::AppContext{session, *settings, prompter,
                           std::make_unique<db::Database>(TestCluster::instance().createSetupDatabase("mscr"))});
    }
    db::Database& db() { return *context->db; }
    int count(const std::string& sql) { return db().exec(sql)[0][0].as<int>(); }
    std::string text(const std::string& sql) { return db::textOf(db().exec(sql)[0][0]); }

    // Clicks a button as the mouse would (the button takes the focus first).
    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Focuses a field and replaces its text: typed key by key when the text
    // is plain ASCII, otherwise put in whole as the input method would.
    static void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        bool ascii = true;
        for (const QChar c : text) ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(field, text);
        else
            field->insert(text);
    }
    // The texts of one grid column, top to bottom.
    static QStringList column(const ui::TDBGrid* grid, int c)
    {
        QStringList out;
        for (int r = 0; r < grid->gridModel()->rowCount(); ++r) out << grid->gridModel()->text(r, c);
        return out;
    }
    static QStringList titles(const ui::TDBGrid* grid)
    {
        QStringList out;
        for (int c = 0; c < grid->gridModel()->columnCount(); ++c)
            out << grid->gridModel()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    const PromptRecord& last() const { return prompter.records().back(); }

    Session session;
    std::unique_ptr<Settings> settings;
    ScriptedPrompter prompter{{}, true};
    std::unique_ptr<ui::AppContext> context;
};

} // namespace rimo::test
