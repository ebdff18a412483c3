/*
 * Keeps the wait cursor on during busy work, but lifts every stacked override cursor while a
 * prompter box is open and stacks the same count back afterwards.
 */
#include "ui/Cursors.h"

#include <QApplication>

namespace rimo::ui {
namespace {

// Hides the override cursors for as long as it lives and puts them back after.
class NormalCursor {
public:
    NormalCursor()
    {
        // Counts the levels removed, however deep the stack is.
        while (QApplication::overrideCursor()) {
            QApplication::restoreOverrideCursor();
            ++hidden_;
        }
    }
    ~NormalCursor()
    {
        // Each removed level returns as the wait cursor, whatever shape it had.
        for (int i = 0; i < hidden_; ++i) QApplication::setOverrideCursor(Qt::WaitCursor);
    }

private:
    int hidden_ = 0;
};

} // namespace

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

void CursorSafePrompter::message(MsgKind kind, const std::string& title, const std::string& text)
{
    NormalCursor normal;
    inner_.message(kind, title, text);
}

bool CursorSafePrompter::ask(MsgKind kind, const std::string& title, const std::string& text)
{
    NormalCursor normal;
    return inner_.ask(kind, title, text);
}

} // namespace rimo::ui
