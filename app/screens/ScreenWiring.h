#pragma once
#include "ui/AppContext.h"

class QWidget;

namespace rimo::ui {

// Opens each screen the menus offer, modally, and connects the buttons that
// open further screens from it. One place knows which screen opens which.
void openPatientRegister(AppContext& ctx, QWidget* parent);
void openScheduleOverview(AppContext& ctx, QWidget* parent);
void openDayList(AppContext& ctx, QWidget* parent);

} // namespace rimo::ui
