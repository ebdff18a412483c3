/*
 * Maintains the vaccine master M_VAKZIN: listing, look-up by code, checked saving and guarded
 * deletion. Reads go through one select that adds the kind's name and short name, and one reader
 * maps its columns by name. save converts the reading and warns at the first failed check. It then
 * asks and inserts or updates by code. remove refuses a vaccine that still has a pattern in
 * M_VAKZINPTN. The kind names are never written, because they come from M_VAKZINSYU.
 */
#include "masters/Vaccines.h"

#include "core/Text.h"
#include "db/Row.h"
#include "masters/KanaReading.h"
#include "masters/MasterWrite.h"

namespace rimo {
namespace {

Vaccine fromRow(const pqxx::row& r)
{
    Vaccine v;
    v.WCD = db::intOf(db::col(r, "WCD"));
    v.WKANA = db::textOf(db::col(r, "WKANA"));
    v.WNAME = db::textOf(db::col(r, "WNAME"));
    v.WRNAME = db::textOf(db::col(r, "WRNAME"));
    v.KIGO = db::textOf(db::col(r, "KIGO"));
    v.WSYU = db::intOf(db::col(r, "WSYU"));
    v.NINI = db::intOf(db::col(r, "NINI"));
    v.DSPFLG = db::intOf(db::col(r, "DSPFLG"));
    v.WSYUNM = db::textOf(db::col(r, "WSYUNM"));
    v.WSYURNM = db::textOf(db::col(r, "WSYURNM"));
    return v;
}

// The list and find share this select; the left join keeps a vaccine whose kind row is missing, so
// that vaccine still appears.
const char* kSelect = "SELECT M.*, S.\"WSYUNM\", S.\"WSYURNM\" FROM \"RIMO\".\"M_VAKZIN\" M"
                      " LEFT JOIN \"RIMO\".\"M_VAKZINSYU\" S ON M.\"WSYU\" = S.\"WSYU\"";

} // namespace

std::vector<Vaccine> VaccineMaster::Proc_DispDBG()
{
    std::vector<Vaccine> out;
    for (const auto& r : db_.exec(std::string(kSelect) + " ORDER BY M.\"WCD\"")) out.push_back(fromRow(r));
    return out;
}

std::optional<Vaccine> VaccineMaster::find(int WCD)
{
    const auto r = db_.exec(std::string(kSelect) + " WHERE M.\"WCD\" = :WCD", db::Params().set("WCD", WCD));
    if (r.empty()) return std::nullopt;
    return fromRow(r[0]);
}

bool VaccineMaster::save(const Vaccine& entered)
{
    // The reading is stored as half-width katakana however it was typed.
    Vaccine v = entered;
    // The reading is converted before the checks, so the length limit applies to the converted
    // text.
    v.WKANA = toHalfKatakana(v.WKANA);
    const auto refuse = [&](const char* text) {
        prompter_.message(MsgKind::Warning, kTitle, text);
        return false;
    };
    if (v.WCD <= 0) return refuse("コードが未入力です。");
    // The name, short name and symbol must hold more than blanks, yet they are stored untrimmed.
    if (trimmed(v.WNAME).empty()) return refuse("ワクチン名称が入力されていません。");
    if (trimmed(v.WRNAME).empty()) return refuse("ワクチン略称が入力されていません。");
    if (trimmed(v.KIGO).empty()) return refuse("ワクチン記号が入力されていません。");
    if (v.WSYU <= 0) return refuse("ワクチン種別が選択されていません。");
    for (const auto& [text, label] : {std::pair(&v.WNAME, "ワクチン名称"), std::pair(&v.WKANA, "かな名"),
                                      std::pair(&v.WRNAME, "ワクチン略称"), std::pair(&v.KIGO, "ワクチン記号")})
        if (hasControlCharacter(*text)) {
            prompter_.message(MsgKind::Warning, kTitle, controlCharacterText(label));
            return false;
        }
    if (charCount(v.WNAME) > 32) return refuse("ワクチン名称は32文字以内で入力してください。");
    if (charCount(v.WKANA) > 32) return refuse("かな名は32文字以内で入力してください。");
    if (charCount(v.WRNAME) > 2) return refuse("ワクチン略称は2文字以内で入力してください。");
    // The symbol may be at most one character; an empty symbol was already refused above.
    if (charCount(v.KIGO) > 1) return refuse("ワクチン記号は1文字で入力してください。");
    if (!prompter_.ask(MsgKind::Information, kTitle, "更新します。\r\nよろしいですか？")) return false;
    db::Params p;
    p.set("WCD", v.WCD).set("WKANA", v.WKANA).set("WNAME", v.WNAME).set("WRNAME", v.WRNAME).set("WSYU", v.WSYU);
    // NINI and DSPFLG are written as 0 or 1, any nonzero value becoming 1, which is what niniMark
    // and displayMark read.
    p.set("NINI", v.NINI ? 1 : 0).set("DSPFLG", v.DSPFLG ? 1 : 0).set("KIGO", v.KIGO);
    return writeOrWarn(db_, prompter_, kTitle, "更新に失敗しました。", [&] {
        // The code is looked up again inside the write to choose between insert and update.
        if (db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = :WCD", p).empty())
            db_.exec(
                "INSERT INTO \"RIMO\".\"M_VAKZIN\" ( \"WCD\", \"WKANA\", \"WNAME\", \"WRNAME\", \"WSYU\", \"NINI\","
                " \"DSPFLG\", \"KIGO\") VALUES ( :WCD , :WKANA , :WNAME , :WRNAME , :WSYU , :NINI , :DSPFLG , :KIGO)",
                p);
        else
            db_.exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"WKANA\" = :WKANA, \"WNAME\" = :WNAME, \"WRNAME\" = :WRNAME,"
                     " \"WSYU\" =:WSYU, \"NINI\" = :NINI, \"DSPFLG\" = :DSPFLG, \"KIGO\" = :KIGO WHERE \"WCD\" = :WCD",
                     p);
    });
}

bool VaccineMaster::remove(const std::optional<Vaccine>& current)
{
    if (!current) {
        prompter_.message(MsgKind::Warning, kTitle, "ワクチンマスタが存在しません。");
        return false;
    }
    const db::Params p = db::Params().set("WCD", current->WCD);
    // This runs before the confirmation, so a vaccine that has patterns is refused without asking.
    if (!db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZINPTN\" WHERE \"WCD\" = :WCD", p).empty()) {
        prompter_.message(MsgKind::Warning, kTitle, "このワクチンはワクチンパターン登録されています。削除できません。");
        return false;
    }
    if (!prompter_.ask(MsgKind::Information, kTitle, current->WNAME + "を削除します。\r\nよろしいですか？"))
        return false;
    return writeOrWarn(db_, prompter_, kTitle, "削除に失敗しました。",
                       [&] { db_.exec("DELETE FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = :WCD", p); });
}

} // namespace rimo
