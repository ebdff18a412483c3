// Checks and preparation of the automatic creation, and the pattern switch.
#include <algorithm>

#include "core/Text.h"
#include "db/Row.h"
#include "schedule/AutoSchedule.h"
#include "schedule/DateRules.h"

namespace rimo::schedule {

using db::col;
using db::Params;

AutoSchedule::AutoSchedule(db::Database& db, Prompter& prompter, Clock& clock, AutoScInput input)
    : db_(db), prompter_(prompter), clock_(clock), input_(std::move(input))
{
}

// Shows the warning, records where the focus should go, and returns false so that a check can be
// written as `return refuse(...)`.
bool AutoSchedule::refuse(const std::string& text, Focus focus)
{
    prompter_.message(MsgKind::Warning, kAutoScTitle, text);
    focus_ = focus;
    return false;
}

// A pattern without doses could never be completed.
bool AutoSchedule::checkKaisu(size_t idx)
{
    const Trec& r = aryRec_[idx];
    if (r.KAISU >= 1) return true;
    return refuse(r.WNAME + "の接種パターン（" + std::to_string(r.WPTN) + "）の回数が1未満のため作成できません。");
}

// The interval, unit and minimum month age after each dose; the last dose
// has none. False when a dose row is missing.
bool AutoSchedule::loadDoseRules(size_t idx, bool resetDates)
{
    const Trec& r = aryRec_[idx];
    auto& doses = aryRecSC_[idx];
    // The max keeps a negative KAISU from wrapping into a huge size_t; checkKaisu refuses such a
    // pattern separately.
    doses.resize(size_t(std::max(r.KAISU, 0)));
    for (size_t d = 0; d < doses.size(); ++d) {
        TrecSC& sc = doses[d];
        sc.SDTE = {};
        // A pattern switch passes false: planned dates are cleared but the earliest-next dates
        // already worked out are kept.
        if (resetDates) sc.JDTE = {};
        if (d + 1 == doses.size()) {
            sc.KPTN = sc.KANKAKU = sc.KMON = 0;
            continue;
        }
        // Dose rules are numbered from 1, so the rule after dose index d is row d + 1.
        const auto rule = masters_->doseRule(r.WCD, r.WPTN, int(d) + 1);
        if (!rule) return false;
        sc.KPTN = rule->KPTN;
        sc.KANKAKU = rule->KANKAKU;
        sc.KMON = rule->KMON;
        sc.BRNO = rule->BRNO;
    }
    return true;
}

void AutoSchedule::setPattern(Trec& r, const VaccinePattern& p)
{
    r.WPTN = p.WPTN;
    r.STRM = p.STRM;
    r.ENDM = p.ENDM;
    r.KAISU = p.KAISU;
    r.unit = p.unit;
    r.LASTM = p.LASTM;
    // agesOn works out an age only for the units marked here.
    unitUsed_[int(p.unit)] = true;
}

bool AutoSchedule::Func_BefCheck()
{
    // Clears every result of an earlier call so that a repeated check starts from nothing.
    focus_ = Focus::None;
    aryRec_.clear();
    aryRecSC_.clear();
    masters_.reset();
    FBirth_ = {};

    if (input_.patientId == 0) return refuse("患者が指定されていません。", Focus::PatientId);
    const auto kanja = db_.exec(std::string("SELECT K.*, ") + kLawAgeColumn
                                    + " FROM \"RIMO\".\"M_KANJA\" K WHERE K.\"ID\" = :ID",
                                Params().set("ID", input_.patientId));
    if (kanja.empty()) return refuse("存在しない患者番号です。", Focus::PatientId);
    if (!isStorableDate(input_.startDate)) return refuse(storableDateText("接種開始日"), Focus::StartDate);
    FBirth_ = db::dateOf(col(kanja[0], "BIRTH"));
    rules_ = AgeRules::fromColumn(col(kanja[0], "LAWAGE"));
    // The start-date format is checked before the birth date is read, so a bad date points the
    // focus at the start date even when the birth date is also wrong.
    if (input_.startDate < FBirth_) return refuse("接種日が生年月日未満です。", Focus::StartDate);
    if (input_.vaccines.empty()) return refuse("作成対象ワクチンが指定されていません。");
    if (hasControlCharacter(input_.note)) return refuse(controlCharacterText("備考"), Focus::Note);

    std::vector<int> wcds;
    for (const auto& t : input_.vaccines) {
        Trec r;
        r.WCD = t.WCD;
        r.WNAME = t.WNAME;
        aryRec_.push_back(r);
        wcds.push_back(t.WCD);
    }

    const auto earlier = db_.exec("SELECT \"KNO\" FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"ID\" = :ID LIMIT 1",
                                  Params().set("ID", input_.patientId));
    // Declining shows no message and leaves the focus at None.
    if (!earlier.empty()
        && !prompter_.ask(MsgKind::Information, kAutoScTitle,
                          "この患者は過去にスケジュール作成されています。作成してよろしいですか？"))
        return false;

    // The masters are loaded only for the chosen codes, after the simpler checks have passed.
    masters_.emplace(db_, wcds);
    for (size_t i = 0; i < aryRec_.size(); ++i) {
        Trec& r = aryRec_[i];
        // The age at the start in the unit of the vaccine's windows. Without
        // a birth date the age never grows: no window can be planned, as for
        // a child beyond every window.
        const int msu = rules_.age(masters_->unitOf(r.WCD), input_.startDate, FBirth_);
        const auto p = FBirth_.isNull() ? std::nullopt : masters_->firstOpenPattern(r.WCD, msu);
        if (!p) return refuse(r.WNAME + "の接種開始日が接種可能範囲外です。");
        setPattern(r, *p);
        if (!checkKaisu(i)) return false;
    }
    // The kind lookup runs only after every vaccine has a pattern, so a start outside a window is
    // reported before a missing kind.
    for (Trec& r : aryRec_) {
        const auto kind = masters_->kindInterval(r.WCD);
        if (!kind) return refuse(r.WNAME + "のワクチン種別未登録です。");
        r.KPTN = kind->KPTN;
        r.KANKAKU = kind->KANKAKU;
        r.kind = *kind;
    }

    // Priority: the window that closes first for this child; equal windows
    // keep the input order.
    std::stable_sort(aryRec_.begin(), aryRec_.end(), [this](const Trec& a, const Trec& b) {
        // Windows in different units compare as dates: a Months window with ENDM 11 ends the day
        // before month age 12 is reached.
        return rules_.lastDay(a.unit, a.ENDM, FBirth_) < rules_.lastDay(b.unit, b.ENDM, FBirth_);
    });

    // Built only after the sort, so index i here and in aryRec_ names the same vaccine.
    aryRecSC_.assign(aryRec_.size(), {});
    for (size_t i = 0; i < aryRec_.size(); ++i)
        if (!loadDoseRules(i, true)) return refuse(aryRec_[i].WNAME + "のワクチンスケジュール未登録です。");
    return true;
}

bool AutoSchedule::Func_ResetArray(size_t pIdx, int pMsu)
{
    Trec& r = aryRec_[pIdx];
    const auto p = masters_->patternAt(r.WCD, pMsu);
    if (!p) return false;
    setPattern(r, *p);
    // Pattern and dose rules change together; false when the new pattern's rows are missing.
    return loadDoseRules(pIdx, false);
}

} // namespace rimo::schedule
