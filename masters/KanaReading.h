#pragma once
#include <string>
#include <string_view>

namespace rimo {

// True when the text is kana only (hiragana, katakana of either width, the
// long-vowel and voicing marks, blanks between words) with at least one kana.
bool isKanaText(std::string_view utf8);

// Hiragana and full-width katakana as half-width katakana, the form the
// kana column holds (ﾔﾏﾀﾞ). Other characters stay.
std::string toHalfKatakana(std::string_view utf8);

// Katakana of either width as hiragana, the form of the users' readings
// (やまだ). Other characters stay.
std::string toHiragana(std::string_view utf8);

// The reading of the patient name as the input method delivers it. The
// input method shows what is typed as pre-edit text, kana until it is
// converted, then commits the result: the last kana pre-edit before a
// commit is the reading of the committed text.
class ReadingCapture {
public:
    // The pre-edit text changed (empty: nothing is being composed).
    void preedit(std::string_view text);
    // The composition ended without a commit.
    void reset() { reading_.clear(); }
    // Text was committed. Returns what is appended to the kana field: the
    // reading (the platform's own when it gives one) as half-width katakana,
    // or one half-width blank when no reading is known.
    std::string commit(std::string_view committed, std::string_view platformReading = {});

private:
    std::string reading_;
};

} // namespace rimo
