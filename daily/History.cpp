/*
 * Reads the audit trail from RIMO.D_AUDIT and turns its entries into text for people. readHistory
 * runs one SELECT with a WHERE clause supplied by its caller, ordered by AUDNO, and copies each
 * column into a HistoryRow. historyOfSchedule limits the entries to one schedule's three tables by
 * KNO; historyOfPatient limits them to one patient's ID across every table. The HistoryRow text
 * methods parse the JSON stored in KEYS, BEFORE and AFTER and translate table and column names
 * through fixed maps, keeping a raw name when it has no entry.
 */
#include "daily/History.h"

#include <map>

#include <nlohmann/json.hpp>

#include "daily/DoseRecords.h"
#include "db/Row.h"

namespace rimo {

namespace {

// The map is a function-local static, built on the first call and shared by every later call.
const std::map<std::string, std::string>& tableNames()
{
    static const std::map<std::string, std::string> names = {
        {"D_VAKZINHSC", "スケジュール"}, {"D_VAKZINMSC", "接種予定"},
        {"D_VAKZINREC", "接種記録"},     {"M_KANJA", "患者"},
        {"M_VAKZIN", "ワクチン"},        {"M_VAKZINSYU", "ワクチン種別"},
        {"M_VAKZINPTN", "接種パターン"}, {"M_VAKZINSC", "接種間隔"},
        {"M_DYSCH", "独自予定パターン"}, {"M_DYSCM", "独自予定パターン明細"},
        {"M_CALNNO", "休日カレンダ"},    {"M_SYSTEM", "システム設定"},
        {"M_USER", "ユーザー"},          {"M_VAKZINPRD", "製品"},
        {"M_VAKZINLOT", "ロット"},
    };
    return names;
}

// A column without an entry is shown under its stored name.
std::string columnName(const std::string& column)
{
    static const std::map<std::string, std::string> names = {
        {"KNO", "管理番号"},
        {"ID", "患者ID"},
        {"WCD", "ワクチン"},
        {"RNO", "回"},
        {"SDTE", "接種日"},
        {"JFLG", "実施"},
        {"JDTE", "実施日"},
        {"WPTN", "パターン"},
        {"KFLG", "完了"},
        {"KDTE", "完了日"},
        {"BIKO", "備考"},
        {"DOUJI", "同時接種"},
        {"FDOUJI", "初回同時接種"},
        {"DMAX", "最大同時接種数"},
        {"STRDTE", "指定開始日"},
        {"SCDTE", "作成日"},
        {"RECNO", "記録番号"},
        {"PRDCD", "製品"},
        {"LOTNO", "ロット"},
        {"SITE", "部位"},
        {"DOCID", "医師"},
        {"RECUSER", "記録者"},
        {"RECDTM", "記録日時"},
        {"CANFLG", "取消"},
        {"CANUSER", "取消者"},
        {"CANDTM", "取消日時"},
        {"EXPDTE", "有効期限"},
        {"USEFLG", "使用中"},
        {"PRDNM", "製品名"},
        {"MAKER", "製造販売"},
        {"ROUTE", "接種方法"},
        {"GTIN", "GTIN"},
        {"KANA", "かな"},
        {"NAME", "氏名"},
        {"BIRTH", "生年月日"},
        {"SEX", "性別"},
        {"WNAME", "ワクチン名"},
        {"USERID", "ユーザーID"},
        {"USERNM", "ユーザー名"},
        {"DOCFLG", "医師"},
        {"DTE", "日付"},
        {"CODE", "コード"},
        {"PASSW", "パスワード"},
    };
    const auto it = names.find(column);
    return it == names.end() ? column : it->second;
}

// A stored value for people: timestamps as dates (with the time when it is
// not midnight), NULL as "なし".
std::string valueText(const nlohmann::json& v)
{
    if (v.is_null()) return "なし";
    // A non-string value is written as JSON text, for example a number as its digits and true or
    // false as such.
    if (!v.is_string()) return v.dump();
    const std::string s = v.get<std::string>();
    // "2026-12-13T00:00:00+09:00" and "2026-12-13"
    if (s.size() >= 10 && s[4] == '-' && s[7] == '-') {
        std::string text = s.substr(0, 4) + "/" + s.substr(5, 2) + "/" + s.substr(8, 2);
        if (s.size() >= 16 && s[10] == 'T' && s.compare(11, 8, "00:00:00") != 0) text += " " + s.substr(11, 5);
        return text;
    }
    return s;
}

nlohmann::json parsed(const std::string& text)
{
    // Empty text counts as an empty object. With exceptions turned off, invalid JSON comes back as
    // a discarded value, which is not an object, so the callers' is_object checks reject it.
    return text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text, nullptr, false);
}

// where is pasted into the SQL text; both callers pass fixed text and bind the value through named
// parameters.
std::vector<HistoryRow> readHistory(db::Database& db, const std::string& where, const db::Params& params)
{
    std::vector<HistoryRow> out;
    const auto rows = db.exec(
        "SELECT \"AUDNO\", \"AUDDTM\", \"USERID\", \"OPNM\", \"TBLNM\", \"DMLKBN\", \"KNO\", \"ID\","
        " \"KEYS\", \"BEFORE\", \"AFTER\", \"TXID\"\n"
        "  FROM \"RIMO\".\"D_AUDIT\"\n"
            + where + "\n ORDER BY \"AUDNO\"",
        params);
    for (const auto& row : rows) {
        HistoryRow h;
        h.AUDNO = row[0].as<long long>();
        h.AUDDTM = db::dateTimeOf(row[1]);
        h.USERID = db::textOf(row[2]);
        h.OPNM = db::textOf(row[3]);
        h.TBLNM = db::textOf(row[4]);
        h.DMLKBN = db::textOf(row[5]);
        // KNO and ID are optional, because an entry need not belong to one schedule or one
        // patient.
        h.KNO = db::optIntOf(row[6]);
        h.ID = db::optIntOf(row[7]);
        h.KEYS = db::textOf(row[8]);
        h.BEFORE = db::textOf(row[9]);
        h.AFTER = db::textOf(row[10]);
        h.TXID = row[11].as<long long>();
        out.push_back(std::move(h));
    }
    return out;
}

} // namespace

