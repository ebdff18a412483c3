#include "masters/Gs1.h"

#include <algorithm>
#include <vector>

#include "core/Text.h"

namespace rimo {
namespace {

// The application identifiers a vaccine package may carry. Fixed fields have
// exactly `length` characters; the others up to `length`, ended by the group
// separator or the end of the text.
struct Identifier {
    std::string_view ai;
    bool fixed;
    size_t length;
    bool digitsOnly;
};

constexpr Identifier kIdentifiers[] = {
    {"01", true, 14, true}, // GTIN
    {"02", true, 14, true}, // GTIN of the contained items
    {"11", true, 6, true}, // production date
    {"13", true, 6, true}, // packaging date
    {"15", true, 6, true}, // best before
    {"17", true, 6, true}, // expiry
    {"10", false, 20, false}, // lot
    {"21", false, 20, false}, // serial number
    {"30", false, 8, true}, // count
};

const Identifier* identifier(std::string_view ai)
{
    for (const Identifier& id : kIdentifiers)
        if (id.ai == ai) return &id;
    return nullptr;
}

struct Element {
    const Identifier* id;
    std::string value;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool acceptable(const Identifier& id, const std::string& value)
{
    if (value.empty() || value.size() > id.length || (id.fixed && value.size() != id.length)) return false;
    // Printable ASCII without the blank: what the barcode can hold.
    return std::all_of(value.begin(), value.end(),
                       [&](char c) { return id.digitsOnly ? isDigit(c) : c > 0x20 && c < 0x7f; });
}

} // namespace

std::string halfWidthAscii(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        if (i + 2 < text.size() && b(i) == 0xEF && (b(i + 1) == 0xBC || b(i + 1) == 0xBD)) {
            const int codePoint = 0xFF00 + ((b(i + 1) & 0x03) << 6) + (b(i + 2) & 0x3F);
            if (codePoint >= 0xFF01 && codePoint <= 0xFF5E) {
                out += char(codePoint - 0xFF01 + 0x21);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

namespace {

// "01…17…10…": fixed fields run on into the next identifier, variable ones
// end at the group separator.
std::optional<std::vector<Element>> scannerElements(const std::string& s)
{
    std::vector<Element> out;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == kGroupSeparator) {
            ++i;
            continue;
        }
        if (i + 2 > s.size()) return std::nullopt;
        const Identifier* id = identifier(std::string_view(s).substr(i, 2));
        if (!id) return std::nullopt;
        i += 2;
        size_t end = id->fixed ? i + id->length : s.find(kGroupSeparator, i);
        if (end == std::string::npos) end = s.size();
        if (end > s.size()) return std::nullopt;
        out.push_back({id, s.substr(i, end - i)});
        i = end;
    }
    return out;
}

// "(01)…(17)…(10)…": every field ends at the next parenthesis, a group
// separator or the end; blanks between the fields are ignored.
std::optional<std::vector<Element>> printedElements(const std::string& s)
{
    std::vector<Element> out;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == kGroupSeparator || s[i] == ' ') {
            ++i;
            continue;
        }
        if (s[i] != '(') return std::nullopt;
        const size_t close = s.find(')', i);
        if (close == std::string::npos) return std::nullopt;
        const Identifier* id = identifier(std::string_view(s).substr(i + 1, close - i - 1));
        if (!id) return std::nullopt;
        i = close + 1;
        size_t end = s.find_first_of(std::string("( ") + kGroupSeparator, i);
        if (end == std::string::npos) end = s.size();
        out.push_back({id, s.substr(i, end - i)});
        i = end;
    }
    return out;
}

// YYMMDD of the years 2000 to 2099; day 00 is the month's last day.
std::optional<Date> expiryDate(const std::string& yymmdd)
{
    const int year = 2000 + std::stoi(yymmdd.substr(0, 2));
    const int month = std::stoi(yymmdd.substr(2, 2));
    int day = std::stoi(yymmdd.substr(4, 2));
    if (month < 1 || month > 12) return std::nullopt;
    if (day == 0) day = Date::daysInMonth(year, month);
    if (!Date::isValidYmd(year, month, day)) return std::nullopt;
    return Date::fromYmd(year, month, day);
}

} // namespace

bool hasValidCheckDigit(std::string_view digits)
{
    const size_t n = digits.size();
    if (n != 8 && n != 12 && n != 13 && n != 14) return false;
    if (!std::all_of(digits.begin(), digits.end(), isDigit)) return false;
    // Weights 3 and 1 alternate leftwards from the digit before the check digit.
    int sum = 0;
    for (size_t k = 0; k + 1 < n; ++k) sum += (digits[n - 2 - k] - '0') * (k % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10 == digits[n - 1] - '0';
}

std::optional<Gs1Code> parseGs1(const std::string& text)
{
    std::string s = trimmed(halfWidthAscii(text));
    // A symbology identifier the scanner may put first: "]" + letter + character.
    if (s.size() >= 3 && s[0] == ']') s = trimmed(s.substr(3));
    if (s.empty()) return std::nullopt;
    const auto elements = s[0] == '(' ? printedElements(s) : scannerElements(s);
    if (!elements || elements->empty()) return std::nullopt;

    Gs1Code code;
    std::vector<std::string_view> seen;
    for (const Element& e : *elements) {
        if (!acceptable(*e.id, e.value)) return std::nullopt;
        // One field of each kind: a second one means the text was misread.
        if (std::find(seen.begin(), seen.end(), e.id->ai) != seen.end()) return std::nullopt;
        seen.push_back(e.id->ai);
        if (e.id->ai == "01") {
            if (!hasValidCheckDigit(e.value)) return std::nullopt;
            code.gtin = e.value;
        } else if (e.id->ai == "17") {
            const auto expiry = expiryDate(e.value);
            if (!expiry) return std::nullopt;
            code.expiry = *expiry;
        } else if (e.id->ai == "10") {
            code.lot = e.value;
        }
    }
    if (code.gtin.empty()) return std::nullopt;
    return code;
}

} // namespace rimo
