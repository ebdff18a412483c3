/*
 * Holds the Qt side of the screen tests: one QApplication for the executable registered as a gtest
 * environment, per-test folders under a per-process run folder, and helpers that show windows,
 * answer the next modal from a timer and type keys.
 */
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTimer>

#include "ui/Style.h"

namespace rimo::test {
namespace {

std::filesystem::path runFolder()
{
    return std::filesystem::temp_directory_path() / ("rimo-screens-" + std::to_string(::getpid()));
}

// One QApplication for the whole test executable, on the offscreen platform.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // argc and argv are static because QApplication keeps referring to them for its whole
        // life.
        static int argc = 1;
        static char name[] = "screens_test";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        QApplication::setFont(ui::screenFont(13));
        QApplication::setStyle(ui::createScreenStyle());
    }
    void TearDown() override
    {
        delete app_;
        // Removes every test folder of this run once all tests are over.
        std::filesystem::remove_all(runFolder());
    }

private:
    QApplication* app_ = nullptr;
};

// Registering during static initialisation puts the environment in place before gtest runs any
// test.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

std::filesystem::path freshUserFolder(const std::string& name)
{
    const auto folder = runFolder() / name / "RIMOPLAN";
    std::filesystem::remove_all(folder.parent_path());
    return folder;
}

void showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window)) ADD_FAILURE() << "window did not become active";
}

void onNextModal(std::function<void(QWidget*)> handle)
{
    // Polls until a modal window other than the one active now shows.
    QWidget* before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, before, handle] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == before || !modal->isVisible()) return;
        timer->stop();
        // deleteLater rather than delete, since this runs inside the timer's own timeout.
        timer->deleteLater();
        handle(modal);
    });
    timer->start();
}

void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        ADD_FAILURE() << "no widget has the focus";
        return;
    }
    QTest::keyClick(focus, key, modifiers);
}

} // namespace rimo::test
