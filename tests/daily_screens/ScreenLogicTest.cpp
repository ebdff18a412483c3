// The window-free helpers behind the screens.
#include "masters/KanaReading.h"
#include "schedule/AutoScVaccines.h"
#include "tests/daily_screens/DailyScreensFixture.h"

using namespace rimo;

TEST(KanaReading, TheKanaPreeditIsTheReadingOfTheCommit)
{
    // Each step feeds its preedits to the capture in order, then commits; appended is what that
    // commit must return.
    struct Step {
        std::vector<std::string> preedits;
        std::string committed, platformReading, appended;
    };
    const Step steps[] = {
        {{"や", "やま", "やまだ", "山田"}, "山田", "", "ﾔﾏﾀﾞ"},
        {{"ちゅうおう", "中央"}, "中央", "", "ﾁｭｳｵｳ"},
        {{"かたかな"}, "カタカナー", "", "ｶﾀｶﾅｰ"}, // kana committed as such
        {{}, "様", "", " "}, // no reading known
        {{"x"}, "Ｘ", "", " "},
        {{}, "太郎", "たろう", "ﾀﾛｳ"}, // a reading the platform gives
    };
    // One capture serves every step, so a step with no preedits, such as 様, also checks that the
    // step before it left no reading behind.
    ReadingCapture capture;
    for (const Step& s : steps) {
        for (const auto& p : s.preedits) capture.preedit(p);
        // Per the table, a commit returns the half-width form of the last kana preedit (やまだ, not
        // 山田), of the committed text when it is kana itself, or of the platform's reading; when
        // none of these exists it returns one blank, as with the preedit x.
        EXPECT_EQ(capture.commit(s.committed, s.platformReading), s.appended) << s.committed;
    }
    // A cancelled composition leaves no reading behind.
    capture.preedit("あ");
    capture.reset();
    // Called without a platform reading; after reset the earlier あ preedit is not used, so the
    // result is the blank.
    EXPECT_EQ(capture.commit("亜"), " ");
    // Blanks among kana still count as kana, but blanks alone do not, and one kanji makes the
    // whole text not kana.
    EXPECT_TRUE(isKanaText("やま だ"));
    EXPECT_FALSE(isKanaText("  "));
    EXPECT_FALSE(isKanaText("山だ"));
}

class AutoScVaccines : public test::DailyScreens {};

TEST_F(AutoScVaccines, ShownVaccinesInCodeOrderWithTheirKind)
{
    // Codes 20 and 150 are missing from the expected list below once their DSPFLG is 1.
    db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"DSPFLG\" = 1 WHERE \"WCD\" IN (20, 150)");
    db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"WSYU\" = 99 WHERE \"WCD\" = 40"); // a kind that is missing
    const auto list = schedule::loadAutoScVaccines(db());
    // The kind of code 40 is put back once the list is loaded, because the missing kind only needs
    // to exist during the load.
    db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"WSYU\" = 10 WHERE \"WCD\" = 40");
    std::vector<int> codes;
    for (const auto& v : list) codes.push_back(v.WCD);
    EXPECT_EQ(codes, std::vector<int>({10, 30, 40, 50, 60, 100, 110, 120, 130, 140}));
    EXPECT_EQ(list[0].WNAME, "ヒブワクチン");
    EXPECT_EQ(list[0].WSYURNM, "不活");
    EXPECT_EQ(list[0].NINI, 0);
    // list[2] is code 40: its kind 99 has no row, so it stays in the list with an empty kind name.
    EXPECT_EQ(list[2].WSYURNM, "");
    // list[5] is code 100.
    EXPECT_EQ(list[5].NINI, 1);
}
