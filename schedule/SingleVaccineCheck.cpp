// The single-vaccine editor's working set and its check before saving.
#include <algorithm>
#include <numeric>

#include "core/Text.h"
#include "db/Row.h"
#include "schedule/DateRules.h"
#include "schedule/SingleVaccineEditor.h"
#include "schedule/VaccineMasters.h"

namespace rimo::schedule {

using db::col;
using db::Params;

bool SingleVaccineEditor::refuse(const char* title, const std::string& text, Focus focus, int row)
{
    prompter_.message(MsgKind::Warning, title, text);
    focus_ = focus;
    focusRow_ = row;
    return false;
}

// Builds the working set: the schedule's other vaccines with their stored
// doses, then the selected vaccine; ordered by the end of the age window. For
// the check the selected vaccine's doses take the dates on the screen, for
// the automatic dates they start without dates. False after a message.
bool SingleVaccineEditor::Func_SetWorkingSet(Purpose purpose, Date start)
{
    aryRec_.clear();
    aryRecSC_.clear();
    warnings_.clear();
    idx_ = 0;
    selectedMissing_ = false;
    const TVakzin& sel = *selectedVaccine();
    const bool check = purpose == Purpose::Check;

    // The other vaccines with the pattern each was planned by, in key order
    // so that vaccines with equal windows always come in the same order.
    std::vector<int> wcds;
    if (FKNO != 0) {
        std::string sql = "SELECT DISTINCT D.\"WCD\", D.\"WPTN\", V.\"WNAME\""
                          ", P.\"WCD\" AS PWCD, P.\"STRM\", P.\"ENDM\", P.\"KAISU\", P.\"AGEKBN\", P.\"LASTM\"\n"
                          "  FROM \"RIMO\".\"D_VAKZINMSC\" D\n"
                          " LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON D.\"WCD\" = V.\"WCD\"\n"
                          " LEFT JOIN \"RIMO\".\"M_VAKZINPTN\" P ON D.\"WCD\" = P.\"WCD\" AND D.\"WPTN\" = P.\"WPTN\"\n"
                          " WHERE D.\"KNO\" = :KNO";
        if (FUPDKBN == 2) sql += " AND D.\"WCD\" != :WCD";
        sql += "\n ORDER BY D.\"WCD\", D.\"WPTN\"";
        for (const auto& r : db_.exec(sql, Params().set("KNO", FKNO).set("WCD", sel.WCD))) {
            Trec t;
            t.WCD = db::intOf(col(r, "WCD"));
            t.WPTN = db::intOf(col(r, "WPTN"));
            t.WNAME = db::textOf(col(r, "WNAME"));
            if (col(r, "PWCD").is_null()) return refuse(kAutoScTitle, t.WNAME + "の接種パターンが削除されました。");
            t.STRM = db::intOf(col(r, "STRM"));
            t.ENDM = db::intOf(col(r, "ENDM"));
            t.KAISU = db::intOf(col(r, "KAISU"));
            t.unit = ageUnitOf(db::intOf(col(r, "AGEKBN")));
            t.LASTM = db::optIntOf(col(r, "LASTM"));
            aryRec_.push_back(t);
            wcds.push_back(t.WCD);
        }
    }
    wcds.push_back(sel.WCD);
    const VaccineMasters masters(db_, wcds);

    Trec s;
    s.WCD = sel.WCD;
    s.WNAME = sel.WNAME;
    const int msu = ages_.age(masters.unitOf(sel.WCD), start, FBirth());
    if (const auto p = masters.firstOpenPattern(sel.WCD, msu)) {
        s.WPTN = p->WPTN;
        s.STRM = p->STRM;
        s.ENDM = p->ENDM;
        s.KAISU = p->KAISU;
        s.unit = p->unit;
        s.LASTM = p->LASTM;
        // The screen has seven date rows; masters keep patterns within them.
        if (s.KAISU < 1 || s.KAISU > kDoseRows)
            return refuse(kAutoScTitle,
                          s.WNAME + "の接種パターン（" + std::to_string(s.WPTN)
                              + "）の接種回数が1から7回の範囲にないため設定できません。");
    } else if (check) {
        warnings_.push_back(s.WNAME + "の接種開始日が接種可能範囲外です。");
        selectedMissing_ = true;
    } else {
        return refuse(kAutoScTitle, s.WNAME + "の接種開始日が接種可能範囲外です。");
    }
    aryRec_.push_back(s);

    for (Trec& t : aryRec_) {
        const auto kind = masters.kindInterval(t.WCD);
        if (!kind) return refuse(kAutoScTitle, t.WNAME + "のワクチン種別未登録です。");
        t.KPTN = kind->KPTN;
        t.KANKAKU = kind->KANKAKU;
        t.kind = *kind;
    }

    // By the end of the window for this child; equal windows keep their
    // order. The selected vaccine is followed through the sort by its position.
    const Date birth = FBirth();
    const auto windowEnd = [&](const Trec& t) { return ages_.lastDay(t.unit, t.ENDM, birth); };
    std::vector<size_t> order(aryRec_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return windowEnd(aryRec_[a]) < windowEnd(aryRec_[b]); });
    std::vector<Trec> sorted;
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(aryRec_[order[i]]);
        if (order[i] == aryRec_.size() - 1) idx_ = i;
    }
    aryRec_ = std::move(sorted);
    aryRecSC_.assign(aryRec_.size(), {});

    // The interval after a dose counts from its base dose when the masters
    // name one and it has a date.
    auto nextDate = [&](const TrecSC& d, const std::vector<TrecSC>& doses) {
        if (d.SDTE.isNull()) return Date();
        Date base = d.SDTE;
        if (d.BRNO >= 1 && d.BRNO < d.RNO)
            for (const TrecSC& b : doses)
                if (b.RNO == d.BRNO && !b.SDTE.isNull()) base = b.SDTE;
        return ages_.nextDoseDate(base, birth, d.KPTN, d.KANKAKU, d.KMON);
    };
    if (aryRec_.size() > 1) {
        // Every stored dose of the schedule, given or not, as the editor read
        // them when it opened: the save stores only over exactly these.
        for (size_t i = 0; i < aryRec_.size(); ++i) {
            if (i == idx_) continue;
            const Trec& t = aryRec_[i];
            for (const StoredLine& l : seen_) {
                if (l.WCD != t.WCD) continue;
                TrecSC d;
                d.SDTE = l.SDTE;
                d.JFLG = l.JFLG;
                d.RNO = l.RNO;
                if (const auto rule = masters.doseRule(t.WCD, t.WPTN, d.RNO)) {
                    d.KPTN = rule->KPTN;
                    d.KANKAKU = rule->KANKAKU;
                    d.KMON = rule->KMON;
                    d.BRNO = rule->BRNO;
                }
                aryRecSC_[i].push_back(d);
            }
            for (TrecSC& d : aryRecSC_[i]) d.JDTE = nextDate(d, aryRecSC_[i]);
        }
    }

    // The selected vaccine: one dose per dose of its pattern, the rule to the
    // next dose from the masters (none after the last).
    const Trec& t = aryRec_[idx_];
    auto& mine = aryRecSC_[idx_];
    mine.resize(size_t(std::max(t.KAISU, 0)));
    for (size_t n = 0; n < mine.size(); ++n) {
        TrecSC& d = mine[n];
        d.RNO = int(n) + 1;
        const bool last = n + 1 == mine.size();
        if (!last)
            if (const auto rule = masters.doseRule(t.WCD, t.WPTN, d.RNO)) {
                d.KPTN = rule->KPTN;
                d.KANKAKU = rule->KANKAKU;
                d.KMON = rule->KMON;
                d.BRNO = rule->BRNO;
            }
        if (check) d.SDTE = dates_[n];
    }
    if (check)
        for (size_t n = 0; n + 1 < mine.size(); ++n) mine[n].JDTE = nextDate(mine[n], mine);
    return true;
}

