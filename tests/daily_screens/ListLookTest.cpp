// How the lists look to a user: the current row stands out on every row
// colour.
#include <cstdlib>

#include <QImage>
#include <QPushButton>

#include "daily/FrmDaySC.h"
#include "daily/FrmMeiVakzin.h"
#include "tests/daily_screens/DailyScreensFixture.h"

using namespace rimo;
using namespace rimo::ui;
using test::day;

namespace {

int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The colours of a row as the grid paints it, in a cell whose text is short
// and left-aligned: on the row's top edge, and inside right of the text.
struct RowLook {
    QColor edge, inside;
};
RowLook lookAt(TDBGrid* grid, int row, int column)
{
    QApplication::processEvents();
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    return {image.pixelColor(cell.center().x(), cell.top() + 1), image.pixelColor(cell.right() - 3, cell.center().y())};
}

int rowOf(const TGridModel& model, int WCD)
{
    return model.findRow("WCD", QVariant::fromValue<long long>(WCD));
}

void clickRow(TDBGrid* grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
}

} // namespace

class ListLook : public test::DailyScreens {
protected:
    // One child with three doses on 2024-06-03: Hib and rota open, the
    // pneumococcal dose given.
    void seed()
    {
        addPatient(1, "山田太郎", "ﾔﾏﾀﾞﾀﾛｳ", 0, day("2024-01-01"));
        addSchedule(1, 1, {{10, 1, day("2024-06-03")}, {20, 1, day("2024-06-03"), 1}, {100, 1, day("2024-06-03")}});
    }

    // Records the Hib dose as a user does (a click on its row, "実施"), then
    // compares the rows: the current given row against the other given row,
    // and an open current row against white.
    template <typename Screen>
    void currentRowStandsOut(Screen& screen, int textColumn)
    {
        TDBGrid* grid = screen.dbgMei;
        TGridModel& m = *screen.model;
        ASSERT_GE(rowOf(m, 10), 0);
        clickRow(grid, rowOf(m, 10));
        QTest::mouseClick(screen.bbtnJissi, Qt::LeftButton);
        ASSERT_EQ(grid->currentRow(), rowOf(m, 10));
        ASSERT_EQ(m.value(grid->currentRow(), "JFLG").toInt(), 1);

        const QColor given = m.data(m.index(rowOf(m, 20), textColumn), Qt::BackgroundRole).value<QColor>();
        const QColor white(Qt::white);
        const RowLook givenCurrent = lookAt(grid, rowOf(m, 10), textColumn);
        const RowLook givenOther = lookAt(grid, rowOf(m, 20), textColumn);
        EXPECT_EQ(givenOther.edge, given);
        EXPECT_GT(distance(givenCurrent.edge, givenOther.edge), 300);
        // Inside, the current row keeps the colour of a given dose.
        EXPECT_EQ(givenCurrent.inside, given);

        clickRow(grid, rowOf(m, 100));
        const RowLook openCurrent = lookAt(grid, rowOf(m, 100), textColumn);
        EXPECT_GT(distance(openCurrent.edge, white), 300);
        EXPECT_EQ(openCurrent.inside, white);
        EXPECT_GT(distance(openCurrent.inside, givenCurrent.inside), 60);

        // The same while another control has the focus.
        screen.bbtnClose->setFocus();
        ASSERT_FALSE(grid->hasFocus());
        EXPECT_EQ(lookAt(grid, rowOf(m, 100), textColumn).edge, openCurrent.edge);
    }
};

TEST_F(ListLook, TheCurrentRowStandsOutOnGivenAndOpenRows)
{
    seed();
    {
        SCOPED_TRACE("当日接種一覧");
        TFrmDaySC screen(*context);
        test::showActive(&screen);
        screen.setShownDay(day("2024-06-03"));
        currentRowStandsOut(screen, 3);
    }
    {
        SCOPED_TRACE("接種詳細");
        TFrmMeiVakzin screen(*context);
        screen.FKNO = 1;
        test::showActive(&screen);
        currentRowStandsOut(screen, 1);
    }
}
