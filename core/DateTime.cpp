/*
 * Formats the time of day held as seconds since midnight: 45296 seconds gives 12:34:56, or 12:34
 * without seconds.
 */
#include "core/DateTime.h"

#include <cstdio>

namespace rimo {

std::string clockText(const DateTime& t, bool withSeconds)
{
    char text[16];
    if (withSeconds)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.secondsOfDay / 3600, t.secondsOfDay / 60 % 60,
                      t.secondsOfDay % 60);
    else
        std::snprintf(text, sizeof text, "%02d:%02d", t.secondsOfDay / 3600, t.secondsOfDay / 60 % 60);
    return text;
}

} // namespace rimo