// The findings of the check: doses earlier than their interval allows, and
// other vaccines planned inside a dose's waiting period.
void SingleVaccineEditor::Proc_Findings()
{
    for (size_t i = 0; i < aryRec_.size(); ++i) {
        const Trec& t = aryRec_[i];
        const auto& doses = aryRecSC_[i];
        for (size_t j = doses.size(); j-- > 1;) {
            const bool early = !doses[j].SDTE.isNull() && doses[j].SDTE < doses[j - 1].JDTE;
            // A dose after the last age its pattern allows.
            const bool late = t.LASTM && !doses[j].SDTE.isNull()
                && ages_.age(t.unit, doses[j].SDTE, FBirth()) > *t.LASTM;
            if (early || late)
                warnings_.push_back(t.WNAME + std::to_string(j + 1) + "回目の接種日が接種可能期間外です。");
        }
        if (t.LASTM && !doses.empty() && !doses[0].SDTE.isNull()
            && ages_.age(t.unit, doses[0].SDTE, FBirth()) > *t.LASTM)
            warnings_.push_back(t.WNAME + "1回目の接種日が接種可能期間外です。");
        for (const TrecSC& d : doses) {
            if (d.SDTE.isNull()) continue;
            const Date S = d.SDTE;
            const Date E = addInterval(S, t.KPTN, t.KANKAKU);
            for (size_t k = 0; k < aryRec_.size(); ++k) {
                // Only the vaccines the kind's waiting period holds back.
                if (k == i || !t.kind.holdsBack(aryRec_[k].kind.WSYU)) continue;
                for (const TrecSC& o : aryRecSC_[k])
                    if (!o.SDTE.isNull() && S < o.SDTE && o.SDTE < E)
                        warnings_.push_back(t.WNAME + S.slashed() + "接種から必要期間が過ぎる前に" + aryRec_[k].WNAME
                                            + "を" + o.SDTE.slashed() + "に接種予定しています。");
            }
        }
    }
}

