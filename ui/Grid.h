#pragma once
#include <functional>
#include <vector>

#include <QTableView>

#include "ui/GridModel.h"

namespace rimo::ui {

// The grid over loaded rows (`dbg…`): whole rows are selected, a click on a
// column title sorts the rows by that column (see TGridModel), and the
// column widths are the columns' shares of the grid width, recomputed
// whenever the grid changes size. Rows show in the common row style
// (ui/RowStyle.h): the selected row framed in navy, a text the column
// cuts off whole as the cell's tooltip.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);

    // The model stays the screen's; the grid only shows it.
    void setGridModel(TGridModel* model);
    TGridModel* gridModel() const { return model_; }

    // Row of the current cell, or -1.
    int currentRow() const;
    void applyColumnWidths();
    // Screens whose columns have fixed pixel widths compute them from the
    // grid's width instead of the shares: one width per column.
    using WidthRule = std::function<std::vector<int>(int gridWidth)>;
    void setWidthRule(WidthRule rule);
    // Runs before a click on a column title sorts the rows and before a jump
    // to the last row: a list that is still loading completes itself, so the
    // sort covers every row and the last row is the list's last.
    void setLoadAll(std::function<void()> loadAll) { loadAll_ = std::move(loadAll); }

signals:
    // The rows were sorted by a click on a column title.
    void sorted();

protected:
    bool viewportEvent(QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void titleClicked(int column);
    void showSortIndicator();

    TGridModel* model_ = nullptr;
    WidthRule widthRule_;
    std::function<void()> loadAll_;
};

} // namespace rimo::ui
