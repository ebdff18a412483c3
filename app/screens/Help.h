#pragma once
#include <QString>

namespace rimo::ui {

// The help pages travel beside the program: <program folder>/help/index.html.
QString helpFile(const QString& programFolder);

// "ヘルプを開く" / F1: opens the help in the desktop's browser when the file
// is there; without it nothing happens and nothing is shown. True when it
// was opened.
bool openHelp(const QString& programFolder);
bool openHelp();

} // namespace rimo::ui
