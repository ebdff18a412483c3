/*
 * Exercises the grid model and the grid view that shows it. The model takes column definitions
 * (field, title, width share) and rows keyed by field name. sortByField sorts by a field and
 * records the field in FOldField and the direction in FSortAsc; the sort rule set beforehand
 * decides whether a new field starts ascending or descending. Reloading rows keeps the recorded
 * sort until resort applies it again, and the view sorts on a header click while keeping the
 * selected row.
 */
#include <gtest/gtest.h>

#include <QHeaderView>

#include "db/Database.h"
#include "tests/support/ScreenTestSupport.h"
#include "tests/support/TestCluster.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"

using namespace rimo;
using namespace rimo::ui;

namespace {

// Patients as a list loads them: number, name, a date that may be missing.
void fill(TGridModel& model)
{
    // The third number of each column is its width share: 1 + 2 + 1 = 4, so the view gives the
    // name column half the width.
    model.setColumns({{"ID", "番号", 1}, {"NAME", "氏名", 2}, {"BIRTH", "生年月日", 1}});
    // Two rows share ID 9 so that a stable sort shows, and the second row has a null date to show
    // where missing values go.
    model.setRows({"ID", "NAME", "BIRTH"},
                  {{10LL, "ヤマダ", QDate(2020, 4, 1)},
                   {9LL, "アベ", QVariant()},
                   {100LL, "サトウ", QDate(2019, 1, 5)},
                   {9LL, "イトウ", QDate(2021, 7, 7)}});
}

// Collects the NAME column from top to bottom, the order each sort is compared against.
QStringList names(const TGridModel& model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) out << model.value(r, "NAME").toString();
    return out;
}

} // namespace

TEST(GridModel, MasterScreensStartEveryNewColumnAscending)
{
    TGridModel model;
    fill(model);
    struct Step {
        const char* field;
        bool asc;
        QStringList order;
    };
    // Sorting the same field again flips the direction, while each first sort on another field
    // starts ascending under the default rule.
    const Step steps[] = {
        {"ID", true, {"アベ", "イトウ", "ヤマダ", "サトウ"}}, // numbers by value, ties keep their order
        {"ID", false, {"サトウ", "ヤマダ", "アベ", "イトウ"}},
        {"NAME", true, {"アベ", "イトウ", "サトウ", "ヤマダ"}},
        {"BIRTH", true, {"アベ", "サトウ", "ヤマダ", "イトウ"}}, // the missing date first
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(model.sortByField(s.field));
        EXPECT_EQ(model.FOldField(), s.field);
        EXPECT_EQ(model.FSortAsc(), s.asc) << s.field;
        EXPECT_EQ(names(model), s.order) << s.field;
    }
}

TEST(GridModel, DayListStartsANewColumnDescendingOnceSorted)
{
    TGridModel model;
    // Under this rule only the very first sort is ascending and a later new field starts
    // descending; repeating a field flips it, giving NAME true, ID false, ID true, BIRTH false,
    // NAME false, NAME true.
    model.setSortRule(SortRule::DescendingAfterFirst);
    fill(model);
    const std::pair<const char*, bool> steps[] = {
        {"NAME", true}, {"ID", false}, {"ID", true}, {"BIRTH", false}, {"NAME", false}, {"NAME", true},
    };
    for (const auto& [field, asc] : steps) {
        ASSERT_TRUE(model.sortByField(field));
        EXPECT_EQ(model.FSortAsc(), asc) << field;
    }
    // After "clearing" the column the next sort is the first one again.
    model.clearSort();
    model.sortByField("ID");
    EXPECT_TRUE(model.FSortAsc());
}

