#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include <QApplication>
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

} // namespace rimo::test
