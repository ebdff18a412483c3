#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "db/Row.h"
#include "tests/support/ScreenTest.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"

namespace rimo::test {

// A fresh database with the initial masters for each test, logged in as
// admin; every question is answered Yes.
class MastersScreens : public ScreenTest {
protected:
    MastersScreens() : ScreenTest(DatabasePer::Test, "mscr")
    {
        session.FstrUserID = "admin";
        prompter.setFallback(true);
    }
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
};

} // namespace rimo::test
