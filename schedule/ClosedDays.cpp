#include "schedule/ClosedDays.h"

#include <algorithm>

#include "db/Row.h"

namespace rimo::schedule {

Date ClosedDaySource::Func_GetNext(Date pDte, Prompter& prompter, const std::string& title)
{
    for (int i = 0; i < kSearchDays; ++i) {
        const Date d = pDte.addDays(i);
        if (!Func_ChkCaln(d)) return d;
    }
    prompter.message(MsgKind::Warning, title, "100日以上先まで接種可能日がありません。次回日付取得できませんでした。");
    return pDte;
}

Date ClosedDaySource::Func_GetNextUnbounded(Date pDte)
{
    Date d = pDte;
    while (Func_ChkCaln(d)) d = d.addDays(1);
    return d;
}

bool DailyClosedDays::Func_ChkCaln(Date pDte)
{
    const auto r = db_.exec("SELECT * FROM \"RIMO\".\"M_CALNNO\" WHERE TO_CHAR(\"DTE\",'YYYYMMDD') = :DTE",
                            db::Params().set("DTE", pDte.compact()));
    return !r.empty();
}

RangeClosedDays::RangeClosedDays(db::Database& db, int rangeDays) : db_(db), rangeDays_(std::max(rangeDays, 1)) {}

bool RangeClosedDays::Func_ChkCaln(Date pDte)
{
    if (lo_ == hi_) {
        load(pDte, pDte.addDays(rangeDays_));
        lo_ = pDte;
        hi_ = pDte.addDays(rangeDays_);
    } else if (pDte >= hi_) {
        // Walking forward past the range: load the next stretch, contiguous
        // with what is loaded and at least as long, so that even a very long
        // walk costs only a few statements.
        const int length = std::max(rangeDays_, hi_.serial() - lo_.serial());
        const Date to = pDte.addDays(length);
        load(hi_, to);
        hi_ = to;
    } else if (pDte < lo_) {
        load(pDte, lo_);
        lo_ = pDte;
    }
    return closed_.count(pDte.serial()) != 0;
}

void RangeClosedDays::load(Date from, Date to)
{
    // The same days as the per-day test: the day of DTE in the session's time
    // zone, whatever time of day is stored.
    const auto rows = db_.exec("SELECT TO_CHAR(\"DTE\",'YYYYMMDD') AS DTE FROM \"RIMO\".\"M_CALNNO\""
                               " WHERE \"DTE\" >= TO_DATE(:DFROM,'YYYY-MM-DD')"
                               "   AND \"DTE\" < TO_DATE(:DTO,'YYYY-MM-DD')",
                               db::Params().set("DFROM", from.iso()).set("DTO", to.iso()));
    for (const auto& row : rows)
        if (const auto d = Date::parse(db::textOf(row[0]))) closed_.insert(d->serial());
}

bool noClosedDayFrom(db::Database& db, Date from)
{
    return db
        .exec("SELECT 1 FROM \"RIMO\".\"M_CALNNO\" WHERE \"DTE\" >= TO_DATE(:DTE,'YYYY-MM-DD') LIMIT 1",
              db::Params().set("DTE", from))
        .empty();
}

} // namespace rimo::schedule
