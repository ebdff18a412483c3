// The single-vaccine editor: what its screen shows and its storage.
#include "schedule/SingleVaccineEditor.h"

#include <algorithm>

#include "db/Failure.h"
#include "db/Row.h"
#include "schedule/ClosedDays.h"
#include "schedule/DateRules.h"
#include "schedule/ScheduleStore.h"

namespace rimo::schedule {

using db::col;
using db::Params;

// DOUJI switches simultaneous vaccination on for any nonzero value, but FDOUJI and DMAX are read
// only when it is exactly 1; with DOUJI 2, douji is on, firstAlone stays false and dmax stays 0
// (no limit). DMAX is clamped to 0..99, so 150 becomes 99 and -3 becomes 0.
MntScOptions Func_ReadMntScOptions(const Settings& settings)
{
    MntScOptions o;
    const int douji = settings.readInt("AUTOSC", "DOUJI", 0);
    o.douji = douji != 0;
    if (douji == 1) {
        o.firstAlone = settings.readInt("AUTOSC", "FDOUJI", 0) == 1;
        o.dmax = std::clamp(settings.readInt("AUTOSC", "DMAX", 0), 0, 99);
    }
    return o;
}

// The age rules are loaded once here; every age, window and interval this editor computes goes
// through ages_.
SingleVaccineEditor::SingleVaccineEditor(db::Database& db, Prompter& prompter, Clock& clock)
    : db_(db), prompter_(prompter), clock_(clock), ages_(AgeRules::load(db))
{
}

bool SingleVaccineEditor::Proc_Init()
{
    // The patient comes first because FBirth feeds every age and date check. The schedule is read
    // before the vaccine list so that BIKO and seen_ are ready.
    if (!Func_LoadPatient()) return false;
    Func_LoadSchedule();
    if (!Func_LoadVaccines()) return false;
    if (FUPDKBN != 2) {
        RangeClosedDays caln(db_);
        // Add mode: all seven rows get the same first open day from today, and no vaccine is
        // selected.
        dates_.fill(caln.Func_GetNext(clock_.today(), prompter_, kApplicationTitle));
        select(-1);
        return true;
    }
    // Change: the automatic dates first, then the stored dates over them.
    Proc_SelVakzin(0);
    for (const StoredLine& l : seen_)
        if (l.WCD == FWCD && l.RNO >= 1 && l.RNO <= kDoseRows && !l.SDTE.isNull()) dates_[size_t(l.RNO - 1)] = l.SDTE;
    return true;
}

bool SingleVaccineEditor::Func_LoadPatient()
{
    patient_ = Func_ReadPatient(db_, FID);
    if (patient_.found) return true;
    return refuse(kApplicationTitle, "患者情報が削除されました。");
}

void SingleVaccineEditor::Func_LoadSchedule()
{
    // With FKNO 0, seen_ stays empty and FBSTRDTE_ stays null. BIKO changes only when a header row
    // exists.
    FBSTRDTE_ = {};
    seen_.clear();
    if (FKNO == 0) return;
    const auto h = db_.exec("SELECT * FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = :KNO", Params().set("KNO", FKNO));
    if (!h.empty()) BIKO = db::textOf(col(h[0], "BIKO"));
    // What the editor computes from: a save finds exactly these lines under
    // the lock or writes nothing.
    seen_ = ScheduleStore(db_).readLines(FKNO);
    // The schedule's earliest planned date (a line without a date sorts last).
    for (const StoredLine& l : seen_)
        if (!l.SDTE.isNull() && (FBSTRDTE_.isNull() || l.SDTE < FBSTRDTE_)) FBSTRDTE_ = l.SDTE;
}

bool SingleVaccineEditor::Func_LoadVaccines()
{
    vaccines_.clear();
    selected_ = -1;
    // Only vaccines with DSPFLG 0 are listed. Change mode narrows the list to FWCD. Add mode on an
    // existing schedule drops vaccines already planned in it. The list is in WCD order.
    std::string sql = "SELECT V.\"WCD\", V.\"WNAME\", S.\"WSYURNM\", V.\"NINI\"\n"
                      "  FROM \"RIMO\".\"M_VAKZIN\" V\n"
                      " LEFT JOIN \"RIMO\".\"M_VAKZINSYU\" S ON V.\"WSYU\" = S.\"WSYU\"\n"
                      " WHERE V.\"DSPFLG\" = 0\n";
    if (FUPDKBN == 2)
        sql += "   AND V.\"WCD\" = :WCD\n";
    else if (FKNO != 0)
        sql += " AND NOT EXISTS\n (SELECT * FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = :KNO AND V.\"WCD\" = "
               "\"WCD\")\n";
    sql += " ORDER BY V.\"WCD\"";
    for (const auto& r : db_.exec(sql, Params().set("KNO", FKNO).set("WCD", FWCD)))
        vaccines_.push_back({db::intOf(col(r, "WCD")), db::textOf(col(r, "WNAME")), db::textOf(col(r, "WSYURNM")),
                             db::intOf(col(r, "NINI"))});
    if (!vaccines_.empty()) return true;
    return refuse(kApplicationTitle,
                  FUPDKBN == 2 ? "修正対象のワクチンが削除されました。" : "追加接種可能なワクチンがありません。");
}

const TVakzin* SingleVaccineEditor::selectedVaccine() const
{
    // Func_LoadVaccines resets selected_ to -1, so a selection never survives a reload of the
    // list.
    if (selected_ < 0 || size_t(selected_) >= vaccines_.size()) return nullptr;
    return &vaccines_[size_t(selected_)];
}

void SingleVaccineEditor::select(int index)
{
    selected_ = index >= 0 && size_t(index) < vaccines_.size() ? index : -1;
}

void SingleVaccineEditor::Proc_SelVakzin(int index)
{
    select(index);
    if (!selectedVaccine()) return;
    // The start date goes back to the birth date; Proc_AutoDay then moves the first dose forward
    // to the window start and an open day.
    dates_[0] = FBirth();
    Proc_AutoDay();
}

bool SingleVaccineEditor::setDate(int n, Date d)
{
    // Out-of-range rows, null dates and dates before birth leave the row unchanged.
    if (n < 1 || n > kDoseRows || d.isNull() || d < FBirth()) return false;
    dates_[size_t(n - 1)] = d;
    return true;
}

void SingleVaccineEditor::Proc_NextDay(int n)
{
    if (n < 1 || n > kDoseRows) return;
    RangeClosedDays caln(db_);
    // The search starts the day after the row's date, so a row already on an open day still moves
    // on.
    dates_[size_t(n - 1)] = caln.Func_GetNext(date(n).addDays(1), prompter_, kApplicationTitle);
}

void SingleVaccineEditor::Proc_ToDay()
{
    // setDate's refusal is ignored: if today is before the birth date, row 1 keeps its date.
    setDate(1, clock_.today());
}

std::optional<int> SingleVaccineEditor::patternDoses(int wcd, Date d)
{
    // The first pattern in WPTN order whose window holds the age wins, with both ends inclusive.
    // With patterns 2–6 and 4–12, an age of 5 gives the first pattern's dose count.
    for (const auto& r : db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZINPTN\" WHERE \"WCD\" = :WCD ORDER BY \"WPTN\"",
                                  Params().set("WCD", wcd))) {
        const VaccinePattern p = patternOf(r);
        const int age = ages_.age(p.unit, d, FBirth());
        if (p.STRM <= age && age <= p.ENDM) return p.KAISU;
    }
    return std::nullopt;
}

