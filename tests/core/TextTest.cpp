#include <gtest/gtest.h>

#include "core/Text.h"

TEST(Text, HanToZenWidensAsciiAndHalfWidthKatakana)
{
    EXPECT_EQ(rimo::HanToZen("12"), "１２");
    EXPECT_EQ(rimo::HanToZen("ABC-1"), "ＡＢＣ－１");
    EXPECT_EQ(rimo::HanToZen("ﾋﾌﾞﾜｸﾁﾝ"), "ヒブワクチン");      // voiced mark joins its letter
    EXPECT_EQ(rimo::HanToZen("ﾊﾟﾋﾟﾌﾟ"), "パピプ");
    EXPECT_EQ(rimo::HanToZen("漢字かな"), "漢字かな");          // others stay
    EXPECT_EQ(rimo::charCount(rimo::HanToZen(std::string(2000, 'a'))), 1023u);
}

TEST(Text, IsNumericFollowsTheWholeNumberConversion)
{
    struct Case { const char* text; bool numeric; };
    const Case cases[] = {
        {"5432", true}, {" 5432", true}, {"5432 ", false}, {"", false}, {"   ", false}, {"54a", false},
        {"-12", true}, {"+7", true}, {"2147483647", true}, {"2147483648", false}, {"-2147483648", true},
        {"$1F", true}, {"0x10", true}, {"1.5", false}, {"-", false},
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
