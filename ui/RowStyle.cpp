#include "ui/RowStyle.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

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

bool TRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index)
{
    if (event && view && event->type() == QEvent::ToolTip && index.isValid() && cellTextCut(view, index)) {
        QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                           view->visualRect(index));
        event->accept();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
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

bool cellTextCut(const QAbstractItemView* view, const QModelIndex& index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return false;
    // The style keeps a margin of the focus frame plus one pixel on either
    // side of the text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(text) > view->visualRect(index).width() - 2 * margin;
}

} // namespace rimo::ui
