#pragma once
#include <string>

#include "core/Date.h"

namespace rimo {

// A local date and time of day, as the database server's clock gives it.
struct DateTime {
    Date date;
    int secondsOfDay = 0;

    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;
};

// The time of day as "hh:mm:ss", or "hh:mm" without the seconds.
std::string clockText(const DateTime& t, bool withSeconds = true);

} // namespace rimo