int SingleVaccineEditor::Func_DoseRows()
{
    const TVakzin* v = selectedVaccine();
    // The result is 0 with no selection, no birth date, or a start date that fits no pattern.
    if (!v || FBirth().isNull()) return 0;
    return patternDoses(v->WCD, date(1)).value_or(0);
}

std::array<DoseRowView, kDoseRows> SingleVaccineEditor::Proc_Disp()
{
    std::array<DoseRowView, kDoseRows> rows{};
    const int kaisu = Func_DoseRows();
    RangeClosedDays caln(db_);
    for (int n = 1; n <= kDoseRows; ++n) {
        DoseRowView& row = rows[size_t(n - 1)];
        // Row 1 always shows. With kaisu 3, rows 1–3 show and rows 4–7 are hidden, so row n shows
        // dose n.
        row.visible = n == 1 || kaisu >= n;
        if (!row.visible) continue;
        row.closed = !date(n).isNull() && caln.Func_ChkCaln(date(n));
        row.age = Proc_DispAge(date(n));
    }
    return rows;
}

std::string SingleVaccineEditor::Proc_DispAge(Date pDte) const
{
    return ages_.ageText(pDte, FBirth());
}

bool SingleVaccineEditor::Func_ChkCaln(Date pDte)
{
    // Unlike Proc_Disp, this builds a daily closed-day lookup for each call.
    return DailyClosedDays(db_).Func_ChkCaln(pDte);
}

