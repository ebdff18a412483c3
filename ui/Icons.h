#pragma once
#include <QIcon>
#include <QString>

namespace rimo::ui {

// The small pictures of the buttons, painted here so that no image files
// have to travel with the programs. Names: "close", "ok", "run", "cancel",
// "calendar", "patient", "schedule", "daylist", "unvaccinated", "calprint",
// "maintenance", "records". An unknown name gives a blank picture.
QIcon rimoIcon(const QString& name, int size = 16);

} // namespace rimo::ui
