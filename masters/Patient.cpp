/*
 * Checks a patient against what M_KANJA's columns can hold, and formats the register's birth text.
 * checkPatientFits walks a table of text members with their limits, labels and fields. It stops at
 * the first refusal and returns that field so the screen can move the focus there.
 */
#include "masters/Patient.h"

#include "core/Era.h"
#include "core/Text.h"

namespace rimo {
namespace {

struct TextLimit {
    const std::string Patient::*member;
    int limit;
    const char* label;
    PatientField field;
};

// The texts are checked in this order, so when several are bad, only the first in this order is
// reported.
constexpr TextLimit kTextLimits[] = {
    {&Patient::KANA, PatientLimits::kana, "カナ", PatientField::KANA},
    {&Patient::NAME, PatientLimits::name, "氏名", PatientField::NAME},
    {&Patient::POSTCD, PatientLimits::postcd, "郵便番号", PatientField::POSTCD},
    {&Patient::ADR1, PatientLimits::adr, "住所１", PatientField::ADR1},
    {&Patient::ADR2, PatientLimits::adr, "住所２", PatientField::ADR2},
    {&Patient::TEL, PatientLimits::tel, "TEL", PatientField::TEL},
    {&Patient::KEITAI, PatientLimits::keitai, "携帯", PatientField::KEITAI},
    {&Patient::FAX, PatientLimits::fax, "FAX", PatientField::FAX},
    {&Patient::MAIL, PatientLimits::mail, "Email", PatientField::MAIL},
    {&Patient::BIKO, PatientLimits::biko, "備考", PatientField::BIKO},
};

} // namespace

PatientField checkPatientFits(const Patient& p, Prompter& prompter, const char* title)
{
    // Zero passes here because the register refuses a missing number in its own check. A negative
    // number or one above 2147483647 is refused here.
    if (p.ID < 0 || p.ID > kMaxPatientId) {
        prompter.message(MsgKind::Warning, title, "患者番号は1から2147483647までの数字で入力してください。");
        return PatientField::ID;
    }
    for (const auto& t : kTextLimits) {
        // Every entry is one line, the note too: a line break is refused like
        // any other control character.
        if (hasControlCharacter(trimmedRight(p.*t.member))) {
            prompter.message(MsgKind::Warning, title, controlCharacterText(t.label));
            return t.field;
        }
        // The length is charCount of the right-trimmed text, so an entry exactly at its limit
        // passes and one character more is refused.
        if (int(charCount(trimmedRight(p.*t.member))) > t.limit) {
            prompter.message(MsgKind::Warning, title,
                             std::string(t.label) + "は" + std::to_string(t.limit) + "文字以内で入力してください。");
            return t.field;
        }
    }
    // A missing birth date is left to the register's own check.
    if (p.BIRTH && !isStorableDate(p.BIRTH)) {
        prompter.message(MsgKind::Warning, title, storableDateText("生年月日"));
        return PatientField::BIRTH;
    }
    // A sex other than 0 or 1 is refused without a message of its own; only its field is returned.
    if (p.SEX != 0 && p.SEX != 1) return PatientField::SEX;
    return PatientField::None;
}

std::string birthText(Date birth)
{
    return formatDate(birth, "gge\"（\"yyyy\"）年\"m\"月\"d\"日生\"");
}

} // namespace rimo
