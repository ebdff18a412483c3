#pragma once
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace rimo::ui {

// How every list of the screens shows its rows. Each row keeps its own colour
// (a given dose light blue, a completed schedule its colour, white), and the
// selected row has a thick navy frame drawn around the whole row, whether or
// not the list has the focus, so the frame stands out on every row colour.
// A text the column cuts off shows whole as the cell's tooltip.
class TRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kFrameWidth = 3;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

// The navy of the selection frame.
QColor selectionColour();

// Gives a list the row style: the delegate above, and the selection colours
// in its palette for whatever else the style paints as selected.
void useRowStyle(QAbstractItemView* view);

// True when the cell's text is wider than the room its column gives it.
bool cellTextCut(const QAbstractItemView* view, const QModelIndex& index);

} // namespace rimo::ui