bool SingleVaccineEditor::Func_Update()
{
    const TVakzin* v = selectedVaccine();
    // The vaccine is found by WCD in the working set that the last Func_SetWorkingSet left, not by
    // idx_.
    const auto it = std::find_if(aryRec_.begin(), aryRec_.end(), [&](const Trec& t) { return v && t.WCD == v->WCD; });
    const size_t i = it == aryRec_.end() ? 0 : size_t(it - aryRec_.begin());
    const bool douji = options.douji;
    NewHeader h;
    h.ID = FID;
    h.SCDTE = clock_.today();
    h.BIKO = BIKO;
    h.DOUJI = douji ? 1 : 0;
    h.FDOUJI = douji && options.firstAlone ? 1 : 0;
    h.DMAX = douji ? std::max(options.dmax, 0) : 0;
    int kno = FKNO;
    try {
        // The working set the check left behind must hold the selected
        // vaccine with its doses; anything else would store a wrong schedule.
        if (!v || it == aryRec_.end() || selectedMissing_ || aryRecSC_[i].empty())
            throw db::DbError("no doses of the selected vaccine to store");
        db::Transaction tx(db_, "スケジュール修正");
        ScheduleStore store(db_);
        const Trec& t = aryRec_[i];
        if (kno != 0) {
            // The lock is checked before anything is written, so if another workstation changed
            // the lines, the ScheduleChanged handler below reports it with nothing stored.
            store.lockUnchanged(kno, seen_);
            const Date start = date(1);
            // The start date is the earlier of the stored earliest date and row 1: stored day 10
            // with row 1 on day 15 keeps day 10.
            h.STRDTE = FBSTRDTE_.isNull() ? start : std::min(FBSTRDTE_, start);
            store.updateHeader(kno, h);
        } else {
            h.STRDTE = date(1);
            // The new schedule starts with no lines; the loop below adds them, and kno becomes its
            // number.
            kno = store.insertSchedule(h, {});
        }
        for (size_t n = 0; n < aryRecSC_[i].size(); ++n) {
            const StoredLine line{t.WCD, int(n) + 1, aryRecSC_[i][n].SDTE, 0, Date(), t.WPTN};
            // Add mode inserts every dose, while change mode only moves the planned dates of lines
            // that already exist.
            if (FUPDKBN != 2) store.insertLine(kno, line);
            // A dose line that is gone (beyond the doses stored) would
            // silently lose its date.
            else if (!store.setPlannedDate(kno, line.WCD, line.RNO, line.SDTE))
                throw db::DbError("schedule line not found");
        }
        // seen_ is re-read inside the transaction, so a later save from this editor locks against
        // what was just written.
        seen_ = store.readLines(kno);
        tx.commit();
    } catch (const ScheduleChanged&) {
        prompter_.message(MsgKind::Warning, kAutoScTitle, kScheduleChangedText);
        return false;
    } catch (const std::exception& e) {
        prompter_.message(MsgKind::Error, kAutoScTitle, db::withReason("作成に失敗しました。", e));
        return false;
    }
    // FKNO is set only after the commit, so a failed first save leaves it at 0.
    FKNO = kno;
    return true;
}

bool SingleVaccineEditor::Proc_Exec(const WarningDialog& dialog)
{
    // Func_BefCheck builds the working set that Func_Update stores, so the check must run first.
    if (!Func_BefCheck(dialog)) return false;
    if (!prompter_.ask(MsgKind::Information, kApplicationTitle, "作成します。よろしいですか？")) return false;
    return Func_Update();
}

} // namespace rimo::schedule
