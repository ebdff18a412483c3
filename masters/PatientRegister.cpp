/*
 * Runs the patient register over RIMO.M_KANJA. Rows are read into a Patient by fromRow, and
 * entries are cleaned into one parameter set. Every write goes through writeOrWarn, so it is one
 * transaction with a warning on failure. save runs Func_CheckUpd, Func_CheckFld and Func_Insert in
 * that order. add refuses a known number and only inserts; change merges the given fields into the
 * stored row, checks the result and updates only those columns; remove confirms before deleting.
 */
#include "masters/PatientRegister.h"

#include "core/Text.h"
#include "db/Row.h"
#include "masters/KanaReading.h"
#include "masters/MasterWrite.h"
#include "masters/NoraKanja.h"

namespace rimo {
namespace {

// This lookup is shared by every method. Func_Insert runs it with the full patient parameter set,
// of which the query uses only ID.
const char* kSelect = "SELECT * FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = :ID";

Patient fromRow(const pqxx::row& r)
{
    Patient p;
    p.ID = db::intOf(db::col(r, "ID"));
    p.KANA = db::textOf(db::col(r, "KANA"));
    p.NAME = db::textOf(db::col(r, "NAME"));
    p.SEX = db::intOf(db::col(r, "SEX"));
    p.BIRTH = db::dateOf(db::col(r, "BIRTH"));
    p.POSTCD = db::textOf(db::col(r, "POSTCD"));
    p.ADR1 = db::textOf(db::col(r, "ADR1"));
    p.ADR2 = db::textOf(db::col(r, "ADR2"));
    p.TEL = db::textOf(db::col(r, "TEL"));
    p.KEITAI = db::textOf(db::col(r, "KEITAI"));
    p.FAX = db::textOf(db::col(r, "FAX"));
    p.MAIL = db::textOf(db::col(r, "MAIL"));
    p.BIKO = db::textOf(db::col(r, "BIKO"));
    return p;
}

// Every text is written without its trailing blanks, the reading in the
// column's own form (half-width katakana) however it was typed.
Patient cleaned(const Patient& in)
{
    Patient p = in;
    for (std::string* s : {&p.KANA, &p.NAME, &p.POSTCD, &p.ADR1, &p.ADR2, &p.TEL, &p.KEITAI, &p.FAX, &p.MAIL, &p.BIKO})
        *s = trimmedRight(*s);
    // The conversion follows the trim, so the stored reading is the trimmed text in half-width
    // form. Func_CheckFld compares against this same form, so an unchanged reading typed in full
    // width is not taken as a change.
    p.KANA = toHalfKatakana(p.KANA);
    return p;
}

// One parameter set serves the insert, the full update and the partial update in change, which
// uses only ID and the columns it names.
db::Params patientParams(const Patient& p)
{
    db::Params params;
    params.set("ID", p.ID).set("KANA", p.KANA).set("NAME", p.NAME).set("SEX", p.SEX).set("BIRTH", p.BIRTH);
    params.set("POSTCD", p.POSTCD).set("ADR1", p.ADR1).set("ADR2", p.ADR2).set("TEL", p.TEL);
    params.set("KEITAI", p.KEITAI).set("FAX", p.FAX).set("MAIL", p.MAIL).set("BIKO", p.BIKO);
    return params;
}

const char* kInsert =
    "INSERT INTO \"RIMO\".\"M_KANJA\" ( \"ID\", \"KANA\", \"NAME\", \"SEX\", \"BIRTH\", \"POSTCD\","
    " \"ADR1\", \"ADR2\", \"TEL\", \"KEITAI\", \"FAX\", \"MAIL\", \"BIKO\") VALUES (:ID,:KANA,:NAME,:SEX,"
    "TO_DATE(:BIRTH,'YYYY-MM-DD'),:POSTCD,:ADR1,:ADR2,:TEL,:KEITAI,:FAX,:MAIL,:BIKO)";

} // namespace

Patient PatientChanges::appliedTo(Patient p) const
{
    const auto take = [](auto& field, const auto& change) {
        if (change) field = *change;
    };
    take(p.KANA, KANA);
    take(p.NAME, NAME);
    take(p.SEX, SEX);
    take(p.BIRTH, BIRTH);
    take(p.POSTCD, POSTCD);
    take(p.ADR1, ADR1);
    take(p.ADR2, ADR2);
    take(p.TEL, TEL);
    take(p.KEITAI, KEITAI);
    take(p.FAX, FAX);
    take(p.MAIL, MAIL);
    take(p.BIKO, BIKO);
    return p;
}

std::optional<Patient> PatientRegister::Proc_DspKanja(long long id)
{
    // An out-of-range number returns nullopt before any query or sibling copy. The copy's result
    // is ignored, so a failed copy still shows whatever is stored here.
    if (id <= 0 || id > kMaxPatientId) return std::nullopt;
    if (siblingOn_) Func_NoraKanja(db_, true, int(id));
    const auto r = db_.exec(kSelect, db::Params().set("ID", id));
    if (r.empty()) return std::nullopt;
    return fromRow(r[0]);
}

bool PatientRegister::Func_CheckUpd(const Patient& p, PatientField* focus)
{
    const auto refuse = [&](const char* text, PatientField field) {
        if (text) prompter_.message(MsgKind::Warning, kTitle, text);
        if (focus) *focus = field;
        return false;
    };
    if (p.ID == 0) return refuse("患者番号が未入力です。", PatientField::ID);
    if (trimmedRight(p.NAME).empty()) return refuse("氏名が未入力です。", PatientField::NAME);
    if (p.BIRTH.isNull()) return refuse("生年月日が未入力です。", PatientField::BIRTH);
    // The reading is checked as it will be stored: half-width katakana with
    // their voicing marks may no longer fit.
    Patient asStored = p;
    asStored.KANA = toHalfKatakana(p.KANA);
    // checkPatientFits has already shown its own warning, so refuse passes no text and only sets
    // the focus.
    if (const PatientField bad = checkPatientFits(asStored, prompter_, kTitle); bad != PatientField::None)
        return refuse(nullptr, bad);
    return prompter_.ask(MsgKind::Information, kTitle, "登録します。\r\nよろしいですか？");
}

bool PatientRegister::Func_CheckFld(const Patient& p)
{
    const auto r = db_.exec(kSelect, db::Params().set("ID", p.ID));
    if (r.empty()) return true;
    // The stored row is compared with the entry as it will be written. A difference only in
    // trailing blanks or in a full-width reading is therefore no change, and save then stops
    // without a message.
    return fromRow(r[0]) != cleaned(p);
}

bool PatientRegister::Func_Insert(const Patient& entered)
{
    const db::Params params = patientParams(cleaned(entered));
    // The choice between insert and update is made inside the write, against the row as it is at
    // that moment.
    return writeOrWarn(db_, prompter_, kTitle, "更新に失敗しました。", [&] {
        if (db_.exec(kSelect, params).empty())
            db_.exec(kInsert, params);
        else
            db_.exec("UPDATE \"RIMO\".\"M_KANJA\" SET \"KANA\" = :KANA, \"NAME\" = :NAME, \"SEX\" = :SEX,"
                     " \"BIRTH\" = TO_DATE(:BIRTH,'YYYY-MM-DD'), \"POSTCD\" = :POSTCD, \"ADR1\" = :ADR1,"
                     " \"ADR2\" = :ADR2, \"TEL\" = :TEL, \"KEITAI\" = :KEITAI, \"FAX\" = :FAX, \"MAIL\" = :MAIL,"
                     " \"BIKO\" = :BIKO WHERE \"ID\" = :ID",
                     params);
    });
}

bool PatientRegister::save(const Patient& p, PatientField* focus)
{
    if (!Func_CheckUpd(p, focus)) return false;
    if (!Func_CheckFld(p)) return false;
    return Func_Insert(p);
}

PatientSave PatientRegister::add(const Patient& p, PatientField* focus)
{
    // Only a number in range is looked up. Zero or an out-of-range number falls through to
    // Func_CheckUpd, which refuses it with its own message.
    if (p.ID > 0 && p.ID <= kMaxPatientId && !db_.exec(kSelect, db::Params().set("ID", p.ID)).empty()) {
        prompter_.message(MsgKind::Warning, kTitle, "既に登録されている患者番号です。");
        if (focus) *focus = PatientField::ID;
        return PatientSave::NotSaved;
    }
    if (!Func_CheckUpd(p, focus)) return PatientSave::NotSaved;
    // Only an insert: should another workstation register the number in
    // the meantime, the key refuses this one instead of replacing that one.
    const db::Params params = patientParams(cleaned(p));
    return writeOrWarn(db_, prompter_, kTitle, "更新に失敗しました。", [&] { db_.exec(kInsert, params); })
        ? PatientSave::Saved
        : PatientSave::NotSaved;
}

PatientSave PatientRegister::change(long long id, const PatientChanges& changes, PatientField* focus)
{
    // An out-of-range id skips the query and is treated like a missing patient.
    const auto stored = id > 0 && id <= kMaxPatientId ? db_.exec(kSelect, db::Params().set("ID", id)) : pqxx::result();
    if (stored.empty()) {
        prompter_.message(MsgKind::Warning, kTitle, "存在しない患者番号です。");
        if (focus) *focus = PatientField::ID;
        return PatientSave::NotSaved;
    }
    const Patient p = changes.appliedTo(fromRow(stored[0]));
    if (!Func_CheckUpd(p, focus)) return PatientSave::NotSaved;
    // Func_CheckFld runs after the confirmation. A confirmed edit that changes nothing therefore
    // returns Unchanged without a write.
    if (!Func_CheckFld(p)) return PatientSave::Unchanged;

    // Only the given columns, with the values as checked and cleaned.
    const Patient c = cleaned(p);
    struct Column {
        const char* name;
        bool given;
    };
    const Column columns[] = {
        {"KANA", changes.KANA.has_value()},     {"NAME", changes.NAME.has_value()},
        {"SEX", changes.SEX.has_value()},       {"BIRTH", changes.BIRTH.has_value()},
        {"POSTCD", changes.POSTCD.has_value()}, {"ADR1", changes.ADR1.has_value()},
        {"ADR2", changes.ADR2.has_value()},     {"TEL", changes.TEL.has_value()},
        {"KEITAI", changes.KEITAI.has_value()}, {"FAX", changes.FAX.has_value()},
        {"MAIL", changes.MAIL.has_value()},     {"BIKO", changes.BIKO.has_value()},
    };
    std::string set;
    for (const Column& col : columns) {
        // For example, giving NAME and BIRTH builds "NAME" = :NAME, "BIRTH" =
        // TO_DATE(:BIRTH,'YYYY-MM-DD').
        if (!col.given) continue;
        const std::string name = col.name;
        set += (set.empty() ? "" : ", ") + ("\"" + name + "\" = ")
            + (name == "BIRTH" ? "TO_DATE(:BIRTH,'YYYY-MM-DD')" : ":" + name);
    }
    // This is reached when no field was given but the stored row differs from its cleaned form;
    // nothing is written.
    if (set.empty()) return PatientSave::Unchanged;
    const db::Params params = patientParams(c);
    const bool written = writeOrWarn(db_, prompter_, kTitle, "更新に失敗しました。", [&] {
        // Deleted on another workstation in the meantime: nothing to change.
        if (db_.exec("UPDATE \"RIMO\".\"M_KANJA\" SET " + set + " WHERE \"ID\" = :ID", params).affected_rows() != 1)
            throw db::DbError("patient not found");
    });
    return written ? PatientSave::Saved : PatientSave::NotSaved;
}

bool PatientRegister::Func_CheckDel(long long id)
{
    // The number must exist before the confirmation is asked, so deleting a missing patient is
    // never offered.
    if (id <= 0 || id > kMaxPatientId || db_.exec(kSelect, db::Params().set("ID", id)).empty()) {
        prompter_.message(MsgKind::Warning, kTitle, "存在しない患者番号です。");
        return false;
    }
    return prompter_.ask(MsgKind::Information, kTitle, "削除します。\r\nよろしいですか？");
}

bool PatientRegister::Func_Delete(long long id)
{
    // writeOrWarn names the audit entry as a deletion because this failure text starts with 削除.
    return writeOrWarn(db_, prompter_, kTitle, "削除に失敗しました。", [&] {
        db_.exec("DELETE FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = :ID", db::Params().set("ID", id));
    });
}

bool PatientRegister::remove(long long id)
{
    return Func_CheckDel(id) && Func_Delete(id);
}

} // namespace rimo
