#pragma once
#include <optional>

#include "core/Prompter.h"
#include "db/Database.h"
#include "masters/Patient.h"

namespace rimo {

// The fields of a patient to change; those left empty keep their stored value.
struct PatientChanges {
    std::optional<std::string> KANA, NAME;
    std::optional<int> SEX;
    std::optional<Date> BIRTH;
    std::optional<std::string> POSTCD, ADR1, ADR2, TEL, KEITAI, FAX, MAIL, BIKO;

    // `stored` with these changes.
    Patient appliedTo(Patient stored) const;
};

// What a save came to.
enum class PatientSave { NotSaved, Unchanged, Saved };

// The patient register's operations: show, check, save and delete one patient
// of M_KANJA. Every write is one transaction.
class PatientRegister {
public:
    static constexpr const char* kTitle = "患者登録";

    // `siblingOn` is the session's Fnora: showing a number first copies that
    // patient from the sibling patient system.
    PatientRegister(db::Database& db, Prompter& prompter, bool siblingOn)
        : db_(db), prompter_(prompter), siblingOn_(siblingOn)
    {
    }

    // Proc_DspKanja: the stored patient, or nullopt (blank form, deletion off).
    std::optional<Patient> Proc_DspKanja(long long id);

    // Func_CheckUpd: required entries and what fits the columns, then the
    // confirmation. `focus` names the entry to move to after a refusal.
    bool Func_CheckUpd(const Patient& p, PatientField* focus = nullptr);
    // Func_CheckFld: true when the patient is new or any value differs.
    bool Func_CheckFld(const Patient& p);
    // Func_Insert: insert or update; "更新に失敗しました。" on failure.
    bool Func_Insert(const Patient& p);
    // The whole "　登　録": check, change check, write. True when written.
    bool save(const Patient& p, PatientField* focus = nullptr);
    // A new patient only: a number already registered is refused and
    // nothing is written; otherwise the checks of save and the insert.
    PatientSave add(const Patient& p, PatientField* focus = nullptr);
    // Changes only the given fields of a registered patient: the stored
    // patient with the changes goes through the checks of save, and only
    // the given columns are written, so a field changed meanwhile on another
    // workstation keeps that change.
    PatientSave change(long long id, const PatientChanges& changes, PatientField* focus = nullptr);

    // Func_CheckDel and Func_Delete, and both together.
    bool Func_CheckDel(long long id);
    bool Func_Delete(long long id);
    bool remove(long long id);

private:
    db::Database& db_;
    Prompter& prompter_;
    bool siblingOn_;
};

} // namespace rimo
