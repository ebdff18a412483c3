/*
 * Wires a QTableView to a TGridModel for read-only, whole-row browsing. The constructor fixes the
 * look and sends header clicks to titleClicked, which runs the load-all callback, asks the model
 * to sort and then emits sorted. setGridModel listens for model resets and layout changes, so
 * column widths and the sort indicator are redone whenever rows are replaced or reordered. Widths
 * come either from a width rule or from the columns' shares of the viewport, and every viewport
 * resize recomputes them.
 */
#include "ui/Grid.h"

#include <QEvent>
#include <QHeaderView>

#include "ui/RowStyle.h"

namespace rimo::ui {

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    // Row height follows the font: a 13-pixel font gives rows 21 pixels high.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    // The indicator stays hidden until showSortIndicator finds the model's sort column.
    horizontalHeader()->setSortIndicatorShown(false);
    // There is no horizontal scroll bar because the share mode fits the columns exactly into the
    // viewport width.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useRowStyle(this);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TDBGrid::titleClicked);
}

void TDBGrid::setGridModel(TGridModel* model)
{
    model_ = model;
    setModel(model);
    // A reset comes from setColumns or setRows, so new columns get widths and the indicator is
    // re-evaluated for the new rows.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        showSortIndicator();
    });
    // Sorts started by the screen itself (after a reload) show as well.
    connect(model, &QAbstractItemModel::layoutChanged, this, &TDBGrid::showSortIndicator);
    applyColumnWidths();
}

int TDBGrid::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TDBGrid::titleClicked(int column)
{
    if (!model_) return;
    if (loadAll_) loadAll_();
    // sortByColumn returns false with no rows or an out-of-range column, and then no sorted signal
    // is sent.
    if (!model_->sortByColumn(column)) return;
    emit sorted();
}

void TDBGrid::showSortIndicator()
{
    if (!model_) return;
    int column = -1;
    for (int c = 0; c < int(model_->columns().size()); ++c)
        if (!model_->FOldField().isEmpty() && model_->columns()[c].field == model_->FOldField()) column = c;
    horizontalHeader()->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        horizontalHeader()->setSortIndicator(column, model_->FSortAsc() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TDBGrid::setWidthRule(WidthRule rule)
{
    widthRule_ = std::move(rule);
    applyColumnWidths();
}

void TDBGrid::applyColumnWidths()
{
    if (!model_) return;
    if (widthRule_) {
        // The rule receives the widget's width, not the viewport's. Entries beyond columnCount are
        // ignored, columns without an entry keep their width, and negative widths become 0.
        const std::vector<int> widths = widthRule_(width());
        for (int c = 0; c < int(widths.size()) && c < model_->columnCount(); ++c)
            setColumnWidth(c, std::max(widths[c], 0));
        return;
    }
    const auto& columns = model_->columns();
    int total = 0;
    for (const auto& c : columns) total += std::max(c.share, 0);
    // When every share is zero or negative the widths are left untouched, which also avoids
    // dividing by zero.
    if (total == 0) return;
    const int width = viewport()->width();
    int used = 0;
    for (int c = 0; c < int(columns.size()); ++c) {
        const bool last = c + 1 == int(columns.size());
        // Example: a viewport of 301 with shares 1,1,1 gives 100 and 100, and the last column
        // takes 301-200=101, so integer rounding never leaves a gap.
        const int w = last ? width - used : width * std::max(columns[c].share, 0) / total;
        setColumnWidth(c, std::max(w, 0));
        used += w;
    }
}

QModelIndex TDBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+End completes a still-loading list first, so the jump reaches the real last row.
    if (action == MoveEnd && (modifiers & Qt::ControlModifier) && loadAll_) loadAll_();
    return QTableView::moveCursor(action, modifiers);
}

bool TDBGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize) applyColumnWidths();
    return QTableView::viewportEvent(event);
}

} // namespace rimo::ui
