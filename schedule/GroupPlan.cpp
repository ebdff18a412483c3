/*
 * Dates schedule entries that are grouped by JNO, where each group shares one day. readGroupDose
 * fills an entry's master fields from a row selected with kGroupDoseColumns. planGroups walks the
 * groups in ascending order and raises a running date to meet age windows, dose intervals and
 * waiting periods. It asks the user about ages out of range, then writes day, waitEnd, SDTE and
 * JDTE into each entry of the group, with nextDoseAfter supplying JDTE. Entries are changed in
 * place, so when the user declines, the groups dated before stay dated.
 */
#include "schedule/GroupPlan.h"

#include <algorithm>
#include <set>

#include "db/Row.h"
#include "schedule/DateRules.h"
#include "schedule/WorkingArrays.h"

namespace rimo::schedule {

void readGroupDose(const pqxx::row& r, TrecDYREC& l)
{
    l.WCD = db::intOf(db::col(r, "WCD"));
    l.WPTN = db::intOf(db::col(r, "WPTN"));
    l.WNAME = db::textOf(db::col(r, "WNAME"));
    l.WSYU = db::intOf(db::col(r, "WSYU"));
    l.RNO = db::intOf(db::col(r, "RNO"));
    l.STRM = db::intOf(db::col(r, "STRM"));
    l.ENDM = db::intOf(db::col(r, "ENDM"));
    l.unit = ageUnitOf(db::intOf(db::col(r, "AGEKBN")));
    l.LASTM = db::optIntOf(db::col(r, "LASTM"));
    l.SKPTN = db::intOf(db::col(r, "SKPTN"));
    l.SKANKAKU = db::intOf(db::col(r, "SKANKAKU"));
    // A WAITKBN of 1 limits this dose's waiting period to doses of the same WSYU (see holdsBack);
    // any other value applies it to all doses.
    l.sameKindOnly = db::intOf(db::col(r, "WAITKBN")) == 1;
    l.KPTN = db::intOf(db::col(r, "CKPTN"));
    l.KANKAKU = db::intOf(db::col(r, "CKANKAKU"));
    l.KMON = db::intOf(db::col(r, "KMON"));
    l.BRNO = db::intOf(db::col(r, "BRNO"));
}

Date nextDoseAfter(const std::vector<TrecDYREC>& ary, const TrecDYREC& l, Date day, Date birth, const AgeRules& rules)
{
    Date base = day;
    // Only a BRNO from 1 to RNO-1 names a base dose, and only a dated one is used. For example,
    // RNO 3 with BRNO 1 counts from dose 1's day; otherwise the count starts at `day`.
    if (l.BRNO >= 1 && l.BRNO < l.RNO)
        for (const auto& b : ary)
            if (b.WCD == l.WCD && b.RNO == l.BRNO && !b.day.isNull()) {
                base = b.day;
                break;
            }
    return rules.nextDoseDate(base, birth, l.KPTN, l.KANKAKU, l.KMON);
}

namespace {

bool holdsBack(const TrecDYREC& given, const TrecDYREC& other)
{
    // `given` is the dose already dated. Its waiting period holds back every other dose, or only
    // those of its own WSYU when sameKindOnly is set.
    return !given.sameKindOnly || given.WSYU == other.WSYU;
}

} // namespace

bool planGroups(std::vector<TrecDYREC>& ary, int first, Date from, const GroupPlanRules& rules)
{
    // Using a std::set visits each JNO once and in ascending order.
    std::set<int> groups;
    for (const auto& l : ary)
        if (l.JNO >= first) groups.insert(l.JNO);
    // The day of the group before the first one planned here, if any.
    Date previous;
    for (const auto& l : ary)
        if (l.JNO < first && !l.day.isNull()) previous = std::max(previous, l.day);

    Date dte = from;
    std::set<std::string> asked; // vaccines whose late doses the user accepted
    for (const int g : groups) {
        // The running date only grows from group to group. Each group starts at the first open day
        // on or after it.
        dte = rules.nextOpenDay(dte);
        for (const auto& l : ary) {
            if (l.JNO != g) continue;
            // A first dose must wait until its window start (STRM in its unit) is reached. A later
            // dose must wait for the earliest date after the previous dose of the same WCD.
            dte = std::max(dte,
                           l.RNO == 1 ? rules.ages.reached(l.unit, l.STRM, rules.birth)
                                      : Func_GetKSday(ary, l.RNO - 1, l.WCD));
            // Every dose dated so far whose waiting period holds this one back.
            for (const auto& p : ary)
                if (p.JNO != g && !p.day.isNull() && holdsBack(p, l)) dte = std::max(dte, p.waitEnd);
        }
        // A day with doses is finished, also when no waiting period follows.
        if (!previous.isNull()) dte = std::max(dte, previous.addDays(1));

        for (const auto& l : ary) {
            if (l.JNO != g) continue;
            // Age is measured on the group's final day, after all the raises above.
            const int age = rules.ages.age(l.unit, dte, rules.birth);
            if (l.RNO == 1 && (age < l.STRM || age > l.ENDM)) {
                if (!rules.prompter.ask(MsgKind::Warning, rules.title,
                                        l.WNAME + "の初回接種日が接種可能範囲外です。このまま作成してよろしいですか？"))
                    return false;
            } else if (l.LASTM && age > *l.LASTM && !asked.count(l.WNAME)) {
                if (!rules.prompter.ask(MsgKind::Warning, rules.title,
                                        l.WNAME + std::to_string(l.RNO)
                                            + "回目の接種日が接種可能期間外です。このまま作成してよろしいですか？"))
                    return false;
                asked.insert(l.WNAME);
            }
        }
        for (auto& l : ary) {
            if (l.JNO != g) continue;
            l.day = dte;
            l.waitEnd = addInterval(dte, l.SKPTN, l.SKANKAKU);
            // SDTE equals dte when dte is an open day; otherwise it is the next open day.
            l.SDTE = rules.nextOpenDay(dte);
        }
        // JDTE is filled in a second pass, after every entry of the group has its day, so a base
        // dose inside the same group is already dated.
        for (auto& l : ary)
            if (l.JNO == g) l.JDTE = nextDoseAfter(ary, l, dte, rules.birth, rules.ages);
        // The next group then lands at least one day after this one.
        previous = dte;
    }
    return true;
}

} // namespace rimo::schedule
