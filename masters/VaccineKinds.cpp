/*
 * Maintains the vaccine kinds in M_VAKZINSYU: listing, look-up by code, checked saving and guarded
 * deletion, with every reply going through the Prompter. One reader turns each row into a
 * VaccineKind by column name. save warns at the first failed check, asks before writing, and then
 * inserts or updates the row by its code. remove first makes sure that no vaccine in M_VAKZIN
 * still points at the kind.
 */
#include "masters/VaccineKinds.h"

#include "core/Text.h"
#include "db/Row.h"
#include "masters/MasterWrite.h"

namespace rimo {
namespace {

VaccineKind fromRow(const pqxx::row& r)
{
    VaccineKind k;
    k.WSYU = db::intOf(db::col(r, "WSYU"));
    k.WSYUNM = db::textOf(db::col(r, "WSYUNM"));
    k.WSYURNM = db::textOf(db::col(r, "WSYURNM"));
    k.KPTN = db::intOf(db::col(r, "KPTN"));
    k.KANKAKU = db::intOf(db::col(r, "KANKAKU"));
    k.WAITKBN = db::intOf(db::col(r, "WAITKBN"));
    return k;
}

} // namespace

const char* waitTargetName(int waitkbn)
{
    // Only 1 means the same kind; 0 and every other value read as all doses.
    return waitkbn == 1 ? "同じ種別のみ" : "すべての接種";
}

const char* intervalUnitName(int kptn)
{
    // The code indexes this table directly, so KPTN 2 gives "月"; a code outside 0 to 3 gives an
    // empty label instead of reading past the array.
    static const char* const names[] = {"日", "週", "月", "年"};
    return kptn >= 0 && kptn <= 3 ? names[kptn] : "";
}

std::vector<VaccineKind> VaccineKindMaster::Proc_DispDBG()
{
    std::vector<VaccineKind> out;
    for (const auto& r : db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZINSYU\" ORDER BY \"WSYU\""))
        out.push_back(fromRow(r));
    return out;
}

std::optional<VaccineKind> VaccineKindMaster::find(int WSYU)
{
    const auto r = db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZINSYU\" WHERE \"WSYU\" = :WSYU",
                            db::Params().set("WSYU", WSYU));
    if (r.empty()) return std::nullopt;
    return fromRow(r[0]);
}

bool VaccineKindMaster::save(const VaccineKind& k)
{
    // Codes must be positive; 0, the default of a new VaccineKind, counts as not entered.
    if (k.WSYU <= 0) {
        prompter_.message(MsgKind::Warning, kTitle, "コードが未入力です。");
        return false;
    }
    if (trimmedRight(k.WSYUNM).empty()) {
        prompter_.message(MsgKind::Warning, kTitle, "名称が未入力です。");
        return false;
    }
    for (const auto& [text, label] : {std::pair(&k.WSYUNM, "ワクチン種別"), std::pair(&k.WSYURNM, "種別略称")})
        if (hasControlCharacter(*text)) {
            prompter_.message(MsgKind::Warning, kTitle, controlCharacterText(label));
            return false;
        }
    // The first failing rule wins: an over-long name is reported before an over-long short name,
    // and that before the interval. An interval of 0 is accepted; only a negative interval or a
    // unit outside 0 to 3 is refused.
    const char* tooLong = charCount(k.WSYUNM) > 32 ? "ワクチン種別は32文字以内で入力してください。"
        : charCount(k.WSYURNM) > 2                 ? "種別略称は2文字以内で入力してください。"
        : k.KPTN < 0 || k.KPTN > 3 || k.KANKAKU < 0 ? "間隔を正しく入力してください。"
                                                    : nullptr;
    if (tooLong) {
        prompter_.message(MsgKind::Warning, kTitle, tooLong);
        return false;
    }
    if (!prompter_.ask(MsgKind::Information, kTitle, "更新します。\r\nよろしいですか？")) return false;
    db::Params p;
    // WAITKBN is written as 0 or 1, any value but 1 becoming 0, which matches how waitTargetName
    // reads it.
    p.set("WSYU", k.WSYU)
        .set("WSYUNM", k.WSYUNM)
        .set("WSYURNM", k.WSYURNM)
        .set("KPTN", k.KPTN)
        .set("KANKAKU", k.KANKAKU)
        .set("WAITKBN", k.WAITKBN == 1 ? 1 : 0);
    return writeOrWarn(db_, prompter_, kTitle, "登録に失敗しました。", [&] {
        // The code is looked up again inside the write to choose between insert and update.
        if (db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZINSYU\" WHERE \"WSYU\" = :WSYU", p).empty())
            db_.exec("INSERT INTO \"RIMO\".\"M_VAKZINSYU\" ( \"WSYU\", \"WSYUNM\", \"WSYURNM\", \"KPTN\", \"KANKAKU\","
                     " \"WAITKBN\") VALUES ( :WSYU, :WSYUNM, :WSYURNM, :KPTN, :KANKAKU, :WAITKBN)",
                     p);
        else
            db_.exec(
                "UPDATE \"RIMO\".\"M_VAKZINSYU\" SET \"WSYUNM\" = :WSYUNM, \"WSYURNM\" = :WSYURNM, \"KPTN\" = :KPTN,"
                " \"KANKAKU\" = :KANKAKU, \"WAITKBN\" = :WAITKBN WHERE \"WSYU\" = :WSYU",
                p);
    });
}

bool VaccineKindMaster::remove(const std::optional<VaccineKind>& current)
{
    if (!current) {
        prompter_.message(MsgKind::Warning, kTitle, "ワクチン種別が存在しません。");
        return false;
    }
    const db::Params p = db::Params().set("WSYU", current->WSYU);
    // This runs before the confirmation, so a kind still in use is refused without asking.
    if (!db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WSYU\" = :WSYU", p).empty()) {
        prompter_.message(MsgKind::Warning, kTitle,
                          "このワクチン種別はワクチンマスタで使用されています。削除できません。");
        return false;
    }
    if (!prompter_.ask(MsgKind::Information, kTitle, current->WSYUNM + "を削除します。\r\nよろしいですか？"))
        return false;
    return writeOrWarn(db_, prompter_, kTitle, "削除に失敗しました。",
                       [&] { db_.exec("DELETE FROM \"RIMO\".\"M_VAKZINSYU\" WHERE \"WSYU\" = :WSYU", p); });
}

} // namespace rimo
