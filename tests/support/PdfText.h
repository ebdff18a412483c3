#pragma once
#include <string>

namespace rimo::test {

// The text of a PDF file as pdftotext reads it, NFKC-normalised (the print
// face maps some ideographs to their radical forms) and without any white
// space, for tests that look for words in a print.
std::string pdfText(const std::string& file);

} // namespace rimo::test
