/*
 * Test fixture for the daily screens, with helpers that write patients, schedule headers with
 * their dose rows and closed days into the test database, and read a dose's JFLG back. addSchedule
 * writes the header first and then one dose row per Line, all under the same kno. The two free
 * functions send synthetic mouse input to a grid cell or a header section at its centre.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include "db/Row.h"
#include "tests/support/JissiDialog.h"
#include "tests/support/ScreenTest.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"

namespace rimo::test {

// One database with the initial masters per suite (or per test), emptied of patients,
// schedules and closed days, every vaccine shown, before every test.
class DailyScreens : public ScreenTest {
protected:
    explicit DailyScreens(DatabasePer per = DatabasePer::Suite) : ScreenTest(per, "dscr") {}
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Runs after ScreenTest::SetUp, so the vaccines are shown on top of the data the base
        // setup leaves.
        showAllVaccines(db());
    }

    void addPatient(int id, const std::string& name, const std::string& kana, int sex, Date birth,
                    const std::string& adr1 = {}, const std::string& tel = {})
    {
        test::addPatient(db(),
                         {.id = id, .birth = birth, .name = name, .kana = kana, .sex = sex, .adr1 = adr1, .tel = tel});
    }
    // One dose row for addSchedule. JFLG defaults to 0, an open dose; the tests use 1 for a given
    // one.
    struct Line {
        int WCD, RNO;
        Date SDTE;
        int JFLG = 0;
    };
    // A schedule made and started on `scdte`, several doses a day.
    void addSchedule(int kno, int id, const std::vector<Line>& lines, int kflg = 0, const std::string& biko = {},
                     Date scdte = day("2024-04-01"))
    {
        // The start date is set to the creation date, and douji is fixed at 1 for every schedule
        // made here.
        addHeader(db(),
                  {.kno = kno, .id = id, .scdte = scdte, .strdte = scdte, .kflg = kflg, .biko = biko, .douji = 1});
        for (const Line& l : lines)
            addDose(db(), {.kno = kno, .wcd = l.WCD, .rno = l.RNO, .sdte = l.SDTE, .jflg = l.JFLG});
    }
    void closeDay(Date d) { test::closeDay(db(), d); }
    // Reads the flag of the dose with key (kno, wcd, rno); the tests compare it with 0 (open) and
    // 1 (given).
    int jflg(int kno, int wcd, int rno)
    {
        return intValue(
            "SELECT \"JFLG\" FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = :K AND \"WCD\" = :W AND \"RNO\" = :R",
            db::Params().set("K", kno).set("W", wcd).set("R", rno));
    }
};

// A double click on a cell of a grid.
inline void doubleClickCell(QAbstractItemView* grid, const QModelIndex& index)
{
    const QPoint at = grid->visualRect(index).center();
    // The single click comes first, so the cell is current before the double click arrives, as
    // with a real user.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

inline void clickTitle(ui::TDBGrid* grid, int column)
{
    QHeaderView* header = grid->horizontalHeader();
    // Clicks the middle of the section. For example, a section at viewport x 100 that is 80 wide
    // is clicked at x 140, half the header's height down.
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

} // namespace rimo::test
