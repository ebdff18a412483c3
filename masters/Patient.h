#pragma once
#include <optional>
#include <string>

#include "core/Date.h"
#include "core/Prompter.h"

namespace rimo {

// One patient of M_KANJA as the register reads and writes it.
struct Patient {
    long long ID = 0; // as typed: may exceed the column's range and is then refused
    std::string KANA, NAME;
    int SEX = 0; // 0 男性, 1 女性
    Date BIRTH;
    std::string POSTCD, ADR1, ADR2, TEL, KEITAI, FAX, MAIL, BIKO;

    bool operator==(const Patient&) const = default;
};

// The register's entry limits (characters).
struct PatientLimits {
    static constexpr int kana = 50, name = 50, postcd = 10, adr = 50, tel = 20, keitai = 20, fax = 20, mail = 50,
                         biko = 100;
};

inline constexpr long long kMaxPatientId = 2147483647;

// Which entry a refusal points at, so the screen can move the focus there.
enum class PatientField { None, ID, KANA, NAME, SEX, BIRTH, POSTCD, ADR1, ADR2, TEL, KEITAI, FAX, MAIL, BIKO };

// Checks what no column can hold: a number beyond the column, texts with a
// control character or longer than their entry (both after the trailing
// blanks that are cut when saved), a birth date outside 1900-2099. Reports
// the first problem with a warning titled `title` and returns its field;
// None when all fit.
PatientField checkPatientFits(const Patient& p, Prompter& prompter, const char* title);

// The register's birth text: 平成24（2012）年5月3日生. (Its age text is the
// schedule rules' ageText.)
std::string birthText(Date birth);

} // namespace rimo
