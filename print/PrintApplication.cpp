#include "print/PrintApplication.h"

#include <QGuiApplication>

namespace rimo::print {

std::unique_ptr<QGuiApplication> ensureGuiApplication()
{
    if (QCoreApplication::instance()) return nullptr;
    // Printing opens no window: the offscreen platform works without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rimo";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace rimo::print
