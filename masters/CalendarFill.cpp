/*
 * Validates the options, asks for confirmation, then closes days in M_CALNNO for the period and
 * records the period in the M_SYSTEM row with code 10, all in one transaction. execute wraps
 * Proc_Update with the check, the question and the result message. Proc_Update can also run alone
 * and throws on failure. Days already in M_CALNNO are read into a set first, so the rules only add
 * missing days and the count covers only newly closed ones.
 */
#include "masters/CalendarFill.h"

#include <set>
#include <utility>

#include "db/Failure.h"
#include "db/Row.h"
#include "masters/Holidays.h"

namespace rimo {

bool CalendarFill::Func_ChkBef(const CalendarFillOptions& o)
{
    // The bounds are checked in order; the first one that cannot be stored stops the check with
    // its own label.
    for (const auto& [d, what] : {std::pair(o.from, "開始日"), std::pair(o.to, "終了日")})
        if (!isStorableDate(d)) {
            prompter_.message(MsgKind::Warning, kApplicationTitle, storableDateText(what));
            return false;
        }
    if (o.from > o.to) {
        prompter_.message(MsgKind::Warning, kApplicationTitle, "期間が開始日＞終了日となっています。");
        return false;
    }
    return true;
}

std::optional<int> CalendarFill::execute(const CalendarFillOptions& o)
{
    if (!Func_ChkBef(o)) return std::nullopt;
    if (!prompter_.ask(MsgKind::Information, kApplicationTitle, "実行します。よろしいですか？")) return std::nullopt;
    try {
        const int closed = Proc_Update(o);
        prompter_.message(MsgKind::Information, kApplicationTitle, "設定完了しました。");
        return closed;
    } catch (const std::exception& e) {
        prompter_.message(MsgKind::Warning, kApplicationTitle,
                          db::withReason("自動設定に失敗しました。処理を終了します。", e));
        return std::nullopt;
    }
}

int CalendarFill::Proc_Update(const CalendarFillOptions& o)
{
    // The year-end window as comparable codes: December days become 112dd and January days 201dd,
    // so the defaults 29 and 3 give 11229 to 20103.
    const int lower = o.yearEnd ? 11200 + o.decemberDay : 0;
    const int upper = o.yearEnd ? 20100 + o.januaryDay : 0;
    db::Params period;
    period.set("DTEF", o.from).set("DTET", o.to);

    db::Transaction tx(db_, "休日カレンダ設定");
    // The delete runs inside the same transaction, so a later failure brings the deleted days
    // back.
    if (o.clearFirst)
        db_.exec("DELETE FROM \"RIMO\".\"M_CALNNO\" WHERE \"DTE\" >= TO_DATE(:DTEF,'YYYY-MM-DD')"
                 " AND \"DTE\" < TO_DATE(:DTET,'YYYY-MM-DD') + 1",
                 period);
    // Using < TO_DATE(to)+1 counts a stored timestamp anywhere on the last day.
    std::set<int> closed;
    for (const auto& row :
         db_.exec("SELECT \"DTE\" FROM \"RIMO\".\"M_CALNNO\" WHERE \"DTE\" >= TO_DATE(:DTEF,'YYYY-MM-DD')"
                  " AND \"DTE\" < TO_DATE(:DTET,'YYYY-MM-DD') + 1",
                  period))
        closed.insert(db::dateOf(row[0]).serial());

    // Every rule only adds a day that is not closed yet; one insert for all.
    std::string dates = "{";
    int added = 0;
    for (Date d = o.from; d <= o.to; d = d.addDays(1)) {
        if (closed.count(d.serial())) continue;
        bool close = false;
        if (o.sundaysAndHolidays) {
            const int kflg = classifyDay(d).KFLG;
            close = kflg == 2 || kflg == 3;
        }
        const int wd = d.isoWeekday();
        // An isoWeekday of 7 (Sunday) never indexes weekdays, so Sunday closes only through the
        // holiday rule.
        if (!close && wd <= 6 && o.weekdays[size_t(wd)]) close = true;
        if (!close && o.yearEnd) {
            // Days outside December and January get -1, which lies below the window's lower bound.
            // For example, January 2 gives 20102, which is inside 11229..20103.
            const int code = d.month() == 12 ? 10000 + 1200 + d.day() : d.month() == 1 ? 20000 + 100 + d.day() : -1;
            close = lower <= code && code <= upper;
        }
        if (!close) continue;
        // Every date after the first is preceded by a comma, building an array literal such as
        // {yyyy-mm-dd,yyyy-mm-dd}.
        if (added++) dates += ",";
        dates += d.iso();
    }
    dates += "}";
    // Nothing is inserted when no day was added; the whole list goes as one text parameter cast to
    // date[].
    if (added)
        db_.exec("INSERT INTO \"RIMO\".\"M_CALNNO\" (\"DTE\") SELECT d::timestamptz FROM unnest(:DTES::date[]) AS d",
                 db::Params().set("DTES", dates));

    // The period row is updated when it exists and inserted otherwise.
    const bool hasPeriod = !db_.exec("SELECT * FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = 10").empty();
    db::Params p;
    p.set("DTM1", o.from.iso()).set("DTM2", o.to.iso());
    if (hasPeriod)
        db_.exec("UPDATE \"RIMO\".\"M_SYSTEM\" SET \"DTM1\" = TO_TIMESTAMP(:DTM1,'YYYY-MM-DD'),"
                 "\"DTM2\" = TO_TIMESTAMP(:DTM2,'YYYY-MM-DD') WHERE \"CODE\" = 10",
                 p);
    else
        db_.exec("INSERT INTO \"RIMO\".\"M_SYSTEM\" (\"CODE\",\"DTM1\",\"DTM2\") VALUES"
                 " (10,TO_TIMESTAMP(:DTM1,'YYYY-MM-DD') ,TO_TIMESTAMP(:DTM2,'YYYY-MM-DD'))",
                 p);
    tx.commit();
    // Only days closed by this run are counted, not days that were already closed.
    return added;
}

std::optional<std::pair<Date, Date>> CalendarFill::lastPeriod()
{
    // Reads the dates Proc_Update wrote; a NULL column gives the null Date.
    const auto r = db_.exec("SELECT \"DTM1\", \"DTM2\" FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = 10");
    if (r.empty()) return std::nullopt;
    return std::make_pair(db::dateOf(r[0][0]), db::dateOf(r[0][1]));
}

} // namespace rimo
