/*
 * Runs pdftotext on the file, NFKC-normalises the UTF-8 output with ICU and removes ASCII white
 * space.
 */
#include "tests/support/PdfText.h"

#include <stdexcept>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "tests/support/RimoCli.h"

namespace rimo::test {

std::string pdfText(const std::string& file)
{
    const std::string raw = runCommand("pdftotext -enc UTF-8 " + shellQuoted(file) + " -");
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    icu::UnicodeString text = nfkc->normalize(icu::UnicodeString::fromUTF8(raw), status);
    if (U_FAILURE(status)) throw std::runtime_error("NFKC failed");
    std::string out;
    text.toUTF8String(out);
    // NFKC has already turned ideographic spaces into plain ones, so removing these ASCII
    // characters leaves no white space at all.
    std::erase_if(out, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f'; });
    return out;
}

} // namespace rimo::test
