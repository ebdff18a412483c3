// How the lists look to a user: the current row stands out on every row
// colour, typical values show whole at the default widths, and a text a
// column cuts off shows whole as a tooltip.
#include <cstdlib>
#include <functional>

#include <QHelpEvent>
#include <QImage>
#include <QPushButton>
#include <QToolTip>

#include "daily/FrmDaySC.h"
#include "daily/FrmMainSelect.h"
#include "daily/FrmMeiVakzin.h"
#include "masters/FrmSrcKanja.h"
#include "tests/daily_screens/DailyScreensFixture.h"
#include "ui/RowStyle.h"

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
        // The detail opens on the dose the day list has recorded: no dialog then.
        if (screen.bbtnJissi->isEnabled()) test::recordAsOpened();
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

namespace {

// A mobile number with its hyphens and a reading of ten full-width
// characters.
const QString kMobile = QStringLiteral("090-1234-5678");
const QString kReading = QStringLiteral("ヤマダタロウジロウサ");

// What the tooltip shows after the pointer rests on a cell, or "" for none
// (the grid leaves the event to others then).
QString toolTipAt(TDBGrid* grid, const QModelIndex& index)
{
    const QPoint at = grid->visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &help);
    return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class Lists : public test::DailyScreens {
protected:
    void SetUp() override
    {
        DailyScreens::SetUp();
        addPatient(1, "山田太郎", kReading.toStdString(), 0, day("2024-01-01"), "東京都千代田区丸の内一丁目",
                   kMobile.toStdString());
        db().exec("UPDATE \"RIMO\".\"M_KANJA\" SET \"KEITAI\" = :T", db::Params().set("T", kMobile.toStdString()));
        addSchedule(1, 1, {{10, 1, day("2024-06-03")}});
    }
};

TEST_F(Lists, TheCurrentRowOfAListWithoutRowColoursStaysReadable)
{
    TFrmSrcKanja search(*context);
    test::showActive(&search);
    search.Proc_DispDBG();
    clickRow(search.dbgMei, 0);
    const RowLook current = lookAt(search.dbgMei, 0, 1);
    EXPECT_EQ(current.inside, QColor(Qt::white));
    EXPECT_GT(distance(current.edge, QColor(Qt::white)), 300);
}

TEST_F(Lists, TypicalValuesShowWholeAtTheDefaultWidths)
{
    TFrmSrcKanja search(*context);
    test::showActive(&search);
    search.Proc_DispDBG();
    TFrmDaySC dayList(*context);
    test::showActive(&dayList);
    dayList.setShownDay(day("2024-06-03"));
    TFrmMainSelect overview(*context);
    test::showActive(&overview);

    struct Case {
        const char* what;
        TDBGrid* grid;
        int column;
        QString text;
    };
    const Case cases[] = {
        {"患者検索 カナ", search.dbgMei, 2, kReading},           {"患者検索 電話番号", search.dbgMei, 7, kMobile},
        {"患者検索 携帯番号", search.dbgMei, 8, kMobile},        {"当日接種一覧 かな", dayList.dbgMei, 2, kReading},
        {"スケジュール一覧 かな", overview.dbgMei, 2, kReading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QModelIndex index = c.grid->model()->index(0, c.column);
        ASSERT_EQ(index.data().toString(), c.text);
        // The text and the style's margins on both sides within the cell.
        EXPECT_LE(c.grid->fontMetrics().horizontalAdvance(c.text) + 6, c.grid->visualRect(index).width())
            << "column " << c.grid->columnWidth(c.column);
        EXPECT_FALSE(cellTextCut(c.grid, index));
        EXPECT_EQ(toolTipAt(c.grid, index), QString());
    }
}

TEST_F(Lists, ACutTextShowsWholeAsTooltip)
{
    TFrmSrcKanja search(*context);
    test::showActive(&search);
    search.Proc_DispDBG();
    TDBGrid* grid = search.dbgMei;
    // The user narrows the columns; the widths stay as set.
    for (int column : {2, 6, 8}) grid->horizontalHeader()->resizeSection(column, 50);
    QApplication::processEvents();

    struct Case {
        int column;
        QString tip;
    };
    const Case cases[] = {
        {2, kReading},  {6, QStringLiteral("東京都千代田区丸の内一丁目")}, {8, kMobile}, {3, QString()}, // "男性" fits
        {0, QString()}, // the number fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(toolTipAt(grid, grid->model()->index(0, c.column)), c.tip);
    }
    EXPECT_EQ(grid->columnWidth(8), 50);
}
