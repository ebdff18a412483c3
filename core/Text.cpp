/*
 * Text helpers on UTF-8 strings: half-width to full-width conversion through one shared ICU
 * transliterator, a strict 32-bit number test, counting and cutting by code point, trimming, and
 * finding or escaping control characters. Counting, cutting and the C1 test work on bytes: a byte
 * of the form 10xxxxxx continues a character, any other byte starts one.
 */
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
    // Created once on first use, under call_once, and kept for the program's life.
    static std::unique_ptr<icu::Transliterator> instance;
    static std::once_flag once;
    std::call_once(once, [] {
        UErrorCode status = U_ZERO_ERROR;
        instance.reset(icu::Transliterator::createInstance("Halfwidth-Fullwidth", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) instance.reset();
    });
    return *instance;
}

// Blanks in the sense of the usual trim: the space and control characters.
bool isBlank(char c)
{
    // The cast keeps bytes of multi-byte characters, which read negative as plain char, from
    // counting as blanks; so the full-width space is not trimmed.
    return static_cast<unsigned char>(c) <= 0x20;
}

bool isC0(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// The second byte of a C1 control character, which UTF-8 writes as C2 80 to C2 9F.
bool isC1At(std::string_view s, size_t i)
{
    return static_cast<unsigned char>(s[i]) == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80
        && static_cast<unsigned char>(s[i + 1]) <= 0x9F;
}

} // namespace

std::string HanToZen(std::string_view text)
{
    static std::mutex guard; // a transliterator is not safe for concurrent use
    std::lock_guard lock(guard);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    halfToFull().transliterate(u);
    std::string out;
    u.toUTF8String(out);
    // The cut counts code points, so a character is never split.
    return leftChars(out, 1023);
}

bool IsNumeric(std::string_view t)
{
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    int base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size()) return false;
    long long value = 0;
    for (; i < t.size(); ++i) {
        int digit;
        const char c = t[i];
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * base + digit;
        // Stopping past 2^32 keeps the accumulator from overflowing on long digit strings; every
        // limit checked below is smaller.
        if (value > 0x100000000LL) return false;
    }
    if (base == 16) return value <= 0xFFFFFFFFLL; // hexadecimal wraps like the usual conversion
    // The sign widens the decimal range by one: "-2147483648" passes, "2147483648" fails.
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
            // Cutting at the lead byte of character number count+1 keeps the whole last character:
            // "aあb" with count 2 stops at the byte of "b" and returns "aあ".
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

bool hasControlCharacter(std::string_view s, bool allowLineBreaks)
{
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // DEL still counts even when line breaks are allowed.
        if (isC0(c) && !(allowLineBreaks && (c == '\n' || c == '\r' || c == '\t'))) return true;
        if (isC1At(s, i)) return true;
    }
    return false;
}

std::string controlCharacterText(const std::string& label)
{
    return label + "に制御文字が含まれています。";
}

std::string escapeControlCharacters(std::string_view s, std::string_view keep)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // keep is checked only for C0 and DEL bytes; a C1 character is always escaped.
        if (isC0(c) && keep.find(char(c)) == std::string_view::npos) {
            if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else if (c == '\t')
                out += "\\t";
            else
                out += {'\\', 'x', hex[c >> 4], hex[c & 0xF]};
        } else if (isC1At(s, i)) {
            const auto code = static_cast<unsigned char>(s[++i]);
            out += {'\\', 'u', '0', '0', hex[code >> 4], hex[code & 0xF]};
        } else {
            out += char(c);
        }
    }
    return out;
}

} // namespace rimo
