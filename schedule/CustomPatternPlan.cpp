/*
 * Checks the input for a custom-pattern schedule, builds its dose list and stores it as one
 * schedule inside a transaction. create runs Func_BefCheck, Func_SetArray and Func_Update in that
 * order. The check sets birth_, which the planning needs for its age rules. The planning fills
 * ary_, which the update stores. focus_ tells the screen which entry a refused check points at,
 * and kno_ holds the number of the stored schedule.
 */
#include "schedule/CustomPatternPlan.h"

#include <algorithm>

#include "core/Text.h"
#include "db/Failure.h"
#include "db/Row.h"
#include "schedule/ClosedDays.h"
#include "schedule/DateRules.h"
#include "schedule/GroupPlan.h"
#include "schedule/ScheduleStore.h"
#include "schedule/WorkingArrays.h"

namespace rimo::schedule {

bool CustomPatternPlanner::Func_BefCheck(const CustomPlanInput& in)
{
    // Reset on every call, so a passed check leaves no focus from an earlier refusal.
    focus_ = Focus::None;
    // Shows the warning, records the entry to focus and returns false, so each refusal is a single
    // return.
    const auto warn = [&](const std::string& text, Focus focus = Focus::None) {
        prompter_.message(MsgKind::Warning, kDokujiTitle, text);
        focus_ = focus;
        return false;
    };
    if (in.patientId == 0) return warn("患者が指定されていません。", Focus::Patient);
    // patientId is a long long; a value outside the positive int range cannot name a patient.
    if (in.patientId < 0 || in.patientId > 2147483647) return warn("存在しない患者番号です。", Focus::Patient);
    if (!isStorableDate(in.startDate)) return warn(storableDateText("接種開始日"), Focus::StartDate);
    if (hasControlCharacter(in.note)) return warn(controlCharacterText("備考"), Focus::Note);
    const db::Params p = db::Params().set("ID", in.patientId);
    // An earlier schedule only asks for confirmation. Answering no returns false with focus None
    // and no warning.
    if (!db_.exec("SELECT * FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"ID\" = :ID LIMIT 1", p).empty()
        && !prompter_.ask(MsgKind::Information, "接種スケジュール作成",
                          "この患者は過去にスケジュール作成されています。作成してよろしいですか？"))
        return false;
    const auto patient = db_.exec("SELECT * FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = :ID", p);
    if (patient.empty()) return warn("存在しない患者番号です。", Focus::Patient);
    birth_ = db::dateOf(db::col(patient[0], "BIRTH"));
    // Without a birth date no age window or minimum month age can be kept.
    if (birth_.isNull()) return warn("患者の生年月日が登録されていません。", Focus::Patient);
    if (in.startDate < birth_) return warn("接種日が生年月日未満です。", Focus::StartDate);
    if (in.DYNO == 0) return warn("独自予定パターンを選択してください。", Focus::Pattern);
    // The note is measured in characters, not bytes, so 128 Japanese characters pass.
    if (charCount(in.note) > 128) return warn("備考は128文字以内で入力してください。", Focus::Note);
    return true;
}

bool CustomPatternPlanner::Func_SetArray(const CustomPlanInput& in)
{
    // Cleared first, so a failed or empty load never leaves the doses of an earlier pattern.
    ary_.clear();
    // Doses of one order number and dose number are taken in key order, so the
    // same pattern always gives the same plan.
    for (const auto& r :
         db_.exec(std::string("SELECT\n") + kGroupDoseColumns
                      + "  FROM \"RIMO\".\"M_DYSCM\" D\n"
                        " LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON D.\"WCD\" = V.\"WCD\"\n"
                        " LEFT JOIN \"RIMO\".\"M_VAKZINPTN\" P ON D.\"WCD\" = P.\"WCD\" AND D.\"WPTN\" = P.\"WPTN\"\n"
                        " LEFT JOIN \"RIMO\".\"M_VAKZINSYU\" S ON V.\"WSYU\" = S.\"WSYU\"\n"
                        " LEFT JOIN \"RIMO\".\"M_VAKZINSC\" C ON D.\"WCD\" = C.\"WCD\" AND D.\"WPTN\" = "
                        "C.\"WPTN\" AND D.\"RNO\" = C.\"RNO\"\n"
                        " WHERE D.\"DYNO\" = :DYNO\n ORDER BY D.\"JNO\", D.\"RNO\", D.\"WCD\", D.\"WPTN\"",
                  db::Params().set("DYNO", in.DYNO))) {
        TrecDYREC l;
        readGroupDose(r, l);
        l.JNO = db::intOf(db::col(r, "JNO"));
        ary_.push_back(std::move(l));
    }
    // A pattern with no doses refuses here without a message of its own.
    if (ary_.empty()) return false;

    RangeClosedDays closed(db_);
    // The closed-day lambda captures `closed` by reference, so `closed` must outlive `rules`. Both
    // are locals of this call.
    const GroupPlanRules rules{birth_, AgeRules::load(db_),
                               [&](Date d) { return closed.Func_GetNext(d, prompter_, kDokujiScreenTitle); }, prompter_,
                               kDokujiTitle};
    const TrecDYREC& front = ary_.front();
    // Because of ORDER BY JNO, the front dose belongs to the lowest order number. The plan starts
    // on the later of the chosen date and the day the patient reaches that dose's start age.
    const Date from = std::max(in.startDate, rules.ages.reached(front.unit, front.STRM, birth_));
    return planGroups(ary_, ary_.front().JNO, from, rules);
}

bool CustomPatternPlanner::Func_Update(const CustomPlanInput& in)
{
    try {
        db::Transaction tx(db_, "スケジュール作成（独自パターン）");
        NewHeader h;
        h.ID = in.patientId;
        h.SCDTE = clock_.today();
        h.BIKO = in.note;
        h.STRDTE = in.startDate;
        std::vector<StoredLine> lines;
        for (const auto& l : ary_) lines.push_back({l.WCD, l.RNO, l.SDTE, 0, Date(), l.WPTN});
        // The header and all lines are inserted within tx. kno_ is set only after the commit, so a
        // failure leaves it at 0.
        const int kno = ScheduleStore(db_).insertSchedule(h, lines);
        tx.commit();
        kno_ = kno;
        return true;
    } catch (const std::exception& e) {
        prompter_.message(MsgKind::Error, "接種スケジュール作成", db::withReason("作成に失敗しました。", e));
        return false;
    }
}

bool CustomPatternPlanner::create(const CustomPlanInput& in, bool dryRun)
{
    // Reset so FKNO() reads 0 whenever this run stores nothing.
    kno_ = 0;
    if (!Func_BefCheck(in) || !Func_SetArray(in)) return false;
    // With dryRun the planned ary_ stays readable through aryDYREC() and nothing is written.
    return dryRun || Func_Update(in);
}

} // namespace rimo::schedule
