/*
 * Postpones the doses of one planned date of a schedule to a later date. Proc_Init reads the birth
 * date, the planned days and a snapshot of the stored lines. confirm runs Func_BefCheck and then
 * either Func_Execute, which loads the lines into working records, clears every group from the old
 * date on and re-plans them from the new date, or Func_ExecuteS, which only moves the old date's
 * doses. Both writers lock the header and compare against the snapshot before writing, then
 * refresh it, so a further postponement in the same dialog compares against what was just written.
 */
#include "schedule/Postponement.h"

#include <algorithm>
#include <utility>

#include "db/Failure.h"
#include "db/Row.h"
#include "schedule/ClosedDays.h"
#include "schedule/DateRules.h"
#include "schedule/GroupPlan.h"
#include "schedule/ScheduleStore.h"
#include "schedule/WorkingArrays.h"

namespace rimo::schedule {
namespace {

// A day range condition on "SDTE": the whole calendar day `:name`.
std::string onDay(const char* column, const char* name)
{
    // Column D."SDTE" and name DTE give D."SDTE" >= TO_DATE(:DTE,...) AND D."SDTE" <
    // TO_DATE(:DTE,...) + 1, so a stored value with a time part on that day still matches.
    return std::string(column) + " >= TO_DATE(:" + name + ",'YYYY-MM-DD') AND " + column + " < TO_DATE(:" + name
        + ",'YYYY-MM-DD') + 1";
}

} // namespace

bool Postponement::Proc_Init(int FKNO)
{
    // State is reset before the header is read, so a failed call leaves no planned days and a null
    // birth date from an earlier schedule.
    kno_ = FKNO;
    dates_.clear();
    birth_ = Date();
    const db::Params p = db::Params().set("KNO", FKNO);
    const auto header = db_.exec("SELECT D.*, Z.\"BIRTH\" FROM \"RIMO\".\"D_VAKZINHSC\" D\n"
                                 " LEFT JOIN \"RIMO\".\"M_KANJA\" Z ON D.\"ID\" = Z.\"ID\"\n WHERE D.\"KNO\" = :KNO",
                                 p);
    if (header.empty()) return false;
    // The patient is LEFT JOINed, so a missing patient or birth date leaves birth_ null, which
    // Func_Execute later refuses.
    birth_ = db::dateOf(db::col(header[0], "BIRTH"));
    // What the dialog shows and every re-plan computes from; a write finds
    // exactly these lines under the lock or writes nothing.
    seen_ = ScheduleStore(db_).readLines(FKNO);
    // The distinct planned days in ascending order, the choices for the date to postpone.
    for (const auto& r : db_.exec("SELECT DISTINCT \"SDTE\" FROM \"RIMO\".\"D_VAKZINMSC\"\n WHERE \"KNO\" = :KNO\n"
                                  " ORDER BY \"SDTE\"",
                                  p))
        dates_.push_back(db::dateOf(r[0]));
    return true;
}

bool Postponement::Func_BefCheck(Date oldDate, Date newDate, bool replan)
{
    // Each date must be storable; the first one that is not names its own field in the warning and
    // ends the checks.
    for (const auto& [d, what] : {std::pair(oldDate, "変更対象日付"), std::pair(newDate, "変更日付")})
        if (!isStorableDate(d)) {
            prompter_.message(MsgKind::Warning, kCheckTitle, storableDateText(what));
            return false;
        }
    // Only a strictly later date is a postponement: the same date and an earlier one are refused
    // with separate messages.
    if (newDate == oldDate) {
        prompter_.message(MsgKind::Warning, kCheckTitle, "変更日付が変更前日付と同じです。");
        return false;
    }
    if (newDate < oldDate) {
        prompter_.message(MsgKind::Warning, kCheckTitle, "変更日付が変更前日付以前です。");
        return false;
    }
    // Asked only for a plain move; a re-plan passes its dates through the closed-day lookup in
    // Func_Execute instead.
    if (!replan && DailyClosedDays(db_).Func_ChkCaln(newDate)
        && !prompter_.ask(MsgKind::Warning, kCheckTitle, "変更日付は接種不可能日ですがよろしいですか？"))
        return false;
    db::Params p;
    p.set("KNO", kno_).set("DTE", oldDate);
    // A dose already given on or after the old date blocks both modes, since those doses would be
    // moved or re-planned.
    if (!db_.exec("SELECT * FROM \"RIMO\".\"D_VAKZINMSC\"\n WHERE \"KNO\" = :KNO\n"
                  "   AND \"SDTE\" >= TO_DATE(:DTE,'YYYY-MM-DD')\n   AND \"JFLG\" = 1",
                  p)
             .empty()) {
        prompter_.message(MsgKind::Warning, kCheckTitle,
                          "変更対象日付以降に既に実施済みのデータがあり延期できません。");
        return false;
    }
    const AgeRules ages = AgeRules::load(db_);
    // First doses (RNO 1) planned on the old day, each with its pattern's age window and age unit.
    const auto firsts = db_.exec(
        "SELECT D.*\n , V.\"WNAME\", P.\"STRM\", P.\"ENDM\", P.\"AGEKBN\"\n"
        "  FROM \"RIMO\".\"D_VAKZINMSC\" D\n"
        " LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON D.\"WCD\" = V.\"WCD\"\n"
        " LEFT JOIN \"RIMO\".\"M_VAKZINPTN\" P ON D.\"WCD\" = P.\"WCD\" AND D.\"WPTN\" = P.\"WPTN\"\n"
        " WHERE D.\"KNO\" = :KNO\n   AND D.\"RNO\" = 1\n   AND "
            + onDay("D.\"SDTE\"", "DTE") + "\n ORDER BY D.\"WCD\"",
        p);
    for (const auto& r : firsts) {
        // The first dose leaves its pattern's window (or the pattern is gone).
        const int age = ages.age(ageUnitOf(db::intOf(db::col(r, "AGEKBN"))), newDate, birth_);
        // A null STRM means the LEFT JOIN found no pattern, so the dose counts as outside. With
        // STRM 2, ENDM 7 and an age of 8 at the new date, the question is asked; declining cancels
        // the whole change.
        const bool inside = !db::col(r, "STRM").is_null() && db::intOf(db::col(r, "STRM")) <= age
            && age <= db::intOf(db::col(r, "ENDM"));
        if (!inside
            && !prompter_.ask(MsgKind::Information, kCheckTitle,
                              db::textOf(db::col(r, "WNAME"))
                                  + "の初回接種日が延期となり接種回数などが変更となります。強制的に変更前の接種パターン"
                                    "で設定しますか？"))
            return false;
    }
    return true;
}

bool Postponement::loadLines()
{
    ary_.clear();
    // Ordered by date, then dose number and vaccine, so lines of one day sit together for the
    // grouping below. ERRC: with KAISU 3, RNO 2 gives C."WCD" or -1 when no interval row exists,
    // RNO 3 gives 0, and RNO 4 gives -1.
    const auto rows = db_.exec(
        std::string("SELECT\n") + kGroupDoseColumns +
            // A line whose pattern is gone, whose dose number lies beyond its
            // pattern's doses, or that lacks the interval rule to its next dose
            // no longer matches the masters it was planned by.
            ", (CASE WHEN P.\"WCD\" IS NULL OR D.\"RNO\" > P.\"KAISU\" THEN -1\n"
            "        WHEN P.\"KAISU\" > D.\"RNO\" THEN COALESCE(C.\"WCD\",-1) ELSE 0 END) AS ERRC\n"
            "  FROM \"RIMO\".\"D_VAKZINMSC\" D\n"
            " LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON D.\"WCD\" = V.\"WCD\"\n"
            " LEFT JOIN \"RIMO\".\"M_VAKZINPTN\" P ON D.\"WCD\" = P.\"WCD\" AND D.\"WPTN\" = P.\"WPTN\"\n"
            " LEFT JOIN \"RIMO\".\"M_VAKZINSYU\" S ON V.\"WSYU\" = S.\"WSYU\"\n"
            " LEFT JOIN \"RIMO\".\"M_VAKZINSC\" C ON D.\"WCD\" = C.\"WCD\" AND D.\"WPTN\" = C.\"WPTN\" AND D.\"RNO\" = "
            "C.\"RNO\"\n"
            " WHERE D.\"KNO\" = :KNO\n ORDER BY D.\"SDTE\", D.\"RNO\", D.\"WCD\"",
        db::Params().set("KNO", kno_));
    // Age rules are reloaded with the lines, so each re-plan uses the current masters.
    ages_ = AgeRules::load(db_);
    int group = 0;
    Date previous;
    for (const auto& r : rows) {
        TrecDYREC l;
        readGroupDose(r, l);
        l.SDTE = db::dateOf(db::col(r, "SDTE"));
        l.day = l.SDTE;
        l.waitEnd = addInterval(l.day, l.SKPTN, l.SKANKAKU);
        l.JFLG = db::intOf(db::col(r, "JFLG"));
        l.JIDTE = db::dateOf(db::col(r, "JDTE"));
        l.ERRC = db::intOf(db::col(r, "ERRC"));
        // Each new planned date starts a new group: dates D1, D1, D2 give JNO 1, 1, 2.
        if (group == 0 || l.SDTE != previous) ++group;
        previous = l.SDTE;
        l.JNO = group;
        ary_.push_back(std::move(l));
    }
    // Run after every line is read, because nextDoseAfter looks across the whole array.
    for (auto& l : ary_) l.JDTE = nextDoseAfter(ary_, l, l.SDTE, birth_, ages_);
    return true;
}

bool Postponement::Func_Execute(Date oldDate, Date newDate)
{
    loadLines();
    // ERRC -1 covers each of the query's three mismatches; any such line stops the re-plan before
    // anything is cleared.
    if (std::any_of(ary_.begin(), ary_.end(), [](const TrecDYREC& l) { return l.ERRC == -1; })) {
        prompter_.message(MsgKind::Warning, kPlanTitle,
                          "接種対象ワクチンの接種スケジュールが作成時と違っています。延期処理を実行できません。");
        return false;
    }
    // Without a birth date no age window or minimum month age can be kept.
    if (birth_.isNull()) {
        prompter_.message(MsgKind::Warning, kPlanTitle, "患者の生年月日が登録されていないため再設定できません。");
        return false;
    }

    // Clear every line from the old date on; their groups move.
    int first = 0;
    // Lines are in date order, so the first line at or after the old date carries the lowest group
    // to move, and its JNO is where planGroups starts.
    for (auto& l : ary_) {
        if (l.SDTE >= oldDate) {
            if (first == 0) first = l.JNO;
            l.SDTE = Date();
            l.JDTE = Date();
            l.day = Date();
        }
    }
    // No line on or after the old date: nothing to re-plan, false without a message.
    if (first == 0) return false;

    RangeClosedDays rangeClosed(db_);
    ClosedDaySource& closed = closedDays_ ? *closedDays_ : rangeClosed;
    const GroupPlanRules rules{birth_, ages_, [&](Date d) { return closed.Func_GetNextUnbounded(d); }, prompter_,
                               kPlanTitle};
    // planGroups gets the prompter and title in rules; a false result writes nothing.
    if (!planGroups(ary_, first, newDate, rules)) return false;
    return Func_Update();
}

bool Postponement::Func_Update()
{
    // In a dry run ary_ keeps the computed dates for aryDYREC; nothing is locked or written.
    if (dryRun_) return true;
    try {
        db::Transaction tx(db_, "接種延期");
        ScheduleStore store(db_);
        // Another workstation may have recorded or moved a dose since the
        // lines were read: write nothing rather than undo that change.
        store.lockUnchanged(kno_, seen_);
        std::vector<StoredLine> lines;
        // Every line is rewritten, those before the old date too, with its stored given flag and
        // date given.
        for (const auto& l : ary_) lines.push_back({l.WCD, l.RNO, l.SDTE, l.JFLG, l.JIDTE, l.WPTN});
        store.replaceLines(kno_, lines);
        // Refreshed inside the transaction, so a later write from this dialog compares against
        // these lines rather than the ones Proc_Init read.
        seen_ = store.readLines(kno_);
        tx.commit();
        return true;
    } catch (const ScheduleChanged&) {
        // This handler comes before std::exception because ScheduleChanged derives from
        // std::runtime_error.
        prompter_.message(MsgKind::Warning, kCheckTitle, kScheduleChangedText);
        return false;
    } catch (const std::exception& e) {
        prompter_.message(MsgKind::Error, kWriteTitle, db::withReason("作成に失敗しました。", e));
        return false;
    }
}

bool Postponement::Func_ExecuteS(Date oldDate, Date newDate)
{
    if (dryRun_) {
        loadLines();
        // The dry run changes only lines whose date equals oldDate exactly, and takes no lock.
        for (auto& l : ary_)
            if (l.SDTE == oldDate) l.SDTE = newDate;
        return true;
    }
    try {
        db::Transaction tx(db_, "接種延期");
        ScheduleStore store(db_);
        store.lockUnchanged(kno_, seen_);
        // moveDay moves every dose in the old date's day range, whatever its vaccine.
        store.moveDay(kno_, oldDate, newDate);
        seen_ = store.readLines(kno_);
        tx.commit();
    } catch (const ScheduleChanged&) {
        prompter_.message(MsgKind::Warning, kCheckTitle, kScheduleChangedText);
        return false;
    } catch (const std::exception& e) {
        prompter_.message(MsgKind::Error, kWriteTitle, db::withReason("延期に失敗しました。", e));
        return false;
    }
    prompter_.message(MsgKind::Information, kWriteTitle, "延期しました。");
    // Reloaded so aryDYREC shows the stored result of the move.
    loadLines();
    return true;
}

bool Postponement::confirm(Date oldDate, Date newDate, bool replan)
{
    if (!Func_BefCheck(oldDate, newDate, replan)) return false;
    // A failed check or a declined question returns false before any write.
    return replan ? Func_Execute(oldDate, newDate) : Func_ExecuteS(oldDate, newDate);
}

} // namespace rimo::schedule
