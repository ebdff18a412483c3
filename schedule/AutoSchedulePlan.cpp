// Day-by-day planning and storage of the automatic creation.
#include <memory>

#include "db/Failure.h"
#include "db/Row.h"
#include "schedule/AutoSchedule.h"
#include "schedule/DateRules.h"
#include "schedule/ScheduleStore.h"

namespace rimo::schedule {

AutoSchedule::DayAges AutoSchedule::agesOn(Date d) const
{
    DayAges a;
    a.day = d;
    for (int u = 0; u < 3; ++u)
        if (unitUsed_[u]) a.byUnit[u] = rules_.age(AgeUnit(u), d, FBirth_);
    return a;
}

// A vaccine may get a dose on the day when its window has begun and no
// waiting period that holds it back is still running.
bool AutoSchedule::eligible(size_t v, const DayAges& today) const
{
    const Trec& r = aryRec_[v];
    return r.STRM <= today.of(r.unit) && r.blockedUntil <= today.day;
}

// Plans dose `d` of vaccine `v` on `dteW` and notes it among the day's doses.
// False when the creation must stop (its message was shown, or the user
// declined a dose past the pattern's last age).
bool AutoSchedule::placeDose(size_t v, size_t d, const DayAges& today, std::vector<size_t>& placedToday)
{
    const Date dteW = today.day;
    if (d == 0) {
        // A first dose follows the pattern of the age on its own day.
        const int m = today.of(aryRec_[v].unit);
        if (m < aryRec_[v].STRM || m > aryRec_[v].ENDM) {
            if (!Func_ResetArray(v, m)) {
                prompter_.message(MsgKind::Information, kAutoScTitle,
                                  aryRec_[v].WNAME + "は該当する月齢の接種パターンがないため作成できません。");
                return false;
            }
            if (!checkKaisu(v)) return false;
        }
    }
    Trec& rec = aryRec_[v];
    if (rec.LASTM && today.of(rec.unit) > *rec.LASTM && !rec.lateAsked) {
        if (!prompter_.ask(MsgKind::Warning, kAutoScTitle,
                           rec.WNAME + std::to_string(d + 1)
                               + "回目の接種日が接種可能期間外です。このまま作成してよろしいですか？"))
            return false;
        rec.lateAsked = true;
    }
    auto& doses = aryRecSC_[v];
    TrecSC& dose = doses[d];
    dose.SDTE = dteW;
    // The interval counts from its base dose, planned by now (the dose
    // itself unless the masters name an earlier one).
    const Date base = dose.BRNO >= 1 && size_t(dose.BRNO) <= d ? doses[size_t(dose.BRNO) - 1].SDTE : dteW;
    dose.JDTE = rules_.nextDoseDate(base, FBirth_, dose.KPTN, dose.KANKAKU, dose.KMON);
    rec.SUMI = d + 1 == doses.size();
    placedToday.push_back(v);
    return true;
}

bool AutoSchedule::Func_Plan()
{
    if (!masters_ || aryRec_.empty()) return false; // Func_BefCheck has not passed
    std::unique_ptr<ClosedDaySource> own;
    ClosedDaySource* caln = closedDays_;
    if (!caln) {
        own = std::make_unique<RangeClosedDays>(db_);
        caln = own.get();
    }
    const Date start = input_.startDate;
    const Date lastDay = start.addDays(kMaxPlanDays);
    Date dteW = start;

    for (;;) {
        int Dsu = 0;
        dteW = caln->Func_GetNext(dteW, prompter_, kApplicationTitle);
        if (dteW > lastDay) {
            // Masters that can never be satisfied would keep the loop going.
            for (const Trec& r : aryRec_)
                if (!r.SUMI) {
                    prompter_.message(MsgKind::Warning, kAutoScTitle,
                                      r.WNAME + "の接種日が接種開始日から" + std::to_string(kMaxPlanDays)
                                          + "日以内に決まらないため作成できません。");
                    break;
                }
            return false;
        }
        std::vector<size_t> placedToday;
        const DayAges today = agesOn(dteW);

        if (input_.firstAlone) {
            // A first dose on a day of its own, before anything else.
            for (size_t v = 0; v < aryRec_.size(); ++v) {
                if (!eligible(v, today) || !aryRecSC_[v][0].SDTE.isNull()) continue;
                if (!placeDose(v, 0, today, placedToday)) return false;
                break;
            }
        }
        if (placedToday.empty()) {
            for (size_t v = 0; v < aryRec_.size(); ++v) {
                if (!eligible(v, today)) continue;
                const auto& doses = aryRecSC_[v];
                size_t d = 0;
                while (d < doses.size() && !doses[d].SDTE.isNull()) ++d;
                if (d == doses.size()) continue;
                const bool due = d == 0 || (!doses[d - 1].JDTE.isNull() && doses[d - 1].JDTE <= dteW);
                if (!due) continue;
                if (!placeDose(v, d, today, placedToday)) return false;
                ++Dsu;
                if (!input_.douji || (input_.dmax > 0 && Dsu == input_.dmax)) break;
            }
        }

        bool Eflg = true;
        for (const Trec& r : aryRec_) Eflg = Eflg && r.SUMI;
        if (Eflg) return true;

        if (placedToday.empty()) {
            dteW = dteW.addDays(1);
            continue;
        }
        // Each dose of the day holds back the vaccines its kind's waiting
        // period applies to. The day itself is finished: the next day to
        // consider is the first on which a vaccine still to be planned is
        // held back by nothing, and never today again.
        for (const size_t p : placedToday) {
            const Date end = aryRec_[p].kind.endAfter(dteW);
            for (Trec& r : aryRec_)
                if (aryRec_[p].kind.holdsBack(r.kind.WSYU) && r.blockedUntil < end) r.blockedUntil = end;
        }
        Date next;
        for (const Trec& r : aryRec_)
            if (!r.SUMI && (next.isNull() || r.blockedUntil < next)) next = r.blockedUntil;
        dteW = std::max(next, dteW.addDays(1));
    }
}

bool AutoSchedule::Func_Store()
{
    int kno = 0;
    try {
        db::Transaction tx(db_, "スケジュール作成（自動）");
        const bool douji = input_.douji;
        NewHeader h;
        h.ID = input_.patientId;
        h.SCDTE = clock_.today();
        h.BIKO = input_.note;
        h.DOUJI = douji ? 1 : 0;
        h.FDOUJI = douji && input_.firstAlone ? 1 : 0;
        h.DMAX = douji ? input_.dmax : 0;
        h.STRDTE = input_.startDate;
        std::vector<StoredLine> lines;
        for (const PlannedDose& p : doses()) lines.push_back({p.WCD, p.RNO, p.SDTE, 0, Date(), p.WPTN});
        kno = ScheduleStore(db_).insertSchedule(h, lines);
        tx.commit();
    } catch (const db::DbError& e) {
        prompter_.message(MsgKind::Error, kAutoScTitle, db::withReason("作成に失敗しました。", e));
        return false;
    }
    FKNO_ = kno;
    prompter_.message(MsgKind::Information, kAutoScTitle, "作成しました。");
    return true;
}

void AutoSchedule::Proc_SetSC()
{
    if (Func_Plan()) Func_Store();
}

std::vector<PlannedDose> AutoSchedule::doses() const
{
    std::vector<PlannedDose> out;
    for (size_t v = 0; v < aryRec_.size(); ++v)
        for (size_t d = 0; d < aryRecSC_[v].size(); ++d)
            out.push_back({aryRec_[v].WCD, int(d) + 1, aryRec_[v].WPTN, aryRecSC_[v][d].SDTE});
    return out;
}

AutoScResult Func_CreateAuto(db::Database& db, Prompter& prompter, Clock& clock, const AutoScInput& input, bool dryRun,
                             ClosedDaySource* closedDays)
{
    AutoSchedule sc(db, prompter, clock, input);
    sc.setClosedDays(closedDays);
    AutoScResult result;
    if (!sc.Func_BefCheck()) {
        result.focus = sc.focus();
        return result;
    }
    result.checked = true;
    if (!sc.Func_Plan()) return result;
    if (!dryRun && !sc.Func_Store()) return result;
    result.ok = true;
    result.kno = sc.FKNO();
    result.doses = sc.doses();
    return result;
}

} // namespace rimo::schedule
