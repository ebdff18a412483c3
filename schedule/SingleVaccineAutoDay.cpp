// "日付自動設定": the dates of the selected vaccine around the schedule's
// other vaccines, written into the editor's date rows (nothing is stored).
#include <algorithm>

#include "schedule/ClosedDays.h"
#include "schedule/DateRules.h"
#include "schedule/SingleVaccineEditor.h"
#include "schedule/WorkingArrays.h"

namespace rimo::schedule {

bool SingleVaccineEditor::Proc_AutoDay()
{
    const TVakzin* v = selectedVaccine();
    if (!v) return refuse(kAutoScTitle, "ワクチンが選択されていません。");
    const Date start = date(1);
    const Date birth = FBirth();
    // Without a birth date the month age never grows: no window is reached.
    if (birth.isNull()) return refuse(kAutoScTitle, v->WNAME + "の接種開始日が接種可能範囲外です。");
    if (!isStorableDate(start)) return refuse(kAutoScTitle, storableDateText("接種開始日"), Focus::DateField, 1);
    if (!Func_SetWorkingSet(Purpose::AutoDay, start)) return false;

    const Trec& rec = aryRec_[idx_];
    auto& mine = aryRecSC_[idx_];
    RangeClosedDays caln(db_);
    const Date limit = start.addDays(kAutoDayLimit);
    const int dmax = std::max(options.dmax, 0);

    Date dteW = start;
    if (ages_.age(rec.unit, start, birth) < rec.STRM) dteW = ages_.reached(rec.unit, rec.STRM, birth);
    for (size_t s = 0; s < mine.size(); ++s) {
        // The first dose keeps the day to itself when simultaneous
        // vaccination is off or the first visit is to be alone.
        const bool alone = !options.douji || (options.firstAlone && s == 0);
        for (;;) {
            dteW = caln.Func_GetNext(dteW, prompter_, kApplicationTitle);
            if (s == 0) {
                if (rec.ENDM < ages_.age(rec.unit, dteW, birth))
                    return refuse(kAutoScTitle,
                                  "初回の接種日が現在の月齢の接種パターンから外れます。\r\n自動設定できません。");
            } else if (mine[s - 1].KMON != 0 && ages_.monthAge(dteW, birth) < mine[s - 1].KMON) {
                dteW = std::max(dteW, ages_.reached(AgeUnit::Months, mine[s - 1].KMON, birth));
            }

            // The first dose of the working set that the candidate collides
            // with moves it to the end of that dose's waiting period, when
            // that holds the selected vaccine back; a day refused for being
            // full, or taken when the dose is to be alone, moves at least to
            // the next day.
            bool conflict = false;
            for (size_t j = 0; j < aryRec_.size() && !conflict; ++j)
                for (const TrecSC& o : aryRecSC_[j]) {
                    if (o.SDTE.isNull()) continue;
                    const Date E = addInterval(o.SDTE, aryRec_[j].KPTN, aryRec_[j].KANKAKU);
                    const bool waiting = aryRec_[j].kind.holdsBack(rec.kind.WSYU) && o.SDTE < dteW && dteW < E;
                    bool hit;
                    if (alone)
                        hit = o.SDTE == dteW || waiting;
                    else if (dteW == o.SDTE)
                        hit = options.douji && dmax != 0 && Func_GetDouji(aryRecSC_, dteW) >= dmax;
                    else
                        hit = waiting;
                    if (hit) {
                        dteW = std::max(E, dteW.addDays(1));
                        conflict = true;
                        break;
                    }
                }

            if (!conflict) {
                mine[s].SDTE = dteW;
                if (s + 1 < mine.size()) {
                    // The interval counts from its base dose (this one unless
                    // the masters name an earlier one).
                    const int b = mine[s].BRNO;
                    const Date base = b >= 1 && size_t(b) <= s ? mine[size_t(b) - 1].SDTE : dteW;
                    mine[s].JDTE = ages_.nextDoseDate(base, birth, mine[s].KPTN, mine[s].KANKAKU, mine[s].KMON);
                    // The next dose waits for its own interval and is never on this day.
                    dteW = std::max(mine[s].JDTE, dteW.addDays(1));
                }
            }
            if (dteW > limit)
                return refuse(kAutoScTitle, "接種日の確保が4000日以上できませんでした。\r\n自動設定できません。");
            if (!conflict) break;
        }
    }

    // A dose after the last age of its pattern is planned only when the user agrees.
    for (size_t s = 0; s < mine.size(); ++s)
        if (rec.LASTM && ages_.age(rec.unit, mine[s].SDTE, birth) > *rec.LASTM) {
            if (!prompter_.ask(MsgKind::Warning, kAutoScTitle,
                               v->WNAME + std::to_string(s + 1)
                                   + "回目の接種日が接種可能期間外です。このまま作成してよろしいですか？"))
                return false;
            break;
        }
    for (size_t s = 0; s < mine.size(); ++s) dates_[s] = mine[s].SDTE;
    return true;
}

std::vector<PlannedDose> SingleVaccineEditor::selectedDoses() const
{
    std::vector<PlannedDose> out;
    if (idx_ >= aryRec_.size()) return out;
    const Trec& t = aryRec_[idx_];
    for (size_t s = 0; s < aryRecSC_[idx_].size(); ++s)
        out.push_back({t.WCD, int(s) + 1, t.WPTN, aryRecSC_[idx_][s].SDTE});
    return out;
}

} // namespace rimo::schedule
