#include "core/DoseKey.h"

namespace rimo {
namespace {

// to_char(n, '0…0') of the database: a sign place (blank for positive), then
// the digits with leading zeros, or '#' in every place when they do not fit.
std::string fixedWidthNumber(long long n, int digits)
{
    std::string out(1, n < 0 ? '-' : ' ');
    std::string text = std::to_string(n < 0 ? -n : n);
    if (int(text.size()) > digits) return out + std::string(size_t(digits), '#');
    return out + std::string(size_t(digits) - text.size(), '0') + text;
}

} // namespace

std::string doseKey(int WCD, int RNO)
{
    return fixedWidthNumber(WCD, 8) + fixedWidthNumber(RNO, 2);
}

} // namespace rimo
