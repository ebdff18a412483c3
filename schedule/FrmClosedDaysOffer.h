#pragma once
#include <string>

#include "core/Date.h"
#include "ui/AppContext.h"

class QWidget;

namespace rimo::ui {

// After a plan made while no day from `start` on is closed: says that the
// plan also uses Sundays and holidays and offers the automatic closed-day
// setting (the plan is kept either way).
void offerClosedDays(AppContext& ctx, QWidget* parent, const std::string& title, Date start);

} // namespace rimo::ui
