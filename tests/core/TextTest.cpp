/*
 * Checks the text helpers of core/Text.h: widening half-width characters with HanToZen, IsNumeric,
 * trimming and UTF-8 character counts, and finding and escaping C0, DEL and C1 control characters
 * in UTF-8 text.
 */
#include <gtest/gtest.h>

#include "core/Text.h"

TEST(Text, HanToZenWidensAsciiAndHalfWidthKatakana)
{
    EXPECT_EQ(rimo::HanToZen("12"), "１２");
    EXPECT_EQ(rimo::HanToZen("ABC-1"), "ＡＢＣ－１");
    // A half-width voiced mark merges with the letter before it into one full-width character.
    EXPECT_EQ(rimo::HanToZen("ﾋﾌﾞﾜｸﾁﾝ"), "ヒブワクチン"); // voiced mark joins its letter
    EXPECT_EQ(rimo::HanToZen("ﾊﾟﾋﾟﾌﾟ"), "パピプ");
    EXPECT_EQ(rimo::HanToZen("漢字かな"), "漢字かな"); // others stay
    // The result is cut to 1023 characters, so 2000 'a' give 1023.
    EXPECT_EQ(rimo::charCount(rimo::HanToZen(std::string(2000, 'a'))), 1023u);
}

TEST(Text, IsNumericFollowsTheWholeNumberConversion)
{
    struct Case {
        const char* text;
        bool numeric;
    };
    const Case cases[] = {
        {"5432", true},        {" 5432", true}, {"5432 ", false}, {"", false},          {"   ", false},
        {"54a", false},        {"-12", true},   {"+7", true},     {"2147483647", true}, {"2147483648", false},
        {"-2147483648", true}, {"$1F", true},   {"0x10", true},   {"1.5", false},       {"-", false},
    };
    for (const auto& c : cases) EXPECT_EQ(rimo::IsNumeric(c.text), c.numeric) << '"' << c.text << '"';
}

TEST(Text, TrimAndCharacterCounts)
{
    EXPECT_EQ(rimo::trimmed("  admin \t"), "admin");
    EXPECT_EQ(rimo::trimmedRight("  rimo  "), "  rimo");
    EXPECT_EQ(rimo::charCount("初期管理者"), 5u);
    EXPECT_EQ(rimo::leftChars("初期管理者", 2), "初期");
}

TEST(Text, ControlCharactersAreFoundInUtf8)
{
    struct Case {
        std::string text;
        bool inLine;
        bool inNote;
    };
    const Case cases[] = {
        {"山田 花子", false, false},
        // Japanese letters and U+00A0 carry bytes 80 to 9F inside their sequences, which are not C1.
        {"あいう　ヴ\xC2\xA0", false, false},
        {"", false, false},
        {std::string("a\0b", 3), true, true},
        {"\x1b[2J", true, true},
        {"a\x7f", true, true},
        {"\xC2\x80", true, true}, // U+0080, first C1
        {"\xC2\x9B"
         "31m",
         true, true}, // U+009B, the single-character CSI
        {"\xC2\x9F", true, true}, // U+009F, last C1
        {"一行目\n二行目", true, false},
        {"一行目\r\n二行目", true, false},
        {"a\tb", true, false},
        {"a\x0b"
         "b",
         true, true}, // a vertical tab is no line break
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rimo::hasControlCharacter(c.text), c.inLine) << rimo::escapeControlCharacters(c.text);
        // With true as the second argument, line breaks and tabs are allowed, as in notes, but a
        // vertical tab still counts as a control character.
        EXPECT_EQ(rimo::hasControlCharacter(c.text, true), c.inNote) << rimo::escapeControlCharacters(c.text);
    }
    // The message is built from the field name that is passed in.
    EXPECT_EQ(rimo::controlCharacterText("氏名"), "氏名に制御文字が含まれています。");
}

TEST(Text, ControlCharactersAreEscapedVisibly)
{
    struct Case {
        std::string text;
        std::string keep;
        std::string shown;
    };
    const Case cases[] = {
        {"山田\x1b[2J花子", "", "山田\\x1b[2J花子"},
        {"a\nb\r\tc", "", "a\\nb\\r\\tc"},
        {"a\nb\tc", "\t", "a\\nb\tc"},
        {std::string("\0\x7f", 2), "", "\\x00\\x7f"},
        {"\xC2\x9B"
         "1m\xC2\xA0",
         "", "\\u009b1m\xC2\xA0"},
    };
    for (const auto& c : cases) EXPECT_EQ(rimo::escapeControlCharacters(c.text, c.keep), c.shown);
}
