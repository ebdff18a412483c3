#include "core/Text.h"

#include <climits>
#include <memory>
#include <mutex>

#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace rimo {
namespace {

icu::Transliterator& halfToFull()
{
    static std::unique_ptr<icu::Transliterator> instance;
    static std::once_flag once;
    std::call_once(once, [] {
        UErrorCode status = U_ZERO_ERROR;
        instance.reset(icu::Transliterator::createInstance(
            "Halfwidth-Fullwidth", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) instance.reset();
    });
    return *instance;
}

// Blanks in the sense of the usual trim: the space and control characters.
bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

} // namespace

std::string HanToZen(std::string_view text)
{
    static std::mutex guard; // a transliterator is not safe for concurrent use
    std::lock_guard lock(guard);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), int32_t(text.size())));
    halfToFull().transliterate(u);
    std::string out;
    u.toUTF8String(out);
    return leftChars(out, 1023);
}

bool IsNumeric(std::string_view t)
{
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    int base = 10;
    if (i < t.size() && t[i] == '$') { base = 16; ++i; }
    else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) { base = 16; i += 2; }
    if (i >= t.size()) return false;
    long long value = 0;
    for (; i < t.size(); ++i) {
        int digit;
        const char c = t[i];
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        value = value * base + digit;
        if (value > 0x100000000LL) return false;
    }
    if (base == 16) return value <= 0xFFFFFFFFLL; // hexadecimal wraps like the usual conversion
    return negative ? value <= -(long long)INT_MIN : value <= INT_MAX;
}

size_t charCount(std::string_view s)
{
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string leftChars(std::string_view s, size_t count)
{
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == count) return std::string(s.substr(0, i));
            ++seen;
        }
    }
    return std::string(s);
}

std::string trimmedRight(std::string_view s)
{
    size_t end = s.size();
    while (end > 0 && isBlank(s[end - 1])) --end;
    return std::string(s.substr(0, end));
}

std::string trimmed(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return trimmedRight(s.substr(i));
}

} // namespace rimo
