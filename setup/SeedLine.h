#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rimo::setup {

// Splits one line of an initial-row text into its fields: commas separate,
// a field in double quotes may hold commas and doubled quotes, blanks are
// ordinary characters, an empty field (also the last one) is the empty text.
std::vector<std::string> SetCommaTextToStrings(std::string_view line);

} // namespace rimo::setup
