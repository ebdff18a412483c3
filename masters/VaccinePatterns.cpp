/*
 * Maintains vaccine patterns: each vaccine in M_VAKZIN has numbered age windows in M_VAKZINPTN
 * with a dose count, and doses 2 to 7 each have an interval rule in M_VAKZINSC. find joins a
 * pattern with its dose rows. save runs Func_BefCheck first, which does the field checks, the
 * checks against the vaccine's other patterns and the user's confirmation. Only then does it run
 * Proc_Update, which rewrites the pattern and replaces all its dose rows in one write. The age
 * unit labels and limits defined here serve both the checks and the screens.
 */
#include "masters/VaccinePatterns.h"

#include "db/Row.h"
#include "masters/MasterWrite.h"

namespace rimo {

const char* ageUnitName(int agekbn)
{
    switch (agekbn) {
    case 1: return "日齢";
    case 2: return "年度年齢";
    default: return "月齢";
    }
}

// All three limits are twenty years in their unit: 240 months, 20 years, or 7300 = 20 × 365 days.
int maxAgeOf(int agekbn)
{
    switch (agekbn) {
    case 1: return 7300;
    case 2: return 20;
    default: return 240;
    }
}

namespace {

// The list and find both use this, so the unit and the optional last age are read the same way;
// LASTM stays empty when the column has no value.
void readUnitAndLastAge(const pqxx::row& r, VaccinePattern& p)
{
    p.AGEKBN = db::intOf(db::col(r, "AGEKBN"));
    p.LASTM = db::optIntOf(db::col(r, "LASTM"));
}

} // namespace

std::vector<PatternVaccine> PatternMaster::offeredVaccines()
{
    std::vector<PatternVaccine> out;
    // Only vaccines with DSPFLG 0 are offered. The left join keeps a vaccine whose kind row is
    // missing. Columns are read by position, in the order of the select list.
    for (const auto& r :
         db_.exec("SELECT V.\"WCD\", V.\"WNAME\", S.\"WSYURNM\", V.\"NINI\" FROM \"RIMO\".\"M_VAKZIN\" V"
                  " LEFT JOIN \"RIMO\".\"M_VAKZINSYU\" S ON V.\"WSYU\" = S.\"WSYU\""
                  " WHERE V.\"DSPFLG\" = 0 ORDER BY V.\"WCD\""))
        out.push_back({db::intOf(r[0]), db::textOf(r[1]), db::textOf(r[2]), db::intOf(r[3])});
    return out;
}

std::vector<VaccinePattern> PatternMaster::Proc_DispDBG(int WCD)
{
    std::vector<VaccinePattern> out;
    // List entries carry only the pattern row and leave rows at its defaults; the dose rules come
    // from find.
    for (const auto& r : db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZINPTN\" WHERE \"WCD\" = :WCD ORDER BY \"WPTN\"",
                                  db::Params().set("WCD", WCD))) {
        VaccinePattern p;
        p.WCD = WCD;
        p.WPTN = db::intOf(db::col(r, "WPTN"));
        p.STRM = db::intOf(db::col(r, "STRM"));
        p.ENDM = db::intOf(db::col(r, "ENDM"));
        p.KAISU = db::intOf(db::col(r, "KAISU"));
        readUnitAndLastAge(r, p);
        out.push_back(p);
    }
    return out;
}

std::optional<VaccinePattern> PatternMaster::find(int WCD, int WPTN)
{
    const db::Params key = db::Params().set("WCD", WCD).set("WPTN", WPTN);
    const auto r = db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZINPTN\" WHERE \"WCD\" = :WCD AND \"WPTN\" = :WPTN", key);
    if (r.empty()) return std::nullopt;
    VaccinePattern p;
    p.WCD = WCD;
    p.WPTN = WPTN;
    p.STRM = db::intOf(db::col(r[0], "STRM"));
    p.ENDM = db::intOf(db::col(r[0], "ENDM"));
    p.KAISU = db::intOf(db::col(r[0], "KAISU"));
    readUnitAndLastAge(r[0], p);
    for (const auto& s :
         db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZINSC\" WHERE \"WCD\" = :WCD AND \"WPTN\" = :WPTN", key)) {
        // RNO counts from 1 for dose 2, so the dose number n is RNO + 1 and RNO 1 fills rows[2].
        // Rows that give a dose outside 2 to 7 are skipped. Doses with no row keep the default
        // rule, with stored false.
        const int n = db::intOf(db::col(s, "RNO")) + 1;
        if (n < 2 || n > kMaxDoses) continue;
        p.rows[size_t(n)] = {db::intOf(db::col(s, "KANKAKU")), db::intOf(db::col(s, "KPTN")),
                             db::intOf(db::col(s, "KMON")), true, db::intOf(db::col(s, "BRNO"))};
    }
    return p;
}

