#include "masters/PatientRegister.h"

#include "app/NoraKanja.h"
#include "core/Text.h"
#include "db/Row.h"
#include "masters/MasterWrite.h"

namespace rimo {
namespace {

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

// Every text is written without its trailing blanks.
Patient cleaned(const Patient& in)
{
    Patient p = in;
    for (std::string* s : {&p.KANA, &p.NAME, &p.POSTCD, &p.ADR1, &p.ADR2, &p.TEL, &p.KEITAI, &p.FAX, &p.MAIL, &p.BIKO})
        *s = trimmedRight(*s);
    return p;
}

} // namespace

std::optional<Patient> PatientRegister::Proc_DspKanja(long long id)
{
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
    if (const PatientField bad = checkPatientFits(p, prompter_, kTitle); bad != PatientField::None)
        return refuse(nullptr, bad);
    return prompter_.ask(MsgKind::Information, kTitle, "登録します。\r\nよろしいですか？");
}

bool PatientRegister::Func_CheckFld(const Patient& p)
{
    const auto r = db_.exec(kSelect, db::Params().set("ID", p.ID));
    if (r.empty()) return true;
    return fromRow(r[0]) != cleaned(p);
}

bool PatientRegister::Func_Insert(const Patient& entered)
{
    const Patient p = cleaned(entered);
    db::Params params;
    params.set("ID", p.ID).set("KANA", p.KANA).set("NAME", p.NAME).set("SEX", p.SEX).set("BIRTH", p.BIRTH);
    params.set("POSTCD", p.POSTCD).set("ADR1", p.ADR1).set("ADR2", p.ADR2).set("TEL", p.TEL);
    params.set("KEITAI", p.KEITAI).set("FAX", p.FAX).set("MAIL", p.MAIL).set("BIKO", p.BIKO);
    return writeOrWarn(db_, prompter_, kTitle, "更新に失敗しました。", [&] {
        if (db_.exec(kSelect, params).empty())
            db_.exec("INSERT INTO \"RIMO\".\"M_KANJA\" ( \"ID\", \"KANA\", \"NAME\", \"SEX\", \"BIRTH\", \"POSTCD\","
                     " \"ADR1\", \"ADR2\", \"TEL\", \"KEITAI\", \"FAX\", \"MAIL\", \"BIKO\") VALUES (:ID,:KANA,:NAME,:SEX,"
                     "TO_DATE(:BIRTH,'YYYY-MM-DD'),:POSTCD,:ADR1,:ADR2,:TEL,:KEITAI,:FAX,:MAIL,:BIKO)",
                     params);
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

bool PatientRegister::Func_CheckDel(long long id)
{
    if (id <= 0 || id > kMaxPatientId || db_.exec(kSelect, db::Params().set("ID", id)).empty()) {
        prompter_.message(MsgKind::Warning, kTitle, "存在しない患者番号です。");
        return false;
    }
    return prompter_.ask(MsgKind::Information, kTitle, "削除します。\r\nよろしいですか？");
}

bool PatientRegister::Func_Delete(long long id)
{
    return writeOrWarn(db_, prompter_, kTitle, "削除に失敗しました。", [&] {
        db_.exec("DELETE FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = :ID", db::Params().set("ID", id));
    });
}

bool PatientRegister::remove(long long id)
{
    return Func_CheckDel(id) && Func_Delete(id);
}

} // namespace rimo