bool SingleVaccineEditor::Func_BefCheck(const WarningDialog& dialog)
{
    focus_ = Focus::None;
    focusRow_ = 0;
    warnings_.clear();
    const TVakzin* v = selectedVaccine();
    if (!v) return refuse(kApplicationTitle, "ワクチンが選択されていません。", Focus::VaccineList);
    if (hasControlCharacter(BIKO)) return refuse(kApplicationTitle, controlCharacterText("備考"), Focus::Note);
    // Rows may hold any date a caller set, or one moved on by "次接種可能日".
    if (!isStorableDate(date(1))) return refuse(kApplicationTitle, storableDateText("接種開始日"), Focus::DateField, 1);

    // Without a birth date no age window can be reached.
    const auto kaisu = FBirth().isNull() ? std::nullopt : patternDoses(v->WCD, date(1));
    if (!kaisu)
        return refuse(kApplicationTitle, "指定された接種開始日では使用できないワクチンです。", Focus::VaccineList);

    Date prev = date(1);
    for (int n = 2; n <= kDoseRows && n <= *kaisu; ++n) {
        if (!isStorableDate(date(n)))
            return refuse(kApplicationTitle, storableDateText(std::to_string(n) + "回目の接種日"), Focus::DateField, n);
        if (date(n) <= prev)
            return refuse(kApplicationTitle, std::to_string(n) + "回目の接種日が前回接種日以前です。", Focus::DateField,
                          n);
        prev = date(n);
    }

    if (!Func_SetWorkingSet(Purpose::Check, date(1))) return false;
    Proc_Findings();
    if (warnings_.empty()) return true;
    return dialog && dialog(warnings_);
}

} // namespace rimo::schedule
