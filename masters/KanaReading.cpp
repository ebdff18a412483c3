#include "masters/KanaReading.h"

#include <memory>
#include <mutex>

#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace rimo {
namespace {

bool isKana(UChar32 c)
{
    return (c >= 0x3041 && c <= 0x3096) || (c >= 0x3099 && c <= 0x309F) || (c >= 0x30A1 && c <= 0x30FF)
        || (c >= 0xFF66 && c <= 0xFF9F);
}

} // namespace

bool isKanaText(std::string_view utf8)
{
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
    bool any = false;
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
        const UChar32 c = u.char32At(i);
        if (isKana(c))
            any = true;
        else if (c != u' ' && c != 0x3000)
            return false;
    }
    return any;
}

std::string toHalfKatakana(std::string_view utf8)
{
    static std::unique_ptr<icu::Transliterator> instance;
    static std::once_flag once;
    static std::mutex guard; // a transliterator is not safe for concurrent use
    std::call_once(once, [] {
        UErrorCode status = U_ZERO_ERROR;
        instance.reset(
            icu::Transliterator::createInstance("Hiragana-Katakana; Fullwidth-Halfwidth", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) instance.reset();
    });
    if (!instance) return std::string(utf8);
    std::lock_guard lock(guard);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
    instance->transliterate(u);
    std::string out;
    u.toUTF8String(out);
    return out;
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
    return reading.empty() ? std::string(" ") : toHalfKatakana(reading);
}

} // namespace rimo
