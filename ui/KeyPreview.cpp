/*
 * Gives a dialog window-level handling of Enter and Esc through an application-wide event filter
 * parented to the dialog. eventFilter passes on keys for other windows, for a hidden dialog or
 * while another modal widget is active. Plain Esc is always consumed and rejects the dialog only
 * when enabled. Plain Enter passes through to widgets that take it, clicks a focused enabled push
 * button, or moves focus along the Tab chain.
 */
#include "ui/KeyPreview.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace rimo::ui {

bool takesEnter(const QObject* widget)
{
    // The kOwnEnter property wins over the widget type.
    if (widget && widget->property(kOwnEnter).toBool()) return true;
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    return false;
}

QWidget* nextFocusable(QWidget* from)
{
    QWidget* window = from->window();
    // The walk stops when the focus chain wraps back to the starting widget.
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() == window && w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy())
            return w;
    }
    return nullptr;
}

KeyPreview::KeyPreview(QDialog* window, bool escCloses) : QObject(window), window_(window), escCloses_(escCloses)
{
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys for other windows, or for this dialog while hidden, go on unhandled.
    if (!widget || widget->window() != window_ || !window_->isVisible()) return false;
    // A modal window opened over this one owns the keyboard.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window_) return false;

    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift is not excluded, so Shift+Enter and Shift+Esc count as plain.
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (key->key() == Qt::Key_Escape && plain) {
        if (escCloses_) window_->reject();
        // Esc is consumed even when closing is off, so it reaches no control.
        return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && plain) {
        QWidget* from = QApplication::focusWidget();
        // Without a focus widget in this window, the widget the key was aimed at is used.
        if (!from || from->window() != window_) from = widget;
        if (takesEnter(from)) return false;
        // Enter on a focused button presses it; in a field it moves on.
        if (auto* button = qobject_cast<QPushButton*>(from); button && button->isEnabled()) {
            button->click();
            return true;
        }
        // With no next control the focus stays put, but Enter is still consumed.
        if (QWidget* next = nextFocusable(from)) next->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

} // namespace rimo::ui
