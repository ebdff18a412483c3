#pragma once
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "daily/FrmJissi.h"
#include "tests/support/ScreenTestSupport.h"

namespace rimo::test {

// Runs `handle` on the next "実施入力" that opens, once it is the active
// window (keys reach it); any other window is a failure and is closed so
// that the test goes on.
template <typename Handle>
void onNextJissi(Handle handle)
{
    onNextModal([handle](QWidget* modal) {
        if (auto* dialog = qobject_cast<ui::TFrmJissi*>(modal)) {
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog)) ADD_FAILURE() << "実施入力 did not become active";
            handle(dialog);
            return;
        }
        ADD_FAILURE() << "unexpected window " << modal->metaObject()->className();
        modal->close();
    });
}

// The next "実施入力" is answered with "記録" as it opened: the dose is
// recorded with the defaults.
inline void recordAsOpened()
{
    onNextJissi([](ui::TFrmJissi* dialog) { dialog->bbtnKiroku->click(); });
}

} // namespace rimo::test
