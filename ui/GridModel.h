#pragma once
#include <functional>
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include "core/Date.h"

namespace pqxx {
class result;
}

namespace rimo::ui {

// A date as a grid cell holds it (a QDate, or nothing for the null date), and back.
QVariant gridDate(Date d);
Date dateOfGridValue(const QVariant& v);

// How a click on a column title chooses the direction for a column that was
// not the sort column: the master screens always start ascending; the day
// list, the detail screen and the overview start ascending only for the very
// first sort and descending for every new column after that.
enum class SortRule { AscendingFirst, DescendingAfterFirst };

// One column of a grid: the field of the loaded rows it shows, its title,
// its share of the grid width, its alignment and an optional formatter.
struct GridColumn {
    QString field;
    QString title;
    int share = 1;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<QString(const QVariant&)> format = {};
};

// The rows a screen loaded, as a table model: sorted in memory by a column
// (the database is not asked again), coloured by rules of the screen.
class TGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Row = std::vector<QVariant>;
    // Colour of one cell, or nothing for the default.
    using ColourRule = std::function<std::optional<QColor>(const TGridModel& model, int row, int column)>;

    explicit TGridModel(QObject* parent = nullptr);

    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }

    // Replaces the rows (in the order given, normally the database's order).
    // `fields` names the values of each row.
    void setRows(QStringList fields, std::vector<Row> rows);
    // Adds rows of the same fields after the last one (the next page of a
    // list that is still loading).
    void appendRows(std::vector<Row> rows);
    // Loads a query result: integers as numbers, dates and timestamps as
    // QDate, NULL as an invalid QVariant, everything else as text.
    void load(const pqxx::result& result);
    void clear() { setRows(fields_, {}); }

    const QStringList& fields() const { return fields_; }
    QVariant value(int row, const QString& field) const;
    // Index of a field in `fields()`, or -1.
    int fieldIndex(const QString& field) const;
    // First row whose field equals `value` (to find a row again after a
    // reload), or -1.
    int findRow(const QString& field, const QVariant& value) const;

    void setSortRule(SortRule rule) { rule_ = rule; }
    SortRule sortRule() const { return rule_; }
    // A click on a column title: the same column inverts the direction,
    // another column starts in the direction of the sort rule. Does nothing
    // and returns false while there are no rows.
    bool sortByField(const QString& field);
    bool sortByColumn(int column);
    // Sorts again by the remembered column, e.g. after a reload.
    void resort();
    // Forgets the sort column: FOldField empty, FSortAsc true.
    void clearSort();
    const QString& FOldField() const { return oldField_; }
    bool FSortAsc() const { return sortAsc_; }

    void setBackgroundRule(ColourRule rule) { background_ = std::move(rule); }
    void setForegroundRule(ColourRule rule) { foreground_ = std::move(rule); }

    // Text of a cell as the grid shows it.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Orders two values: NULL first, numbers by value, dates by day, the
    // rest as text.
    static int compareValues(const QVariant& a, const QVariant& b);

private:
    void sortRows();

    std::vector<GridColumn> columns_;
    QStringList fields_;
    std::vector<Row> rows_;
    SortRule rule_ = SortRule::AscendingFirst;
    QString oldField_;
    bool sortAsc_ = true;
    ColourRule background_, foreground_;
};

} // namespace rimo::ui
