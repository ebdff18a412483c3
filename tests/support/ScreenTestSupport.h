#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QWidget>

namespace rimo::test {

// A fresh, not yet existing per-user folder for one test.
std::filesystem::path freshUserFolder(const std::string& name);

// Shows a window and waits until it is active, so that focus and keys work.
void showActive(QWidget* window);

// Runs `handle` on the next modal window that opens (a dialog started with
// exec() or a message box), from inside its event loop.
void onNextModal(std::function<void(QWidget*)> handle);

// Sends a key to the widget that has the focus, as the keyboard would.
void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Drags the selected rows of a vaccine list onto another as the drag's
// enter and drop events deliver them; true when the target took them.
template <typename List>
bool dropOnto(List* from, List* to)
{
    QMimeData data;
    data.setData(QString::fromLatin1(List::kMimeType), from->objectName().toUtf8());
    const QPoint at(10, 30);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to->viewport(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to->viewport(), &drop);
    return drop.isAccepted();
}

} // namespace rimo::test
