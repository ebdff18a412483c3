// Every window fits a 1024 x 768 desktop with a window manager: a task bar of
// 40 pixels, a title bar of 30 and borders of 4. Maximised windows fill the
// work area, so their layout must allow that size. With RIMO_SCREENSHOT_DIR
// set, each window is written there for a look.
#include <functional>
#include <memory>

#include <QApplication>
#include <QDir>

#include "app/screens/FrmMainMenu.h"
#include "app/screens/FrmMntMenu.h"
#include "app/screens/FrmVer.h"
#include "backup/FrmBackUp.h"
#include "backup/FrmRestore.h"
#include "daily/FrmDaySC.h"
#include "daily/FrmHistory.h"
#include "daily/FrmJissi.h"
#include "daily/FrmMainSelect.h"
#include "daily/FrmMeiVakzin.h"
#include "masters/CustomPatterns.h"
#include "masters/FrmMntCaln.h"
#include "masters/FrmMntDYSC.h"
#include "masters/FrmMntKanja.h"
#include "masters/FrmMntLot.h"
#include "masters/FrmMntUser.h"
#include "masters/FrmMntVakPtn.h"
#include "masters/FrmMntVakzin.h"
#include "masters/FrmMntVakzinsyu.h"
#include "masters/FrmSelDYSC.h"
#include "masters/FrmSelVakPtn.h"
#include "masters/FrmSetCaln.h"
#include "masters/FrmSrcKanja.h"
#include "print/FrmPreview.h"
#include "print/FrmPrnCaln.h"
#include "print/FrmPrnMi.h"
#include "print/FrmPrnSC.h"
#include "print/PrintKit.h"
#include "schedule/FrmAutoSC.h"
#include "schedule/FrmDokujiSC.h"
#include "schedule/FrmEnkiSC.h"
#include "schedule/FrmManualSC.h"
#include "schedule/FrmMntSC.h"
#include "schedule/FrmWarning.h"
#include "setup/FrmFstMain.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/ScreenTestSupport.h"

using namespace rimo;
using namespace rimo::ui;

namespace {

// With these numbers the client area is 1024 − 8 = 1016 wide and 768 − 40 − 30 − 8 = 690 high.
constexpr int kBorder = 4, kTitleBar = 30, kTaskBar = 40;
const QSize kDesktop(1024, 768);
// The largest client area a window may have.
const QSize kClient(kDesktop.width() - 2 * kBorder, kDesktop.height() - kTaskBar - kTitleBar - 2 * kBorder);

// The fixture supplies the db(), prompter and context used below.
class WindowFit : public test::ScreenTest {
protected:
    WindowFit() : ScreenTest(DatabasePer::Suite, "fit") {}
};

// Builds a one-page portrait document with a single line of text, enough for the preview window to
// open.
print::Document onePage()
{
    print::PrintKit kit;
    kit.BeginDoc(print::Orientation::Portrait, "一覧");
    kit.FontSize(12);
    kit.TextOutLT(150, 200, "見本");
    return kit.EndDoc();
}

} // namespace

