/*
 * Supports the manual schedule list: it loads a schedule's lines from D_VAKZINMSC, joined with the
 * header, vaccine and kind, into rows_, reads the patient, and guards adding, changing and
 * deleting vaccines. FKNO selects the schedule, and 0 means there is none yet. locked_ is set when
 * a schedule is loaded or added to, and cleared when a delete unbinds the list. Proc_Init runs
 * first. After the editor closes, Proc_AfterAdd or Proc_AfterUpd reloads rows_; Proc_Del confirms,
 * deletes inside a transaction and reloads.
 */
#include "schedule/ManualSchedule.h"

#include <algorithm>
#include <cctype>

#include "core/DoseKey.h"
#include "core/Product.h"
#include "db/Failure.h"
#include "db/Row.h"
#include "masters/NoraKanja.h"
#include "schedule/AutoSchedule.h"
#include "schedule/ScheduleStore.h"

namespace rimo::schedule {

using db::col;
using db::Params;

namespace {

bool startsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (prefix.size() > text.size()) return false;
    // The cast to unsigned char keeps std::tolower defined for bytes above 127. A prefix longer
    // than the text never matches.
    return std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

} // namespace

bool ManualScheduleList::Proc_Init()
{
    // The message names the step that failed: any exception before Proc_DispDBG reports Step-3,
    // and one inside it reports Step-5.
    const char* marker = "Step-3 Error";
    try {
        if (FKNO != 0) {
            const auto h = db_.exec("SELECT * FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = :KNO",
                                    Params().set("KNO", FKNO));
            // If the header row is missing, the patient is read with id 0.
            Proc_DspKanja(h.empty() ? 0 : db::intOf(col(h[0], "ID")));
            locked_ = true;
        } else {
            patient_ = {};
            locked_ = false;
        }
        marker = "Step-5 Error";
        Proc_DispDBG();
        return true;
    } catch (const std::exception&) {
        prompter_.message(MsgKind::Information, kApplicationTitle, marker);
        return false;
    }
}

const PatientPanel& ManualScheduleList::Proc_DspKanja(long long pID)
{
    // The upper bound is the int maximum, so Func_NoraKanja receives an id only when it fits in an
    // int.
    if (Fnora_ && pID > 0 && pID <= 2147483647) Func_NoraKanja(db_, Fnora_, int(pID));
    patient_ = Func_ReadPatient(db_, pID);
    return patient_;
}

void ManualScheduleList::Proc_DispDBG()
{
    rows_.clear();
    // JMK is '済' for a dose whose JFLG is 1 and empty otherwise. The rows come ordered by SDTE,
    // then WCD, then RNO.
    const auto rows = db_.exec(
        "SELECT\n  D.*\n, H.\"BIKO\"\n"
        ", V.\"WNAME\"\n, S.\"WSYURNM\"\n"
        ", CAST((CASE WHEN D.\"JFLG\" = 1 THEN '済' ELSE '' END)\n    AS character varying(1)) AS JMK\n"
        "  FROM \"RIMO\".\"D_VAKZINMSC\" D\n"
        " LEFT JOIN \"RIMO\".\"D_VAKZINHSC\" H ON D.\"KNO\" = H.\"KNO\"\n"
        " LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON D.\"WCD\" = V.\"WCD\"\n"
        " LEFT JOIN \"RIMO\".\"M_VAKZINSYU\" S ON V.\"WSYU\" = S.\"WSYU\"\n"
        " WHERE D.\"KNO\" = :KNO\n"
        " ORDER BY D.\"SDTE\", D.\"WCD\", D.\"RNO\"",
        Params().set("KNO", FKNO));
    for (const auto& r : rows) {
        ManualScRow m;
        m.KNO = db::intOf(col(r, "KNO"));
        m.WCD = db::intOf(col(r, "WCD"));
        m.RNO = db::intOf(col(r, "RNO"));
        m.SDTE = db::dateOf(col(r, "SDTE"));
        m.JFLG = db::intOf(col(r, "JFLG"));
        m.JDTE = db::dateOf(col(r, "JDTE"));
        m.WPTN = db::intOf(col(r, "WPTN"));
        m.BIKO = db::textOf(col(r, "BIKO"));
        m.SKEY = doseKey(m.WCD, m.RNO);
        m.WNAME = db::textOf(col(r, "WNAME"));
        m.WSYURNM = db::textOf(col(r, "WSYURNM"));
        m.JMK = db::textOf(col(r, "JMK"));
        rows_.push_back(std::move(m));
    }
}

int ManualScheduleList::findRow(const std::string& skey) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (startsWithNoCase(rows_[i].SKEY, skey)) return int(i);
    return -1;
}

