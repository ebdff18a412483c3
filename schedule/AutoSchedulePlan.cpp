// Day-by-day planning and storage of the automatic creation.
#include <memory>

#include "db/Failure.h"
#include "db/Row.h"
#include "schedule/AutoSchedule.h"
#include "schedule/DateRules.h"
#include "schedule/ScheduleStore.h"

namespace rimo::schedule {

// Plans dose `d` of vaccine `v` on `dteW` and widens the day's waiting period
// `dteSNW`. False when the creation must stop (its message was shown).
bool AutoSchedule::placeDose(size_t v, size_t d, Date dteW, Date& dteSNW)
{
    if (d == 0) {
        // A first dose follows the pattern of the month age on its own day.
        const int m = Func_GetMAge(dteW, FBirth_);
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
    TrecSC& dose = aryRecSC_[v][d];
    dose.SDTE = dteW;
    dose.JDTE = Func_GetNextSC(dteW, FBirth_, dose.KPTN, dose.KANKAKU, dose.KMON);
    rec.SUMI = d + 1 == aryRecSC_[v].size();
    const Date waitEnd = addInterval(dteW, rec.KPTN, rec.KANKAKU);
    if (waitEnd > dteSNW) dteSNW = waitEnd;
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
        const int MAge = Func_GetMAge(dteW, FBirth_);
        Date dteSNW;
        bool placed = false;

        if (input_.firstAlone) {
            // A first dose on a day of its own, before anything else.
            for (size_t v = 0; v < aryRec_.size(); ++v) {
                if (aryRec_[v].STRM > MAge || !aryRecSC_[v][0].SDTE.isNull()) continue;
                if (!placeDose(v, 0, dteW, dteSNW)) return false;
                placed = true;
                break;
            }
        }
        if (!placed) {
            for (size_t v = 0; v < aryRec_.size(); ++v) {
                if (aryRec_[v].STRM > MAge) continue;
                const auto& doses = aryRecSC_[v];
                size_t d = 0;
                while (d < doses.size() && !doses[d].SDTE.isNull()) ++d;
                if (d == doses.size()) continue;
                const bool due = d == 0 || (!doses[d - 1].JDTE.isNull() && doses[d - 1].JDTE <= dteW);
                if (!due) continue;
                if (!placeDose(v, d, dteW, dteSNW)) return false;
                placed = true;
                ++Dsu;
                if (!input_.douji || (input_.dmax > 0 && Dsu == input_.dmax)) break;
            }
        }

        if (placed) {
            // No other day gets a dose before the longest waiting period
            // begun today ends.
            dteW = dteSNW;
        } else {
            dteW = dteW.addDays(1);
        }
        bool Eflg = true;
        for (const Trec& r : aryRec_) Eflg = Eflg && r.SUMI;
        if (Eflg) return true;
    }
}

bool AutoSchedule::Func_Store()
{
    int kno = 0;
    try {
        db::Transaction tx(db_);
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
