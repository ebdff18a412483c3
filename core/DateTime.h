#pragma once
#include "core/Date.h"

namespace rimo {

// A local date and time of day, as the database server's clock gives it.
struct DateTime {
    Date date;
    int secondsOfDay = 0;

    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;
};

} // namespace rimo
