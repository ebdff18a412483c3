#pragma once
#include <memory>

class QGuiApplication;

namespace rimo::print {

// Fonts need a QGuiApplication. When the process has none (the command-line
// tool, tests), this creates one on the offscreen platform, which needs no
// display; the caller keeps it alive while printing. When the program
// already has one (the screens), it returns null and that one is used.
std::unique_ptr<QGuiApplication> ensureGuiApplication();

} // namespace rimo::print
