#include "ui/RowStyle.h"

#include <QAbstractItemView>
#include <QPainter>

namespace rimo::ui {

QColor selectionColour()
{
    return QColor(0, 0, 128);
}

void TRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The cell in its own colours, on the list's base colour where the row
    // has none (the view may have filled a selected row already); the
    // style's selection fill and the dotted focus rectangle are left out.
    painter->fillRect(option.rect, option.palette.brush(QPalette::Base));
    QStyleOptionViewItem plain(option);
    const bool selected = option.state & QStyle::State_Selected;
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QStyledItemDelegate::paint(painter, plain, index);
    if (!selected) return;

    // The frame: top and bottom on every cell, the sides on the row's first
    // and last column.
    const QRect r = option.rect;
    const int w = kFrameWidth;
    const QColor navy = selectionColour();
    painter->fillRect(QRect(r.left(), r.top(), r.width(), w), navy);
    painter->fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), navy);
    if (index.column() == 0) painter->fillRect(QRect(r.left(), r.top(), w, r.height()), navy);
    if (index.column() == index.model()->columnCount(index.parent()) - 1)
        painter->fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), navy);
}

void useRowStyle(QAbstractItemView* view)
{
    view->setItemDelegate(new TRowDelegate(view));
    QPalette palette = view->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, selectionColour());
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    view->setPalette(palette);
}

} // namespace rimo::ui
