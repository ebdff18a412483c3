#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTest>

#include "core/Prompter.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "db/Database.h"
#include "db/Row.h"
#include "db/ServerClock.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/support/TestCluster.h"
#include "ui/AppContext.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"

namespace rimo::test {

inline Date day(const char* iso)
{
    return *Date::parse(iso);
}

// One database with the initial masters for the whole executable, emptied
// of patients, schedules and closed days before every test; a fresh settings
// folder and a scripted prompter per test.
class DailyScreens : public ::testing::Test {
protected:
    static const std::string& conninfo()
    {
        static const std::string info = TestCluster::instance().createSetupDatabase("dscr");
        return info;
    }
    void SetUp() override
    {
        settings = std::make_unique<Settings>(
            freshUserFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        context = std::make_unique<ui::AppContext>(
            ui::AppContext{session, *settings, prompter, std::make_unique<db::Database>(conninfo())});
        for (const char* table : {"D_VAKZINMSC", "D_VAKZINHSC", "M_KANJA", "M_CALNNO"})
            db().exec(std::string("DELETE FROM \"RIMO\".\"") + table + "\"");
        db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"DSPFLG\" = 0");
    }
    db::Database& db() { return *context->db; }
    Date today() { return db::Func_GetServerDtm(db()).date; }

    void addPatient(int id, const std::string& name, const std::string& kana, int sex, Date birth,
                    const std::string& adr1 = {}, const std::string& tel = {})
    {
        db().exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\",\"ADR1\",\"TEL\")"
                  " VALUES (:ID,:KANA,:NAME,:SEX,TO_DATE(:BIRTH,'YYYY-MM-DD'),:ADR1,:TEL)",
                  db::Params()
                      .set("ID", id)
                      .set("KANA", kana)
                      .set("NAME", name)
                      .set("SEX", sex)
                      .set("BIRTH", birth)
                      .set("ADR1", adr1)
                      .set("TEL", tel));
    }
    struct Line {
        int WCD, RNO;
        Date SDTE;
        int JFLG = 0;
    };
    void addSchedule(int kno, int id, const std::vector<Line>& lines, int kflg = 0, const std::string& biko = {},
                     Date scdte = day("2024-04-01"))
    {
        db().exec(
            "INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"SCDTE\",\"KFLG\",\"BIKO\",\"DOUJI\",\"FDOUJI\","
            "\"DMAX\",\"STRDTE\") VALUES (:KNO,:ID,TO_DATE(:SCDTE,'YYYY-MM-DD'),:KFLG,:BIKO,1,0,0,"
            "TO_DATE(:SCDTE,'YYYY-MM-DD'))",
            db::Params().set("KNO", kno).set("ID", id).set("SCDTE", scdte).set("KFLG", kflg).set("BIKO", biko));
        for (const Line& l : lines)
            db().exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\")"
                      " VALUES (:KNO,:WCD,:RNO,TO_DATE(:SDTE,'YYYY-MM-DD'),:JFLG,10)",
                      db::Params()
                          .set("KNO", kno)
                          .set("WCD", l.WCD)
                          .set("RNO", l.RNO)
                          .set("SDTE", l.SDTE)
                          .set("JFLG", l.JFLG));
    }
    void closeDay(Date d)
    {
        db().exec("INSERT INTO \"RIMO\".\"M_CALNNO\" (\"DTE\") VALUES (TO_DATE(:D,'YYYY-MM-DD'))",
                  db::Params().set("D", d));
    }
    int intValue(const std::string& sql, db::Params params = {})
    {
        const auto r = db().exec(sql, params);
        return r.empty() ? -1 : db::intOf(r[0][0]);
    }
    int jflg(int kno, int wcd, int rno)
    {
        return intValue(
            "SELECT \"JFLG\" FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = :K AND \"WCD\" = :W AND \"RNO\" = :R",
            db::Params().set("K", kno).set("W", wcd).set("R", rno));
    }

    // The last thing said to the user.
    const PromptRecord& last() const { return prompter.records().back(); }
    void expectLast(MsgKind kind, const std::string& title, const std::string& text)
    {
        ASSERT_FALSE(prompter.records().empty()) << "nothing was said; expected " << text;
        EXPECT_EQ(last().kind, kind) << last().text;
        EXPECT_EQ(last().title, title);
        EXPECT_EQ(last().text, text);
    }

    Session session;
    std::unique_ptr<Settings> settings;
    ScriptedPrompter prompter;
    std::unique_ptr<ui::AppContext> context;
};

// The texts of one column of a grid, top to bottom.
inline QStringList columnTexts(const ui::TGridModel& model, int column)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) out << model.text(r, column);
    return out;
}

// Drags the selected rows of a vaccine list onto another as the drag's
// enter and drop events deliver them; true when the target took them.
template <typename List>
bool dropOnto(List* from, List* to)
{
    QMimeData data;
    data.setData(QString::fromLatin1(List::kMimeType), from->objectName().toUtf8());
    const QPoint at(10, 30);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to->viewport(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to->viewport(), &drop);
    return drop.isAccepted();
}

// A double click on a cell of a grid.
inline void doubleClickCell(QAbstractItemView* grid, const QModelIndex& index)
{
    const QPoint at = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

inline void clickTitle(ui::TDBGrid* grid, int column)
{
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

} // namespace rimo::test