bool PatternMaster::Func_BefCheck(const VaccinePattern& p, PatternFocus* focus)
{
    // Each refusal shows the warning and, when the caller passed focus, names the field to return
    // to, plus the dose number for an interval.
    const auto refuse = [&](const char* text, PatternFocus::Field field, int row = 0) {
        prompter_.message(MsgKind::Warning, kTitle, text);
        if (focus) *focus = {field, row};
        return false;
    };
    // A code that is not positive is refused without a query.
    if (p.WCD <= 0
        || db_.exec("SELECT 1 FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = :WCD", db::Params().set("WCD", p.WCD)).empty())
        return refuse("存在しないワクチンコード力です。", PatternFocus::Vaccine);
    if (p.WPTN <= 0) return refuse("パターンコード未入力です。", PatternFocus::WPTN);
    if (p.AGEKBN < 0 || p.AGEKBN > 2) return refuse("年齢の単位を選択してください。", PatternFocus::Unit);
    const std::string unit = ageUnitName(p.AGEKBN);
    const int maxAge = maxAgeOf(p.AGEKBN);
    // An ENDM of 0 counts as not entered, so a window cannot end at age 0; STRM may be 0.
    if (p.ENDM == 0) return refuse(("終了" + unit + "が未入力です。").c_str(), PatternFocus::ENDM);
    if (p.STRM < 0 || p.STRM > maxAge || p.ENDM < 0 || p.ENDM > maxAge)
        return refuse((unit + "は0から" + std::to_string(maxAge) + "までで入力してください。").c_str(),
                      PatternFocus::STRM);
    // The last age is optional; when given it must lie between the end age and the unit's limit.
    // In months with ENDM 90, any value from 90 to 240 passes.
    if (p.LASTM && (*p.LASTM < p.ENDM || *p.LASTM > maxAge))
        return refuse(
            ("最終接種" + unit + "は終了" + unit + "から" + std::to_string(maxAge) + "までで入力してください。")
                .c_str(),
            PatternFocus::LastAge);
    if (p.KAISU < 1 || p.KAISU > kMaxDoses)
        return refuse("接種回数は1から7回までで入力してください。", PatternFocus::None);
    // A vaccine's windows are compared, and planned, in one unit.
    const db::Params others =
        db::Params().set("WCD", p.WCD).set("WPTN", p.WPTN).set("STRM", p.STRM).set("ENDM", p.ENDM).set("U", p.AGEKBN);
    // This refuses when any other pattern of the vaccine uses another unit. The pattern being
    // saved is left out by its own code, so its unit can change only while it is the vaccine's
    // only pattern.
    if (!db_.exec("SELECT 1 FROM \"RIMO\".\"M_VAKZINPTN\" WHERE \"WCD\" = :WCD AND \"WPTN\" <> :WPTN"
                  " AND \"AGEKBN\" <> :U LIMIT 1",
                  others)
             .empty())
        return refuse("同じワクチンのパターンは同じ年齢の単位で登録してください。", PatternFocus::Unit);
    // Windows are closed ranges: another pattern overlaps when it starts at or before this end and
    // ends at or after this start. With an existing 12 to 24, a new 24 to 36 is refused because
    // both hold 24, while 25 to 36 passes.
    if (!db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZINPTN\" WHERE \"WCD\" = :WCD AND \"WPTN\" <> :WPTN"
                  " AND \"STRM\" <= :ENDM AND \"ENDM\" >= :STRM",
                  others)
             .empty())
        return refuse("開始月齢～終了月齢で期間が重複するパターン登録されています。", PatternFocus::STRM);
    // Only doses up to KAISU are checked; rules beyond that count are neither checked here nor
    // written by Proc_Update.
    for (int n = 2; n <= p.KAISU; ++n) {
        if (p.rows[size_t(n)].KANKAKU == 0) return refuse("間隔が０になっています。", PatternFocus::Interval, n);
        // The interval to dose n counts from an earlier dose.
        const int b = p.rows[size_t(n)].BRNO;
        // The base must be 0 or an earlier dose number, so dose 4 accepts 0 to 3.
        if (b < 0 || b >= n)
            return refuse("間隔の起点は前回までの接種回で入力してください。", PatternFocus::Interval, n);
    }
    // Declining the confirmation also returns false, so save writes nothing; focus is left as it
    // was.
    return prompter_.ask(MsgKind::Information, kTitle, "更新しますよろしいですか？");
}