TEST(GridModel, ReloadKeepsOrRepeatsTheSortAndEmptyListsAreNotSorted)
{
    TGridModel model;
    // An empty model refuses to sort and records no field.
    EXPECT_FALSE(model.sortByField("ID"));
    EXPECT_TRUE(model.FOldField().isEmpty());

    fill(model);
    model.sortByField("NAME");
    model.sortByField("NAME"); // descending
    fill(model); // reloaded in the database's order
    EXPECT_EQ(names(model).first(), QStringLiteral("ヤマダ"));
    // resort applies the recorded NAME descending again without flipping it, unlike a second
    // sortByField.
    model.resort();
    EXPECT_EQ(names(model), QStringList({"ヤマダ", "サトウ", "イトウ", "アベ"}));
    // findRow returns the first matching row or -1: after the resort ID 9 sits at rows 2 and 3,
    // and 2 comes back.
    EXPECT_EQ(model.findRow("ID", 100LL), 1);
    EXPECT_EQ(model.findRow("id", 9LL), 2); // field names match without case as well
    EXPECT_EQ(model.findRow("ID", 7LL), -1);
}

TEST(GridModel, ColourRulesAndTexts)
{
    TGridModel model;
    fill(model);
    // The rule is asked per cell; returning nullopt leaves BackgroundRole invalid, as row 0 shows.
    model.setBackgroundRule([](const TGridModel& m, int row, int) -> std::optional<QColor> {
        if (m.value(row, "BIRTH").isNull()) return QColor(Qt::yellow);
        return std::nullopt;
    });
    EXPECT_EQ(model.data(model.index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
    // Dates render as yyyy/MM/dd and a null value renders as an empty string.
    EXPECT_EQ(model.text(0, 2), QStringLiteral("2020/04/01"));
    EXPECT_EQ(model.text(1, 2), QString());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("氏名"));
}

TEST(GridModel, LoadsQueryResultsWithNumbersAndDates)
{
    db::Database db(test::TestCluster::instance().createSetupDatabase("grid"));
    TGridModel model;
    model.setColumns({{"WCD", "コード", 1}, {"WNAME", "ワクチン名", 3}});
    // The NULL cast to integer arrives as an invalid QVariant, and the alias d is found as D
    // because field names match without case.
    model.load(db.exec("SELECT \"WCD\", \"WNAME\", TO_DATE('2024-04-01','YYYY-MM-DD') AS d, NULL::integer AS n"
                       " FROM \"RIMO\".\"M_VAKZIN\" ORDER BY \"WNAME\""));
    ASSERT_GT(model.rowCount(), 5);
    EXPECT_EQ(model.value(0, "D").toDate(), QDate(2024, 4, 1));
    EXPECT_FALSE(model.value(0, "N").isValid());
    // Codes sort as numbers (9 before 10), not as text.
    model.sortByField("WCD");
    for (int r = 1; r < model.rowCount(); ++r)
        EXPECT_LE(model.value(r - 1, "WCD").toLongLong(), model.value(r, "WCD").toLongLong());
}

TEST(Grid, ColumnWidthsAreSharesOfTheWidthAndTitlesSort)
{
    TGridModel model;
    fill(model);
    TDBGrid grid;
    grid.setGridModel(&model);
    grid.resize(400, 200);
    test::showActive(&grid);
    const int width = grid.viewport()->width();
    // The 1:2:1 shares split the viewport width, e.g. 397 pixels gives 99 and 198, so the last
    // column must take 100 for the sum to equal the width.
    EXPECT_EQ(grid.columnWidth(0), width / 4);
    EXPECT_EQ(grid.columnWidth(1), width / 2);
    EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2), width);
    // Widths are worked out again on resize, once the pending events have been processed.
    grid.resize(800, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(1), grid.viewport()->width() / 2);

    // The selected row stays selected when a title click sorts.
    grid.selectRow(2); // サトウ
    QHeaderView* header = grid.horizontalHeader();
    // A click on the title of section 1 sorts by NAME, the field of that column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(model.FOldField(), QStringLiteral("NAME"));
    EXPECT_EQ(model.value(grid.currentRow(), "NAME").toString(), QStringLiteral("サトウ"));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 1);
}
