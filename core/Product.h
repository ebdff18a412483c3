#pragma once
#include "core/Version.h"

namespace rimo {

// The program's name, the caption of its windows and the title of the
// messages that belong to no one screen.
inline constexpr const char* kApplicationTitle = RIMO_PRODUCT_NAME;

} // namespace rimo
