/*
 * Passes the field text, as std::string, to parseDateText unchanged.
 */
#include "ui/DateEntry.h"

namespace rimo::ui {

std::optional<Date> parseDateEntry(const QString& text, DateMode mode)
{
    return parseDateText(text.toStdString(), mode);
}

} // namespace rimo::ui
