/*
 * Reads and stores the clinic's own name, address and telephone, kept in two rows of M_SYSTEM
 * keyed by code. loadClinicSettings reads both rows in one query. saveClinicSettings trims and
 * checks the input and warns through the prompter on the first failed check. It then reloads the
 * stored values and writes inside one transaction only when they differ. Each row is written by an
 * insert-or-update, so a table that holds neither row yet takes the same path as one that holds
 * both.
 */
#include "reports/ClinicSettings.h"

#include "core/Log.h"
#include "core/Text.h"
#include "db/Failure.h"
#include "db/Row.h"

namespace rimo::reports {
namespace {

constexpr int kNameCode = 30; // STR1 name, STR2 address
constexpr int kTelCode = 31; // STR1 telephone
constexpr size_t kMaxName = 100;
constexpr size_t kMaxAddress = 255; // the column's width
constexpr size_t kMaxTel = 30;

// The operation the audit trail names for this write.
constexpr const char* kOperation = "マスタ保存（医療機関設定）";

// Whether the text holds nothing but blanks, the full-width one included.
bool blank(const std::string& text)
{
    std::string rest = text;
    for (size_t at; (at = rest.find("　")) != std::string::npos;) rest.erase(at, std::string("　").size());
    return trimmed(rest).empty();
}

// One statement inserts the row or overwrites both texts of an existing one with the same CODE. A
// first save and every later save therefore go the same way.
void upsert(db::Database& db, int code, const std::string& str1, const std::string& str2)
{
    db.exec("INSERT INTO \"RIMO\".\"M_SYSTEM\" (\"CODE\", \"STR1\", \"STR2\") VALUES (:CODE, :STR1, :STR2)"
            " ON CONFLICT (\"CODE\") DO UPDATE SET \"STR1\" = EXCLUDED.\"STR1\", \"STR2\" = EXCLUDED.\"STR2\"",
            db::Params().set("CODE", code).setTextOrNull("STR1", str1).setTextOrNull("STR2", str2));
}

} // namespace

ClinicSettings loadClinicSettings(db::Database& db)
{
    ClinicSettings out;
    const auto rows = db.exec("SELECT \"CODE\", \"STR1\", \"STR2\" FROM \"RIMO\".\"M_SYSTEM\""
                              " WHERE \"CODE\" IN (:NAMECODE, :TELCODE)",
                              db::Params().set("NAMECODE", kNameCode).set("TELCODE", kTelCode));
    // The query selects only codes 30 and 31, so any row that is not the name row is the telephone
    // row. A missing row leaves its fields empty.
    for (const auto& r : rows) {
        db::Fields f(r);
        if (db::intOf(f[0]) == kNameCode) {
            out.name = db::textOf(f[1]);
            out.address = db::textOf(f[2]);
        } else {
            out.tel = db::textOf(f[1]);
        }
    }
    return out;
}

bool saveClinicSettings(db::Database& db, Prompter& prompter, const ClinicSettings& entered)
{
    const auto refuse = [&](const std::string& text) {
        prompter.message(MsgKind::Warning, kClinicTitle, text);
        return false;
    };
    // The texts are trimmed before the checks and the comparison, so stored values carry no
    // surrounding blanks. An entry that differs from the stored one only in blanks compares equal
    // and writes nothing.
    const ClinicSettings s{trimmed(entered.name), trimmed(entered.address), trimmed(entered.tel)};
    if (blank(s.name)) return refuse("医療機関名を入力してください。");
    // The checks run in order: name required, then control characters in each of the three texts,
    // then the lengths. Only the first failure is shown.
    for (const auto& [text, label] :
         {std::pair(&s.name, "医療機関名"), std::pair(&s.address, "住所"), std::pair(&s.tel, "電話番号")})
        if (hasControlCharacter(*text)) return refuse(controlCharacterText(label));
    if (charCount(s.name) > kMaxName) return refuse("医療機関名は100文字以内で入力してください。");
    if (charCount(s.address) > kMaxAddress) return refuse("住所は255文字以内で入力してください。");
    if (charCount(s.tel) > kMaxTel) return refuse("電話番号は30文字以内で入力してください。");

    try {
        // The defaulted equality compares all three fields, so an unchanged save opens no
        // transaction and leaves no audit entry under kOperation.
        if (loadClinicSettings(db) == s) return true; // nothing changed: nothing to write
        db::Transaction tx(db, kOperation);
        upsert(db, kNameCode, s.name, s.address);
        // The telephone row uses only STR1; its STR2 is written from an empty text.
        upsert(db, kTelCode, s.tel, "");
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        log::failure(kClinicTitle, e.what());
        return refuse(db::withReason("保存に失敗しました。", e));
    }
}

} // namespace rimo::reports
