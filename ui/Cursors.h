#pragma once
#include "core/Prompter.h"

namespace rimo::ui {

// The waiting cursor for as long as it lives (database work, printing).
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Passes messages and questions on to the real prompter with the normal
// cursor, so that a box shown during busy work is not covered by the
// waiting cursor.
class CursorSafePrompter : public Prompter {
public:
    explicit CursorSafePrompter(Prompter& inner) : inner_(inner) {}
    void message(MsgKind kind, const std::string& title, const std::string& text) override;
    bool ask(MsgKind kind, const std::string& title, const std::string& text) override;

private:
    Prompter& inner_;
};

} // namespace rimo::ui
