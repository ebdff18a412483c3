#pragma once
#include <string>

namespace rimo {

// A vaccine code and dose number as one fixed-width text (" 00000010 01"),
// exactly as the database's to_char(WCD,'00000000') || to_char(RNO,'00')
// writes them: the lists sort by it and find a row again by it.
std::string doseKey(int WCD, int RNO);

} // namespace rimo