bool ManualScheduleList::Func_BefAdd(long long pID)
{
    patient_ = Func_ReadPatient(db_, pID);
    if (!patient_.found) {
        prompter_.message(MsgKind::Warning, kApplicationTitle, "有効な患者番号を入力してから追加してください。");
        return false;
    }
    // With an existing schedule, adding needs at least one displayed vaccine (DSPFLG 0) that is
    // not yet in it. With FKNO 0, any patient who is found may add.
    if (FKNO != 0
        && db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZIN\" V\n WHERE V.\"DSPFLG\" = 0\n"
                    " AND \"WCD\" NOT IN (SELECT DISTINCT \"WCD\" FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = :KNO)",
                    Params().set("KNO", FKNO))
               .empty()) {
        prompter_.message(MsgKind::Warning, kApplicationTitle, "追加接種可能なワクチンがありません。");
        return false;
    }
    return true;
}

void ManualScheduleList::Proc_AfterAdd(int editorKNO)
{
    // The editor's KNO replaces FKNO, because an add with FKNO 0 creates the schedule.
    FKNO = editorKNO;
    Proc_DispDBG();
    locked_ = true;
}

bool ManualScheduleList::Func_ChkPtn(int pWCD, int pWPTN)
{
    const auto warn = [&](const char* text) {
        prompter_.message(MsgKind::Warning, kApplicationTitle, text);
        return false;
    };
    const auto p = db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZINPTN\" WHERE \"WCD\" = :WCD AND \"WPTN\" = :WPTN",
                            Params().set("WCD", pWCD).set("WPTN", pWPTN));
    // A change is refused unless the pattern still exists and the number of stored lines equals
    // its KAISU; for example, KAISU 3 with 2 lines is refused.
    if (p.empty()) return warn("ワクチンパターンが削除されています。修正できません");
    const int kaisu = db::intOf(col(p[0], "KAISU"));
    const auto c = db_.exec(
        "SELECT COUNT(*) AS CNT FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = :KNO AND \"WCD\" = :WCD",
        Params().set("KNO", FKNO).set("WCD", pWCD));
    // COUNT(*) always returns one row, so c[0] exists.
    const int cnt = db::intOf(col(c[0], "CNT"));
    if (cnt == 0) return warn("ワクチンスケジュールが削除されています。修正できません");
    if (cnt != kaisu) return warn("作成時と接種回数が変更になっているため修正できません");
    return true;
}

int ManualScheduleList::Proc_AfterUpd(const std::string& skey)
{
    Proc_DispDBG();
    return findRow(skey);
}

bool ManualScheduleList::Func_Delete(int pWCD)
{
    bool removed = false;
    try {
        db::Transaction tx(db_, "スケジュール修正（ワクチン削除）");
        ScheduleStore store(db_);
        // The list the user chose from must still be the schedule's lines.
        std::vector<StoredLine> shown;
        for (const ManualScRow& r : rows_) shown.push_back({r.WCD, r.RNO, r.SDTE, r.JFLG, r.JDTE, r.WPTN});
        // If the stored lines differ from what rows_ shows, ScheduleChanged is caught below before
        // commit runs, and the user sees kScheduleChangedText.
        store.lockUnchanged(FKNO, shown);
        removed = store.deleteVaccine(FKNO, pWCD);
        tx.commit();
    } catch (const ScheduleChanged&) {
        prompter_.message(MsgKind::Warning, kApplicationTitle, kScheduleChangedText);
        return false;
    } catch (const std::exception& e) {
        prompter_.message(MsgKind::Error, kAutoScTitle, db::withReason("作成に失敗しました。", e));
        return false;
    }
    // When deleteVaccine reports true, the list unbinds: FKNO becomes 0 and locked_ false, so the
    // reload in Proc_Del queries KNO 0.
    if (removed) {
        locked_ = false;
        FKNO = 0;
    }
    return true;
}

bool ManualScheduleList::Proc_Del(size_t row)
{
    // An out-of-range row returns false without asking the user.
    if (row >= rows_.size()) return false;
    const ManualScRow r = rows_[row];
    if (!prompter_.ask(MsgKind::Information, kApplicationTitle, r.WNAME + "をスケジュールから削除してよろしいですか？"))
        return false;
    if (!Func_Delete(r.WCD)) return false;
    Proc_DispDBG();
    return true;
}

} // namespace rimo::schedule