std::string HistoryRow::tableText() const
{
    const auto it = tableNames().find(TBLNM);
    return it == tableNames().end() ? TBLNM : it->second;
}

// Any other kind of change is shown as stored.
std::string HistoryRow::actionText() const
{
    if (DMLKBN == "INSERT") return "追加";
    if (DMLKBN == "UPDATE") return "変更";
    if (DMLKBN == "DELETE") return "削除";
    return DMLKBN;
}

std::string HistoryRow::keysText() const
{
    std::string text;
    const nlohmann::json keys = parsed(KEYS);
    // KEYS that does not parse into an object is shown as raw text.
    if (!keys.is_object()) return KEYS;
    for (const auto& [name, value] : keys.items())
        text += (text.empty() ? "" : "　") + columnName(name) + " " + valueText(value);
    return text;
}

std::string HistoryRow::changeText() const
{
    const nlohmann::json before = parsed(BEFORE), after = parsed(AFTER), keys = parsed(KEYS);
    // An empty BEFORE or AFTER parses as an empty object and passes this check; invalid JSON in
    // either one gives an empty text.
    if (!before.is_object() || !after.is_object()) return {};
    std::string text;
    const auto add = [&](const std::string& item) { text += (text.empty() ? "" : "、") + item; };
    if (DMLKBN == "UPDATE") {
        // Only AFTER's keys are walked; a key missing from BEFORE counts as null, so it shows as
        // "なし". Example: BEFORE {"JFLG":0} and AFTER {"JFLG":1} give "実施 0 → 1".
        for (const auto& [name, value] : after.items()) {
            const auto old = before.find(name);
            const nlohmann::json was = old == before.end() ? nlohmann::json() : *old;
            if (was != value) add(columnName(name) + " " + valueText(was) + " → " + valueText(value));
        }
        return text;
    }
    // An insert shows what it wrote, a deletion what was there; the keys
    // are shown on their own.
    const nlohmann::json& values = DMLKBN == "DELETE" ? before : after;
    // Null values are skipped, and so are the key columns whenever KEYS parsed into an object.
    for (const auto& [name, value] : values.items())
        if (!value.is_null() && (!keys.is_object() || !keys.contains(name)))
            add(columnName(name) + " " + valueText(value));
    return text;
}

std::vector<HistoryRow> historyOfSchedule(db::Database& db, int KNO)
{
    // Only the schedule, dose-plan and dose-record tables are included, even though other tables
    // may record the same KNO.
    return readHistory(db, " WHERE \"KNO\" = :KNO AND \"TBLNM\" IN ('D_VAKZINHSC', 'D_VAKZINMSC', 'D_VAKZINREC')",
                       db::Params().set("KNO", KNO));
}

std::vector<HistoryRow> historyOfPatient(db::Database& db, int ID)
{
    // Entries from every table that carry this patient ID are included.
    return readHistory(db, " WHERE \"ID\" = :ID", db::Params().set("ID", ID));
}

} // namespace rimo
