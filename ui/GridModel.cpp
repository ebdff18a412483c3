/*
 * Holds a screen's loaded rows as a Qt table model. Each row is a vector of QVariant indexed by
 * the field list, and each column maps one field to a title, share, alignment and optional
 * formatter. Rows arrive through setRows, appendRows or load, which converts pqxx fields to
 * numbers, dates, nulls or text. Sorting is in memory: sortByField records the field and
 * direction, and sortRows reorders rows stably and remaps persistent indexes between the two
 * layout signals. data serves text from text(), alignment from the column and colours from the
 * screen's rule callbacks.
 */
#include "ui/GridModel.h"

#include <algorithm>
#include <numeric>

#include <QDate>
#include <pqxx/pqxx>

#include "db/Row.h"

namespace rimo::ui {
namespace {

// PostgreSQL type numbers of the columns read as numbers or dates.
enum : unsigned { kInt8 = 20, kInt2 = 21, kInt4 = 23, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184 };

// Bool counts as a number, so true and false compare as 1 and 0 against other numbers.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool: return true;
    default: return false;
    }
}

// Only the listed integer and date types are converted; any other type, numeric or float included,
// stays text, so under compareValues "10" sorts before "9".
QVariant fromField(const pqxx::field& f)
{
    if (f.is_null()) return {};
    switch (f.type()) {
    case kInt8:
    case kInt2:
    case kInt4: return QVariant::fromValue(f.as<long long>());
    case kDate:
    case kTimestamp:
    case kTimestampTz: {
        return gridDate(db::dateOf(f));
    }
    default: return QString::fromUtf8(f.c_str());
    }
}

} // namespace

// A false Date becomes an invalid QVariant, which compareValues orders as null and text() shows as
// empty.
QVariant gridDate(Date d)
{
    return d ? QVariant(QDate(d.year(), d.month(), d.day())) : QVariant();
}

Date dateOfGridValue(const QVariant& v)
{
    // A value that is not a valid date yields the default Date.
    const QDate d = v.toDate();
    return d.isValid() ? Date::fromYmd(d.year(), d.month(), d.day()) : Date();
}

TGridModel::TGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TGridModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

void TGridModel::setRows(QStringList fields, std::vector<Row> rows)
{
    beginResetModel();
    fields_ = std::move(fields);
    rows_ = std::move(rows);
    endResetModel();
}

void TGridModel::appendRows(std::vector<Row> rows)
{
    if (rows.empty()) return;
    const int first = int(rows_.size());
    // Example: with 5 rows present and 3 appended, the announced range is rows 5 to 7. Appended
    // rows are not sorted here.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void TGridModel::load(const pqxx::result& result)
{
    QStringList fields;
    // Column names are taken in result order, so position c of each row holds the value of
    // fields[c].
    for (pqxx::row::size_type c = 0; c < result.columns(); ++c) fields << QString::fromUtf8(result.column_name(c));
    std::vector<Row> rows;
    rows.reserve(result.size());
    for (const auto& r : result) {
        Row row;
        row.reserve(r.size());
        for (const auto& f : r) row.push_back(fromField(f));
        rows.push_back(std::move(row));
    }
    setRows(std::move(fields), std::move(rows));
}

int TGridModel::fieldIndex(const QString& field) const
{
    // Exactly first, then without regard to case (unquoted aliases come back
    // in lower case).
    if (const int c = int(fields_.indexOf(field)); c >= 0) return c;
    for (int c = 0; c < int(fields_.size()); ++c)
        if (fields_[c].compare(field, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

QVariant TGridModel::value(int row, const QString& field) const
{
    const int c = fieldIndex(field);
    // An unknown field or an out-of-range row gives an invalid QVariant rather than failing.
    if (c < 0 || row < 0 || row >= int(rows_.size())) return {};
    return rows_[row][c];
}

int TGridModel::findRow(const QString& field, const QVariant& wanted) const
{
    // Matching uses compareValues, so a long long 5 finds a double 5.0, and an invalid wanted
    // value finds the first null cell.
    for (int r = 0; r < int(rows_.size()); ++r)
        if (compareValues(value(r, field), wanted) == 0) return r;
    return -1;
}

int TGridModel::compareValues(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    // Two nulls are equal, and a null orders before any non-null value.
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Mixed kinds, such as a number against text, fall back to comparing their string forms.
    return QString::compare(a.toString(), b.toString());
}

bool TGridModel::sortByField(const QString& field)
{
    // With no rows neither the field nor the direction changes.
    if (rows_.empty()) return false;
    if (field == oldField_) {
        sortAsc_ = !sortAsc_;
    } else {
        // For a new field, AscendingFirst always starts ascending, while DescendingAfterFirst
        // starts ascending only when no field was remembered (never sorted, or after clearSort).
        sortAsc_ = rule_ == SortRule::AscendingFirst || oldField_.isEmpty();
        oldField_ = field;
    }
    sortRows();
    return true;
}

bool TGridModel::sortByColumn(int column)
{
    if (column < 0 || column >= int(columns_.size())) return false;
    return sortByField(columns_[column].field);
}

void TGridModel::resort()
{
    // The remembered direction is kept, so a reload shows the same order as before.
    if (!oldField_.isEmpty() && !rows_.empty()) sortRows();
}

void TGridModel::clearSort()
{
    // No signal is sent, so the grid's indicator updates only on the next reset or layout change.
    oldField_.clear();
    sortAsc_ = true;
}

void TGridModel::sortRows()
{
    const int c = fieldIndex(oldField_);
    // A remembered field that the current rows lack leaves the order and the layout untouched.
    if (c < 0) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting an index list with a stable sort keeps the database order among equal values in both
    // directions, because descending tests cmp > 0 rather than reversing.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const int cmp = compareValues(rows_[x][c], rows_[y][c]);
        return sortAsc_ ? cmp < 0 : cmp > 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newRowOf(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(rows_[order[i]]));
        // newRowOf maps old rows to new ones: for order [2,0,1], old row 2 becomes 0, row 0
        // becomes 1 and row 1 becomes 2.
        newRowOf[order[i]] = int(i);
    }
    rows_ = std::move(sorted);
    // The selection and the current row follow their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& i : before) after << index(newRowOf[i.row()], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString TGridModel::text(int row, int column) const
{
    if (column < 0 || column >= int(columns_.size())) return {};
    const GridColumn& col = columns_[column];
    const QVariant v = value(row, col.field);
    // A formatter receives the raw value, nulls included, and its result replaces the default
    // text.
    if (col.format) return col.format(v);
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    return v.toString();
}

int TGridModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent has no rows beneath it.
    return parent.isValid() ? 0 : int(rows_.size());
}

int TGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int r = index.row(), c = index.column();
    switch (role) {
    case Qt::DisplayRole: return text(r, c);
    case Qt::TextAlignmentRole: return QVariant::fromValue(columns_[c].align);
    case Qt::BackgroundRole:
        if (background_)
            if (auto colour = background_(*this, r, c)) return *colour;
        return {};
    case Qt::ForegroundRole:
        if (foreground_)
            if (auto colour = foreground_(*this, r, c)) return *colour;
        return {};
    default: return {};
    }
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size())) return {};
    if (role == Qt::DisplayRole) return columns_[section].title;
    // Every header title is centred, whatever the column's own alignment.
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

} // namespace rimo::ui
