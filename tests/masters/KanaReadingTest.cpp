/*
 * Tests ReadingCapture, which turns the input method's preedit and commit events into a half-width
 * katakana reading. It also tests the conversions of typed readings into the form each reading
 * column stores. One capture serves every step, so each commit must start the next word from
 * scratch.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "masters/KanaReading.h"

using namespace rimo;

TEST(KanaReading, TheKanaPreeditIsTheReadingOfTheCommit)
{
    struct Step {
        std::vector<std::string> preedits;
        std::string committed, platformReading, appended;
    };
    // The reading is the last kana preedit before the commit, or the platform's reading when there
    // was none; with neither, commit returns a single blank.
    const Step steps[] = {
        {{"や", "やま", "やまだ", "山田"}, "山田", "", "ﾔﾏﾀﾞ"},
        {{"ちゅうおう", "中央"}, "中央", "", "ﾁｭｳｵｳ"},
        {{"かたかな"}, "カタカナー", "", "ｶﾀｶﾅｰ"}, // kana committed as such
        {{}, "様", "", " "}, // no reading known
        {{"x"}, "Ｘ", "", " "},
        {{}, "太郎", "たろう", "ﾀﾛｳ"}, // a reading the platform gives
    };
    ReadingCapture capture;
    for (const Step& s : steps) {
        for (const auto& p : s.preedits) capture.preedit(p);
        EXPECT_EQ(capture.commit(s.committed, s.platformReading), s.appended) << s.committed;
    }
    // A cancelled composition leaves no reading behind.
    capture.preedit("あ");
    capture.reset();
    EXPECT_EQ(capture.commit("亜"), " ");
    // Blanks are allowed inside kana text, but text made only of blanks does not count as kana.
    EXPECT_TRUE(isKanaText("やま だ"));
    EXPECT_FALSE(isKanaText("  "));
    EXPECT_FALSE(isKanaText("山だ"));
}

TEST(KanaReading, ReadingsTakeTheFormOfTheirColumn)
{
    struct Case {
        const char* typed;
        const char* halfKatakana; // patients and vaccines
        const char* hiragana; // users
    };
    // The ideographic space becomes an ASCII blank in half-width katakana but stays as it is in
    // hiragana, and ヴ splits into two half-width characters.
    const Case cases[] = {
        {"やまだ　はなこ", "ﾔﾏﾀﾞ ﾊﾅｺ", "やまだ　はなこ"},
        {"ヤマダ", "ﾔﾏﾀﾞ", "やまだ"},
        {"ﾔﾏﾀﾞ", "ﾔﾏﾀﾞ", "やまだ"},
        {"ﾁｭｳｵｳ abc", "ﾁｭｳｵｳ abc", "ちゅうおう abc"},
        {"ヴァイオリン", "ｳﾞｧｲｵﾘﾝ", "ゔぁいおりん"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toHalfKatakana(c.typed), c.halfKatakana) << c.typed;
        EXPECT_EQ(toHiragana(c.typed), c.hiragana) << c.typed;
    }
}
