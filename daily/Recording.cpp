/*
 * Checks and writes the recording of doses. Func_CheckDose validates a dose picked by numbers and
 * returns its line to pass back as `seen`. Func_Defaults prefills an entry, and Func_CheckEntry
 * trims and validates it. Proc_Record and Proc_Jissi then call write, which in one transaction
 * locks the schedule, flips the line's given flag, appends or cancels the administration record
 * and refreshes the header's completion. Failures inside write are caught and shown through the
 * Prompter, and false is returned.
 */
#include "daily/Recording.h"

#include <algorithm>

#include "core/Text.h"
#include "db/Failure.h"
#include "db/Row.h"
#include "masters/Gs1.h"

namespace rimo {

namespace {

constexpr const char* kJissiTitle = Recording::kTitle;
constexpr size_t kNoteLength = 128;
// The product ROUTE value taken as oral when Func_Defaults picks a site. The defaults query's
// bool_and repeats the same number literally.
constexpr int kOralRoute = 3;

} // namespace

// Built once on first call. Func_CheckEntry accepts only an exact match after trimming, and its
// refusal text repeats this list, so the two must change together.
const std::vector<std::string>& injectionSites()
{
    static const std::vector<std::string> sites = {"右上腕",   "左上腕",   "右大腿", "左大腿",
                                                   "右三角筋", "左三角筋", "経口",   "その他"};
    return sites;
}

std::optional<schedule::StoredLine> Recording::Func_CheckDose(int KNO, int WCD, int RNO, int KBN)
{
    // Shows the warning and yields nullopt, which converts to the optional line this method
    // returns.
    const auto refuse = [&](const std::string& text) {
        prompter_.message(MsgKind::Warning, kJissiTitle, text);
        return std::nullopt;
    };
    schedule::ScheduleStore store(db_);
    if (!store.exists(KNO)) return refuse("存在しない管理番号です。");
    const auto vaccine = db_.exec("SELECT \"WNAME\" FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = :WCD",
                                  db::Params().set("WCD", WCD));
    const std::string code = "ワクチンコード" + std::to_string(WCD);
    if (vaccine.empty()) return refuse(code + "は登録されていません。");
    const std::string name = db::textOf(vaccine[0][0]) + "（" + code + "）";
    const std::string dose = name + "の" + std::to_string(RNO) + "回目";

    // Only lines of WCD are examined. `planned` records that the vaccine appears at all, so the
    // final message says whether the whole vaccine or just this dose number is missing. Example:
    // lines for doses 1 and 2 of WCD 10 and a request for dose 3 give the dose-3 message.
    const auto lines = store.readLines(KNO);
    bool planned = false;
    for (const schedule::StoredLine& l : lines) {
        if (l.WCD != WCD) continue;
        planned = true;
        if (l.RNO != RNO) continue;
        // The first line matching WCD and RNO decides. KBN 1 on a given line and KBN 0 on an open
        // line would change nothing, so both are refused.
        if (KBN == 1 && l.JFLG == 1) return refuse(dose + "は既に実施済みです。");
        if (KBN == 0 && l.JFLG != 1) return refuse(dose + "は実施されていません。");
        return l;
    }
    if (!planned) return refuse("このスケジュールに" + name + "の接種予定はありません。");
    return refuse("このスケジュールに" + dose + "の接種予定はありません。");
}

TrecJissi Recording::Func_Defaults(int WCD, Date day)
{
    // One round trip: the vaccine's last record of the day, its only usable
    // lot, whether all its products are oral, the day's last doctor and the
    // doctors of the user master.
    const auto rows = db_.exec(
        "SELECT LR.\"PRDCD\", LR.\"LOTNO\", LR.\"SITE\", LR.\"PRDNM\", LR.\"ROUTE\",\n"
        "       OL.\"PRDCD\" AS \"OPRDCD\", OL.\"LOTNO\" AS \"OLOTNO\", OL.\"PRDNM\" AS \"OPRDNM\",\n"
        "       OL.\"ROUTE\" AS \"OROUTE\", OL.\"N\",\n"
        "       (SELECT bool_and(P.\"ROUTE\" = 3) FROM \"RIMO\".\"M_VAKZINPRD\" P WHERE P.\"WCD\" = :WCD) AS "
        "\"ORAL\",\n"
        "       LD.\"DOCID\", DR.\"N\" AS \"NDOC\", DR.\"ONLY\", DR.\"ME\"\n"
        "  FROM (SELECT 1) ONE\n"
        "  LEFT JOIN (SELECT R.\"PRDCD\", R.\"LOTNO\", R.\"SITE\", P.\"PRDNM\", P.\"ROUTE\"\n"
        "               FROM \"RIMO\".\"D_VAKZINREC\" R\n"
        "               LEFT JOIN \"RIMO\".\"M_VAKZINPRD\" P ON P.\"PRDCD\" = R.\"PRDCD\"\n"
        "              WHERE R.\"JDTE\" = CAST(:DAY AS date) AND R.\"WCD\" = :WCD AND R.\"CANFLG\" = 0\n"
        "              ORDER BY R.\"RECNO\" DESC LIMIT 1) LR ON true\n"
        "  LEFT JOIN (SELECT L.\"PRDCD\", L.\"LOTNO\", P.\"PRDNM\", P.\"ROUTE\", count(*) OVER () AS \"N\"\n"
        "               FROM \"RIMO\".\"M_VAKZINLOT\" L\n"
        "               JOIN \"RIMO\".\"M_VAKZINPRD\" P ON P.\"PRDCD\" = L.\"PRDCD\"\n"
        "              WHERE P.\"WCD\" = :WCD AND L.\"USEFLG\" = 1 AND L.\"EXPDTE\" >= CAST(:DAY AS date)\n"
        "              LIMIT 1) OL ON true\n"
        "  LEFT JOIN (SELECT R.\"DOCID\" FROM \"RIMO\".\"D_VAKZINREC\" R\n"
        "               JOIN \"RIMO\".\"M_USER\" U ON U.\"USERID\" = R.\"DOCID\" AND U.\"DOCFLG\" = 1\n"
        "              WHERE R.\"JDTE\" = CAST(:DAY AS date) AND R.\"CANFLG\" = 0\n"
        "              ORDER BY R.\"RECNO\" DESC LIMIT 1) LD ON true\n"
        "  LEFT JOIN (SELECT count(*) AS \"N\", min(\"USERID\") AS \"ONLY\", bool_or(\"USERID\" = :ME) AS \"ME\"\n"
        "               FROM \"RIMO\".\"M_USER\" WHERE \"DOCFLG\" = 1) DR ON true",
        db::Params().set("WCD", WCD).set("DAY", day).set("ME", recorder()));
    // The query selects from a constant one-row table with every part LEFT JOINed ON true, so it
    // returns exactly one row even when every subquery is empty. rows[0] relies on that.
    const pqxx::row r = rows[0];
    TrecJissi entry;
    entry.JDTE = day;
    int route = 0;
    // A lot recorded today for the vaccine comes first. Otherwise the usable lot is taken only
    // when N is 1: the window count is computed before LIMIT 1, so with two usable lots N is 2 and
    // no lot is prefilled.
    if (!db::textOf(db::col(r, "LOTNO")).empty()) {
        entry.PRDCD = db::intOf(db::col(r, "PRDCD"));
        entry.LOTNO = db::textOf(db::col(r, "LOTNO"));
        entry.PRDNM = db::textOf(db::col(r, "PRDNM"));
        route = db::intOf(db::col(r, "ROUTE"));
    } else if (db::intOf(db::col(r, "N")) == 1) {
        entry.PRDCD = db::intOf(db::col(r, "OPRDCD"));
        entry.LOTNO = db::textOf(db::col(r, "OLOTNO"));
        entry.PRDNM = db::textOf(db::col(r, "OPRDNM"));
        route = db::intOf(db::col(r, "OROUTE"));
    }
    // SITE comes only from today's last record. route stays 0 when no lot was chosen, and then the
    // vaccine counts as oral only if bool_and found every product oral, which PostgreSQL returns
    // as the text "t".
    entry.SITE = db::textOf(db::col(r, "SITE"));
    const bool oral = route == kOralRoute || (route == 0 && db::textOf(db::col(r, "ORAL")) == "t");
    if (entry.SITE.empty() && oral) entry.SITE = "経口";

    // The doctor is the recorder when marked as doctor. Otherwise it is the doctor of the day's
    // last uncancelled record of any vaccine, or the sole doctor when exactly one exists. Failing
    // all three, DOCID stays empty.
    if (db::textOf(db::col(r, "ME")) == "t")
        entry.DOCID = recorder();
    else if (!db::textOf(db::col(r, "DOCID")).empty())
        entry.DOCID = db::textOf(db::col(r, "DOCID"));
    else if (db::intOf(db::col(r, "NDOC")) == 1)
        entry.DOCID = db::textOf(db::col(r, "ONLY"));
    return entry;
}

std::optional<JissiRefusal> Recording::Func_CheckEntry(int KNO, int WCD, TrecJissi& entry)
{
    // Checks run in field order and stop at the first refusal. The entry is also normalised in
    // place (lot, product, site, doctor, note), so the caller writes the cleaned values.
    const auto refuse = [](std::string text, JissiField field) {
        return std::optional<JissiRefusal>(JissiRefusal{std::move(text), field});
    };
    if (entry.JDTE.isNull()) return refuse("実施日を入力してください。", JissiField::Date);
    if (entry.JDTE > clock_.today()) return refuse("実施日に本日より後の日付は指定できません。", JissiField::Date);
    const auto patient = db_.exec("SELECT K.\"BIRTH\" FROM \"RIMO\".\"D_VAKZINHSC\" H\n"
                                  "  LEFT JOIN \"RIMO\".\"M_KANJA\" K ON K.\"ID\" = H.\"ID\"\n"
                                  " WHERE H.\"KNO\" = :KNO",
                                  db::Params().set("KNO", KNO));
    if (patient.empty()) return refuse("存在しない管理番号です。", JissiField::Date);
    const Date birth = db::dateOf(patient[0][0]);
    // A null birth date, as from a header whose patient row is gone, skips this check.
    if (birth && entry.JDTE < birth)
        return refuse("実施日が生年月日（" + birth.slashed() + "）より前です。", JissiField::Date);

    // Typed with the input method on, a lot number comes in full width.
    entry.LOTNO = trimmed(halfWidthAscii(entry.LOTNO));
    // Without a lot number, any product left from the defaults is cleared, so no product is stored
    // without its lot.
    if (entry.LOTNO.empty()) {
        entry.PRDCD = 0;
        entry.PRDNM.clear();
    } else {
        if (hasControlCharacter(entry.LOTNO)) return refuse(controlCharacterText("ロット"), JissiField::Lot);
        // A lot named by its number alone is looked for among the vaccine's
        // products first.
        const auto lots = db_.exec("SELECT L.\"PRDCD\", L.\"EXPDTE\", P.\"PRDNM\", P.\"WCD\", V.\"WNAME\"\n"
                                   "  FROM \"RIMO\".\"M_VAKZINLOT\" L\n"
                                   "  JOIN \"RIMO\".\"M_VAKZINPRD\" P ON P.\"PRDCD\" = L.\"PRDCD\"\n"
                                   "  LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON V.\"WCD\" = :WCD\n"
                                   " WHERE L.\"LOTNO\" = :LOTNO AND (:PRDCD = 0 OR L.\"PRDCD\" = :PRDCD)\n"
                                   " ORDER BY (P.\"WCD\" = :WCD) DESC, L.\"EXPDTE\" DESC LIMIT 1",
                                   db::Params().set("LOTNO", entry.LOTNO).set("PRDCD", entry.PRDCD).set("WCD", WCD));
        // With PRDCD 0 the number is matched under any product; otherwise only under that product.
        // The ORDER BY ranks this vaccine's products first and then the latest expiry. WNAME is
        // joined on the requested WCD, so the message below names the vaccine being recorded.
        const std::string lot = "ロット「" + escapeControlCharacters(entry.LOTNO) + "」";
        if (lots.empty()) return refuse(lot + "は登録されていません。", JissiField::Lot);
        const pqxx::row l = lots[0];
        entry.PRDCD = db::intOf(db::col(l, "PRDCD"));
        entry.PRDNM = db::textOf(db::col(l, "PRDNM"));
        // Given that ranking, the top row belongs to another vaccine only when no lot of this
        // vaccine carries the number.
        if (db::intOf(db::col(l, "WCD")) != WCD)
            return refuse(lot + "（" + entry.PRDNM + "）は" + db::textOf(db::col(l, "WNAME"))
                              + "のロットではありません。",
                          JissiField::Lot);
        const Date expiry = db::dateOf(db::col(l, "EXPDTE"));
        // A lot that expires on the date given is accepted; only an expiry strictly before that
        // date is refused.
        if (expiry < entry.JDTE)
            return refuse(lot + "は実施日に有効期限（" + expiry.slashed() + "）を過ぎています。", JissiField::Lot);
    }

    entry.SITE = trimmed(entry.SITE);
    const auto& sites = injectionSites();
    if (!entry.SITE.empty() && std::find(sites.begin(), sites.end(), entry.SITE) == sites.end())
        return refuse(
            "部位は一覧（右上腕、左上腕、右大腿、左大腿、右三角筋、左三角筋、経口、その他）から選んでください。",
            JissiField::Site);

    // An empty doctor passes. A non-empty one must be a user with DOCFLG 1.
    entry.DOCID = trimmed(entry.DOCID);
    if (!entry.DOCID.empty()
        && db_.exec("SELECT 1 FROM \"RIMO\".\"M_USER\" WHERE \"USERID\" = :USERID AND \"DOCFLG\" = 1",
                    db::Params().set("USERID", entry.DOCID))
               .empty())
        return refuse("「" + escapeControlCharacters(entry.DOCID) + "」は医師として登録されていません。",
                      JissiField::Doctor);

    // Only trailing blanks are cut from the note. The length counts characters through charCount,
    // so 128 full-width characters pass.
    entry.BIKO = trimmedRight(entry.BIKO);
    if (hasControlCharacter(entry.BIKO)) return refuse(controlCharacterText("備考"), JissiField::Note);
    if (charCount(entry.BIKO) > kNoteLength)
        return refuse("備考は" + std::to_string(kNoteLength) + "文字以内で入力してください。", JissiField::Note);
    return std::nullopt;
}

bool Recording::askAboutEarlierOpenDose(int KNO, int WCD, int RNO)
{
    // Open lines of the same vaccine with a lower dose number, nearest first. Example: recording
    // dose 3 while doses 1 and 2 are open asks about dose 2's planned date. With none open, no
    // question is asked.
    const auto earlier = db_.exec("SELECT \"SDTE\" FROM \"RIMO\".\"D_VAKZINMSC\"\n"
                                  " WHERE \"KNO\" = :KNO AND \"WCD\" = :WCD AND \"RNO\" < :RNO AND \"JFLG\" = 0\n"
                                  " ORDER BY \"RNO\" DESC",
                                  db::Params().set("KNO", KNO).set("WCD", WCD).set("RNO", RNO));
    if (earlier.empty()) return true;
    const std::string text = db::dateOf(earlier[0][0]).slashed() + "未接種ですが今回実施してよろしいですか？";
    return prompter_.ask(MsgKind::Information, kJissiTitle, text);
}

bool Recording::Proc_Jissi(int KNO, int WCD, int RNO, int KBN, const std::optional<schedule::StoredLine>& seen)
{
    // KBN 1 records with today's defaults, which still pass Func_CheckEntry inside Proc_Record.
    // Any other KBN cancels through write with no entry.
    if (KBN == 1) return Proc_Record(KNO, WCD, RNO, Func_Defaults(WCD, clock_.today()), seen);
    return write(KNO, WCD, RNO, nullptr, seen);
}

bool Recording::Proc_Record(int KNO, int WCD, int RNO, TrecJissi entry, const std::optional<schedule::StoredLine>& seen,
                            std::optional<JissiRefusal>* refused)
{
    // The checks and the earlier-dose question run before write opens its transaction. Declining
    // the question returns false without a message.
    try {
        if (const auto refusal = Func_CheckEntry(KNO, WCD, entry)) {
            prompter_.message(MsgKind::Warning, kJissiTitle, refusal->text);
            if (refused) *refused = refusal;
            return false;
        }
        if (!askAboutEarlierOpenDose(KNO, WCD, RNO)) return false;
    } catch (const std::exception& e) {
        prompter_.message(MsgKind::Error, "接種スケジュール作成", db::withReason("実施処理に失敗しました。", e));
        return false;
    }
    // A non-null entry pointer is what makes write record rather than cancel.
    return write(KNO, WCD, RNO, &entry, seen);
}

std::string Recording::recorder() const
{
    // Falls back to db::kSystemUser when no audit user is set. Func_Defaults also compares this
    // value with the doctor list.
    return db_.auditUser().empty() ? std::string(db::kSystemUser) : db_.auditUser();
}

bool Recording::write(int KNO, int WCD, int RNO, const TrecJissi* entry,
                      const std::optional<schedule::StoredLine>& seen)
{
    try {
        db::Transaction tx(db_, entry ? "実施" : "実施取消");
        // Writers of one schedule take its header row first, so a recording
        // and a postponement of the same schedule on two workstations run one
        // after the other and the completion flag always matches the lines.
        schedule::ScheduleStore store(db_);
        // With `seen`, the line itself is locked against the caller's copy, and a changed line
        // ends in the ScheduleChanged handler below. Without it, only the header is locked.
        if (seen)
            store.lockLineUnchanged(KNO, *seen);
        else
            store.lockHeader(KNO);
        // The line was deleted on another workstation: nothing to record.
        if (!store.setGiven(KNO, WCD, RNO, entry ? 1 : 0, entry ? entry->JDTE : Date()))
            throw db::DbError("schedule line not found");
        // The cancel update uses only KNO, WCD, RNO and USER; the other parameters serve the
        // insert.
        db::Params p;
        p.set("KNO", KNO).set("WCD", WCD).set("RNO", RNO).set("USER", recorder());
        if (entry) {
            p.set("JDTE", entry->JDTE).set("SITE", entry->SITE).set("DOCID", entry->DOCID).set("BIKO", entry->BIKO);
            p.set("LOTNO", entry->LOTNO).set("PRDCD", entry->PRDCD);
            // The patient ID is copied from the header through INSERT ... SELECT. NULLIF turns
            // product 0 and empty texts into NULL.
            db_.exec("INSERT INTO \"RIMO\".\"D_VAKZINREC\"\n"
                     " (\"KNO\", \"ID\", \"WCD\", \"RNO\", \"JDTE\", \"PRDCD\", \"LOTNO\", \"SITE\", \"DOCID\","
                     " \"BIKO\", \"RECUSER\")\n"
                     " SELECT :KNO, H.\"ID\", :WCD, :RNO, CAST(:JDTE AS date), NULLIF(:PRDCD, 0),"
                     " NULLIF(:LOTNO, ''), NULLIF(:SITE, ''), NULLIF(:DOCID, ''), NULLIF(:BIKO, ''), :USER\n"
                     "   FROM \"RIMO\".\"D_VAKZINHSC\" H WHERE H.\"KNO\" = :KNO",
                     p);
        } else {
            // The dose's current record is kept, marked cancelled.
            db_.exec("UPDATE \"RIMO\".\"D_VAKZINREC\" SET \"CANFLG\" = 1, \"CANUSER\" = :USER, \"CANDTM\" = now()\n"
                     " WHERE \"RECNO\" = (SELECT max(\"RECNO\") FROM \"RIMO\".\"D_VAKZINREC\"\n"
                     "                     WHERE \"KNO\" = :KNO AND \"WCD\" = :WCD AND \"RNO\" = :RNO"
                     " AND \"CANFLG\" = 0)",
                     p);
        }
        // Completion is refreshed after the line change and inside the same transaction, so the
        // header follows the new flags.
        store.refreshCompletion(KNO, clock_.now());
        tx.commit();
        return true;
    } catch (const schedule::ScheduleChanged&) {
        // A line changed elsewhere gets its own warning, caught before the general failure
        // handler.
        prompter_.message(MsgKind::Warning, kJissiTitle, schedule::kScheduleChangedText);
        return false;
    } catch (const std::exception& e) {
        // The scoped transaction has rolled back what it began.
        prompter_.message(MsgKind::Error, "接種スケジュール作成", db::withReason("実施処理に失敗しました。", e));
        return false;
    }
}

} // namespace rimo