bool PatternMaster::Proc_Update(const VaccinePattern& p)
{
    db::Params key;
    key.set("WCD", p.WCD).set("WPTN", p.WPTN).set("STRM", p.STRM).set("ENDM", p.ENDM).set("KAISU", p.KAISU);
    key.set("AGEKBN", p.AGEKBN);
    // An absent last age is written as NULL.
    if (p.LASTM)
        key.set("LASTM", *p.LASTM);
    else
        key.setNull("LASTM");
    const bool written = writeOrWarn(db_, prompter_, kTitle, "登録に失敗しました。", [&] {
        if (db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZINPTN\" WHERE \"WCD\" = :WCD AND \"WPTN\" = :WPTN", key).empty()) {
            db_.exec("INSERT INTO \"RIMO\".\"M_VAKZINPTN\" "
                     "(\"WCD\",\"WPTN\",\"STRM\",\"ENDM\",\"KAISU\",\"AGEKBN\",\"LASTM\")"
                     " VALUES (:WCD ,:WPTN ,:STRM ,:ENDM ,:KAISU ,:AGEKBN ,CAST(:LASTM AS integer))",
                     key);
        } else {
            db_.exec("UPDATE \"RIMO\".\"M_VAKZINPTN\" SET \"STRM\" = :STRM, \"ENDM\" = :ENDM, \"KAISU\" = :KAISU,"
                     " \"AGEKBN\" = :AGEKBN, \"LASTM\" = CAST(:LASTM AS integer)"
                     " WHERE \"WCD\" = :WCD AND \"WPTN\" = :WPTN",
                     key);
        }
        // A new pattern may reuse the code of a deleted one: its old rows go too.
        db_.exec("DELETE FROM \"RIMO\".\"M_VAKZINSC\" WHERE \"WCD\" = :WCD AND \"WPTN\" =:WPTN", key);
        // The dose rows are rebuilt from scratch after the delete above, so lowering KAISU drops
        // the rows of the removed doses; RNO is n - 1, the same numbering find reads.
        for (int n = 2; n <= p.KAISU; ++n) {
            const DoseRule& row = p.rows[size_t(n)];
            db::Params q;
            q.set("WCD", p.WCD).set("WPTN", p.WPTN).set("RNO", n - 1).set("KPTN", row.KPTN).set("KANKAKU", row.KANKAKU);
            q.set("KMON", row.KMON);
            // The base is stored only when it is not simply the dose before.
            if (row.BRNO >= 1 && row.BRNO < n - 1)
                q.set("BRNO", row.BRNO);
            else
                q.setNull("BRNO");
            // For dose 4, a base of 1 or 2 is stored, while 0 and 3, which both mean the dose
            // before, become NULL.
            db_.exec(
                "INSERT INTO \"RIMO\".\"M_VAKZINSC\" (\"WCD\",\"WPTN\",\"RNO\",\"KPTN\",\"KANKAKU\",\"KMON\",\"BRNO\")"
                " VALUES (:WCD ,:WPTN ,:RNO ,:KPTN ,:KANKAKU ,:KMON ,CAST(:BRNO AS integer))",
                q);
        }
    });
    if (!written) return false;
    // The success message is shown only after the write has succeeded.
    prompter_.message(MsgKind::Information, kTitle, "登録しました。");
    return true;
}

bool PatternMaster::remove(int WCD, int WPTN)
{
    // The confirmation comes before the usage check, so a pattern in use is refused only after the
    // user has agreed.
    if (!prompter_.ask(MsgKind::Information, kTitle, "削除してよろしいですか？")) return false;
    const db::Params key = db::Params().set("WCD", WCD).set("WPTN", WPTN);
    // Any schedule line in D_VAKZINMSC built from this pattern blocks the deletion.
    if (!db_.exec("SELECT * FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"WCD\" = :WCD AND \"WPTN\" = :WPTN LIMIT 1", key)
             .empty()) {
        prompter_.message(MsgKind::Warning, kTitle,
                          "既に本パターンを使用して接種予定が作成されているため削除できません。");
        return false;
    }
    return writeOrWarn(db_, prompter_, kTitle, "削除に失敗しました。", [&] {
        // The pattern and its dose rows are removed within the same write.
        db_.exec("DELETE FROM \"RIMO\".\"M_VAKZINPTN\" WHERE \"WCD\" = :WCD AND \"WPTN\" = :WPTN", key);
        db_.exec("DELETE FROM \"RIMO\".\"M_VAKZINSC\" WHERE \"WCD\" = :WCD AND \"WPTN\" =:WPTN", key);
    });
}

} // namespace rimo
