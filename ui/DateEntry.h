#pragma once
#include <optional>

#include <QString>

#include "core/DateText.h"

namespace rimo::ui {

using rimo::DateMode;

// Reads what a user typed into a date entry: parseDateText for the text of
// the field.
std::optional<Date> parseDateEntry(const QString& text, DateMode mode = DateMode::Day);

} // namespace rimo::ui