TEST_F(WindowFit, EveryWindowFitsA1024By768Desktop)
{
    // The editor is passed to the pattern selection window, and the clock, fixed at 09:00 (9 ×
    // 3600 seconds) on 2024-06-03, to the one window that takes a clock.
    CustomPatternEditor editor(db(), prompter);
    FixedClock clock({*Date::parse("2024-06-03"), 9 * 3600});
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        // Sized to the screen it is shown on (the main menu's column, the
        // preview shown maximised): only its layout's minimum counts.
        bool takesTheScreen = false;
    };
    // Each case builds its window only when the loop calls make, so only one window is alive at a
    // time.
    const Case cases[] = {
        {"TFrmMainMenu", [&] { return std::make_unique<TFrmMainMenu>(*context); }, true},
        {"TFrmMntMenu", [&] { return std::make_unique<TFrmMntMenu>(*context); }},
        {"TFrmVer", [&] { return std::make_unique<TFrmVer>(); }},
        {"TFrmMainSelect", [&] { return std::make_unique<TFrmMainSelect>(*context); }},
        {"TFrmDaySC", [&] { return std::make_unique<TFrmDaySC>(*context); }},
        {"TFrmMeiVakzin", [&] { return std::make_unique<TFrmMeiVakzin>(*context); }},
        {"TFrmJissi", [&] { return std::make_unique<TFrmJissi>(*context, clock); }},
        {"TFrmHistory", [&] { return std::make_unique<TFrmHistory>(*context); }},
        {"TFrmAutoSC", [&] { return std::make_unique<TFrmAutoSC>(*context); }},
        {"TFrmDokujiSC", [&] { return std::make_unique<TFrmDokujiSC>(*context); }},
        {"TFrmManualSC", [&] { return std::make_unique<TFrmManualSC>(*context); }},
        {"TFrmMntSC", [&] { return std::make_unique<TFrmMntSC>(*context); }},
        {"TFrmWarning", [&] { return std::make_unique<TFrmWarning>(); }},
        {"TFrmEnkiSC", [&] { return std::make_unique<TFrmEnkiSC>(*context); }},
        {"TFrmMntKanja", [&] { return std::make_unique<TFrmMntKanja>(*context); }},
        {"TFrmSrcKanja", [&] { return std::make_unique<TFrmSrcKanja>(*context); }},
        {"TFrmMntVakzin", [&] { return std::make_unique<TFrmMntVakzin>(*context); }},
        {"TFrmMntVakzinsyu", [&] { return std::make_unique<TFrmMntVakzinsyu>(*context); }},
        {"TFrmMntVakPtn", [&] { return std::make_unique<TFrmMntVakPtn>(*context); }},
        {"TFrmSelDYSC", [&] { return std::make_unique<TFrmSelDYSC>(*context); }},
        {"TFrmMntDYSC", [&] { return std::make_unique<TFrmMntDYSC>(*context); }},
        {"TFrmSelVakPtn", [&] { return std::make_unique<TFrmSelVakPtn>(*context, editor); }},
        {"TFrmMntCaln", [&] { return std::make_unique<TFrmMntCaln>(*context); }},
        {"TFrmSetCaln", [&] { return std::make_unique<TFrmSetCaln>(*context); }},
        {"TFrmMntUser", [&] { return std::make_unique<TFrmMntUser>(*context); }},
        {"TFrmMntLot", [&] { return std::make_unique<TFrmMntLot>(*context); }},
        {"TFrmPrnSC", [&] { return std::make_unique<print::TFrmPrnSC>(*context); }},
        {"TFrmPrnCaln", [&] { return std::make_unique<print::TFrmPrnCaln>(*context); }},
        {"TFrmPrnMi", [&] { return std::make_unique<print::TFrmPrnMi>(*context); }},
        {"TFrmPreview", [&] { return std::make_unique<print::TFrmPreview>(onePage(), prompter); }, true},
        {"TFrmBackUp", [&] { return std::make_unique<TFrmBackUp>(*context); }},
        {"TFrmRestore", [&] { return std::make_unique<TFrmRestore>(*context); }},
        {"TFrmFstMain", [&] { return std::make_unique<setup::TFrmFstMain>(prompter); }},
    };
    const QByteArray shots = qgetenv("RIMO_SCREENSHOT_DIR");
    for (const Case& c : cases) {
        // Tags every failure inside the loop with the window's name.
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> window = c.make();
        // Shown, not activated: a screen opened without its caller's numbers
        // closes itself at once, at the size it was given.
        window->show();
        // Processing events lets a window that closes itself do so, and lets its window state
        // settle before it is read.
        QApplication::processEvents();
        // A window counts as maximised if it is marked as taking the screen or if its state says
        // so once shown.
        const bool maximised = c.takesTheScreen || (window->windowState() & Qt::WindowMaximized);
        // A maximised window takes the work area: its layout must allow it.
        const QSize need = c.takesTheScreen ? window->minimumSizeHint()
            : maximised                     ? window->minimumSizeHint().expandedTo(window->minimumSize())
                                            : window->size();
        EXPECT_LE(need.width(), kClient.width()) << (maximised ? "maximised" : "");
        EXPECT_LE(need.height(), kClient.height()) << (maximised ? "maximised" : "");
        if (!shots.isEmpty()) {
            // A maximised window is restored first and set to exactly the client area, so the
            // picture shows the largest size it may have.
            if (maximised) {
                window->showNormal();
                window->setGeometry(0, 0, kClient.width(), kClient.height());
                QApplication::processEvents();
            }
            // The picture is saved as the window's name with .png in the folder named by the
            // variable.
            window->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QString::fromLatin1(c.name) + ".png"));
        }
        window->close();
    }
}
