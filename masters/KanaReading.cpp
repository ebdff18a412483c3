/*
 * Classifies and converts Japanese kana with ICU. isKanaText accepts text made only of kana and
 * blanks; toHalfKatakana and toHiragana convert between the stored and displayed forms through
 * transliterators built once per function. ReadingCapture keeps the last kana pre-edit so that
 * commit can return a reading even after the input method has turned the kana into kanji. commit
 * prefers the platform's reading, then the committed text when it is kana, then the stored
 * pre-edit, and it clears the stored pre-edit each time.
 */
#include "masters/KanaReading.h"

#include <memory>
#include <mutex>
#include <string>

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace rimo {
namespace {

bool isKana(UChar32 c)
{
    // The ranges are hiragana, the combining and spacing voicing and iteration marks, the katakana
    // block (including the middle dot and long-vowel mark), and half-width katakana with their
    // marks.
    return (c >= 0x3041 && c <= 0x3096) || (c >= 0x3099 && c <= 0x309F) || (c >= 0x30A1 && c <= 0x30FF)
        || (c >= 0xFF66 && c <= 0xFF9F);
}

} // namespace

bool isKanaText(std::string_view utf8)
{
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
    bool any = false;
    // moveIndex32 steps by code point, so a surrogate pair is read as one character. Blanks are
    // allowed but do not count as kana, so empty or blank-only text gives false.
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
        const UChar32 c = u.char32At(i);
        if (isKana(c))
            any = true;
        else if (c != u' ' && c != 0x3000)
            return false;
    }
    return any;
}

// Runs one ICU transliteration, created once; the text unchanged when ICU
// lacks it.
class Transliteration {
public:
    explicit Transliteration(const char* id)
    {
        UErrorCode status = U_ZERO_ERROR;
        // When creation fails, instance_ stays null and operator() returns its input unchanged
        // instead of failing.
        instance_.reset(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
        if (U_FAILURE(status)) instance_.reset();
    }
    std::string operator()(std::string_view utf8)
    {
        if (!instance_) return std::string(utf8);
        std::lock_guard lock(guard_); // a transliterator is not safe for concurrent use
        icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
        instance_->transliterate(u);
        std::string out;
        u.toUTF8String(out);
        return out;
    }

private:
    std::unique_ptr<icu::Transliterator> instance_;
    std::mutex guard_;
};

std::string toHalfKatakana(std::string_view utf8)
{
    // The static is built on the first call. The compound rule first maps hiragana to katakana and
    // then narrows full-width forms.
    static Transliteration t("Hiragana-Katakana; Fullwidth-Halfwidth");
    return t(utf8);
}

std::string toHiragana(std::string_view utf8)
{
    // Only the half-width katakana widen (NFKC joins their voicing marks);
    // other half-width text stays as it is.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    const icu::UnicodeString in = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
    icu::UnicodeString widened, run;
    const auto flush = [&] {
        if (run.isEmpty()) return;
        UErrorCode s = U_ZERO_ERROR;
        // When the NFKC instance could not be obtained, the run is kept in its half-width form.
        widened += U_SUCCESS(status) ? nfkc->normalize(run, s) : run;
        run.remove();
    };
    // Walking UTF-16 units is enough here because the half-width range lies in the BMP.
    // Consecutive half-width katakana are gathered so NFKC sees each letter together with its
    // following voicing mark (ｶﾞ becomes ガ, not カ and a loose mark).
    for (int32_t i = 0; i < in.length(); ++i) {
        const char16_t c = in.charAt(i);
        if (c >= 0xFF61 && c <= 0xFF9F) {
            run += c;
        } else {
            flush();
            widened += c;
        }
    }
    flush();
    std::string wide;
    widened.toUTF8String(wide);
    // This runs after the widening, so half-width katakana also end up as hiragana.
    static Transliteration t("Katakana-Hiragana");
    return t(wide);
}

void ReadingCapture::preedit(std::string_view text)
{
    // Once the text is converted the pre-edit holds kanji: the kana typed
    // before stays the reading.
    if (isKanaText(text)) reading_ = std::string(text);
}

std::string ReadingCapture::commit(std::string_view committed, std::string_view platformReading)
{
    std::string reading;
    if (!platformReading.empty())
        reading = std::string(platformReading);
    else if (isKanaText(committed))
        reading = std::string(committed);
    else
        reading = reading_;
    reading_.clear();
    // Callers get one blank, never an empty string, when no reading is known.
    return reading.empty() ? std::string(" ") : toHalfKatakana(reading);
}

} // namespace rimo
