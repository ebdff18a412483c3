/*
 * Tests parseGs1, which reads the GS1 element strings on a vaccine package into a Gs1Code holding
 * GTIN, expiry and lot, along with the helpers hasValidCheckDigit and halfWidthAscii. The accepted
 * cases cover the forms a scanner or a person may supply: fields in any order, the group separator
 * ending a variable-length lot, parenthesised printed identifiers, symbology prefixes, full-width
 * characters and trailing line ends. The refused cases expect an empty optional for input that
 * lacks a valid 01 GTIN, has a malformed or repeated field, or leaves text unread.
 */
#include <gtest/gtest.h>

#include "masters/Gs1.h"

using rimo::Date;
using rimo::Gs1Code;
using rimo::parseGs1;

namespace {

// A GTIN with its right check digit, and the same number with a wrong one.
const std::string kGtin = "04987123456784";
const std::string kWrongCheck = "04987123456785";
// ASCII group separator (0x1D). It ends a variable-length field such as the lot (10) when more
// fields follow, and a leading one stands for FNC1.
const std::string GS = "\x1d";

Date d(const char* iso)
{
    return *Date::parse(iso);
}

TEST(Gs1, ReadsTheElementStringsOfAVaccinePackage)
{
    struct Case {
        const char* what;
        std::string text;
        Date expiry;
        std::string lot;
    };
    // Application identifiers used: 01 is the GTIN (14 digits), 17 the expiry as YYMMDD and 10 the
    // lot (up to 20 characters), while 02, 11, 13, 15, 21 and 30 must be skipped without changing
    // the result. In the "other fields around" case, the 10 after 30 is the count's value, ended
    // by GS, so the lot comes from the later 10LOT9. A day of 00 means the month's last day, so
    // 270200 gives 2027-02-28 and 280200 gives 2028-02-29.
    const Case cases[] = {
        {"scanner order without separator", "01" + kGtin + "17270331" + "10AB123", d("2027-03-31"), "AB123"},
        {"separator after the lot", "01" + kGtin + "17270331" + "10AB123" + GS, d("2027-03-31"), "AB123"},
        {"lot first, ended by the separator", "10AB123" + GS + "01" + kGtin + "17270331", d("2027-03-31"), "AB123"},
        {"expiry, lot, GTIN", "17270331" + std::string("10X-9/8") + GS + "01" + kGtin, d("2027-03-31"), "X-9/8"},
        {"separator before the string (FNC1)", GS + "01" + kGtin + "17270331" + "10AB123", d("2027-03-31"), "AB123"},
        {"day 00 is the month's last day", "01" + kGtin + "17270400" + "10L1", d("2027-04-30"), "L1"},
        {"day 00 of February in a leap year", "01" + kGtin + "17280200" + "10L1", d("2028-02-29"), "L1"},
        {"day 00 of February in a common year", "01" + kGtin + "17270200" + "10L1", d("2027-02-28"), "L1"},
        {"printed form", "(01)" + kGtin + "(17)270331(10)AB123", d("2027-03-31"), "AB123"},
        {"printed form with blanks", "(01)" + kGtin + " (17)270331 (10)AB123", d("2027-03-31"), "AB123"},
        {"printed form, other order", "(10)AB123(01)" + kGtin + "(17)270331", d("2027-03-31"), "AB123"},
        {"GS1 DataMatrix identifier", "]d201" + kGtin + "17270331" + "10AB123", d("2027-03-31"), "AB123"},
        {"GS1-128 identifier", "]C101" + kGtin + "17270331" + "10AB123", d("2027-03-31"), "AB123"},
        {"GS1 DataBar identifier", "]e001" + kGtin + "17270331" + "10AB123", d("2027-03-31"), "AB123"},
        {"GS1 QR identifier", "]Q301" + kGtin + "17270331" + "10AB123", d("2027-03-31"), "AB123"},
        {"other fields around", "01" + kGtin + "11250101" + "17270331" + "21SN0001" + GS + "30" + "10" + GS + "10LOT9",
         d("2027-03-31"), "LOT9"},
        {"contained items and dates", "02" + kGtin + "13250101" + "15270300" + "01" + kGtin + "17270331" + "10Q",
         d("2027-03-31"), "Q"},
        {"the scanner's line end", "01" + kGtin + "17270331" + "10AB123\r\n", d("2027-03-31"), "AB123"},
        {"full-width input", "０１" + std::string("０４９８７１２３４５６７８４") + "１７２７０３３１１０ＡＢ１２３",
         d("2027-03-31"), "AB123"},
        {"lot of 20 characters", "01" + kGtin + "17270331" + "10ABCDEFGHIJ0123456789", d("2027-03-31"),
         "ABCDEFGHIJ0123456789"},
        {"GTIN only", "01" + kGtin, Date(), ""},
        {"GTIN and expiry", "01" + kGtin + "17270331", d("2027-03-31"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case must parse and yield exactly kGtin; a missing expiry compares equal to a
        // default Date and a missing lot to an empty string.
        const auto code = parseGs1(c.text);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(code->gtin, kGtin);
        EXPECT_EQ(code->expiry, c.expiry);
        EXPECT_EQ(code->lot, c.lot);
    }
}

TEST(Gs1, RefusesWhatIsNoElementStringOfAPackage)
{
    struct Case {
        const char* what;
        std::string text;
    };
    // A 13-digit JAN in scanner form lets the fixed 14-digit GTIN field take the 1 of the
    // following 17, so the rest cannot be read as intended. In printed form the 13 digits end at
    // the next parenthesis, short of the 14 the field needs. Impossible dates such as 31 April are
    // refused, not rolled over.
    const Case cases[] = {
        {"empty", ""},
        {"blanks", "  \r\n"},
        {"a plain lot number", "AB123"},
        {"a plain lot number of digits", "12345"},
        {"a lot without GTIN", "10AB123"},
        {"a lot and expiry without GTIN", "(17)270331(10)AB123"},
        {"wrong check digit", "01" + kWrongCheck + "17270331" + "10AB123"},
        {"wrong check digit, printed", "(01)" + kWrongCheck + "(17)270331(10)AB123"},
        {"month 13", "01" + kGtin + "17271331" + "10AB123"},
        {"month 00", "01" + kGtin + "17270031" + "10AB123"},
        {"31 April", "01" + kGtin + "17270431" + "10AB123"},
        {"29 February of a common year", "01" + kGtin + "17270229" + "10AB123"},
        {"a 13-digit JAN after (01)", "(01)4987123456784(17)270331(10)AB123"},
        {"a 13-digit JAN in the scanner's form", "014987123456784" + std::string("17270331") + "10AB123"},
        {"GTIN cut short", "0104987123"},
        {"lot of 21 characters", "01" + kGtin + "17270331" + "10ABCDEFGHIJ01234567890"},
        {"empty lot", "01" + kGtin + "10" + GS + "17270331"},
        {"letters in the expiry", "01" + kGtin + "1727O331" + "10AB123"},
        {"an unknown identifier", "01" + kGtin + "99ABC"},
        {"an unknown identifier, printed", "(01)" + kGtin + "(99)ABC"},
        {"the same field twice", "01" + kGtin + "17270331" + "17270430"},
        {"blank inside the lot", "01" + kGtin + "17270331" + "10AB 123"},
        {"printed form without the closing parenthesis", "(01" + kGtin},
        {"text after a printed field", "(01)" + kGtin + "x"},
        {"garbage", "hello world"},
        {"only a symbology identifier", "]d2"},
    };
    // Streams the case name so that a failure shows which input was wrongly accepted.
    for (const Case& c : cases) EXPECT_FALSE(parseGs1(c.text).has_value()) << c.what;
}

TEST(Gs1, CheckDigitsOfTheCommonLengths)
{
    struct Case {
        const char* digits;
        bool valid;
    };
    // Under the GS1 mod-10 rule, the digits left of the check digit are weighted 3, 1, 3, … from
    // the right. For 96385074 this gives 7·3+0+5·3+8+3·3+6+9·3 = 86, so the check digit is 10 − 6
    // = 4. Lengths 14, 13, 8 and 12 pass, while empty input, 9 digits and a letter are rejected.
    const Case cases[] = {
        {"04987123456784", true}, {"4987123456784", true},   {"04987123456785", false},
        {"4987123456783", false}, {"96385074", true},        {"96385075", false},
        {"036000291452", true},   {"036000291453", false},   {"", false},
        {"123456789", false},     {"0498712345678X", false},
    };
    for (const Case& c : cases) EXPECT_EQ(rimo::hasValidCheckDigit(c.digits), c.valid) << c.digits;
}

TEST(Gs1, FullWidthAsciiBecomesAscii)
{
    // Full-width ASCII forms map to their ASCII characters: here letters, digits, a hyphen, a
    // tilde and an exclamation mark.
    EXPECT_EQ(rimo::halfWidthAscii("ＡＢ－１２３"), "AB-123");
    EXPECT_EQ(rimo::halfWidthAscii("ｚ～！"), "z~!");
    // Other characters, the ideographic space among them, stay.
    EXPECT_EQ(rimo::halfWidthAscii("ロット　Ａ"), "ロット　A");
}

} // namespace
