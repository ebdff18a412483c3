#pragma once
#include <map>
#include <string>

namespace rimo::setup {

// The CREATE and initial-row texts of the tables, compiled into the program
// from setup/resources, keyed by file name ("M_VAKZIN_CR.sql").
const std::map<std::string, std::string>& embeddedTexts();

} // namespace rimo::setup
