#pragma once
#include <string>
#include <unordered_set>

#include "core/Date.h"
#include "core/Prompter.h"
#include "db/Database.h"

namespace rimo::schedule {

// The clinic's closed days (M_CALNNO) as the date rules ask for them.
class ClosedDaySource {
public:
    virtual ~ClosedDaySource() = default;

    // True when no vaccinations are given on `pDte`.
    virtual bool Func_ChkCaln(Date pDte) = 0;

    // The first open day from `pDte` on, looking at most 100 days ahead. When
    // all of them are closed, warns under `title` and returns `pDte`.
    Date Func_GetNext(Date pDte, Prompter& prompter, const std::string& title);
    // The first open day from `pDte` on, however far.
    Date Func_GetNextUnbounded(Date pDte);

    static constexpr int kSearchDays = 100;
};

// Asks the server once per tested day. Suits a single question (is this day
// closed?); planning uses RangeClosedDays instead.
class DailyClosedDays : public ClosedDaySource {
public:
    explicit DailyClosedDays(db::Database& db) : db_(db) {}
    bool Func_ChkCaln(Date pDte) override;

private:
    db::Database& db_;
};

// Loads the closed days of a whole range of dates in one statement and
// answers from memory; a day outside the loaded range extends it by another
// range query (forward by at least the length already loaded). The answers are those of DailyClosedDays, read once per
// operation: create one per planning run so that it sees the calendar of
// that moment.
class RangeClosedDays : public ClosedDaySource {
public:
    // Five years: the longest plan of the initial masters fits in one range.
    static constexpr int kDefaultRangeDays = 1827;

    explicit RangeClosedDays(db::Database& db, int rangeDays = kDefaultRangeDays);
    bool Func_ChkCaln(Date pDte) override;

private:
    void load(Date from, Date to); // [from, to)

    db::Database& db_;
    int rangeDays_;
    Date lo_, hi_; // loaded range [lo_, hi_); empty while lo_ == hi_
    std::unordered_set<int> closed_;
};

// Said after a plan made while no day from its start on is closed: on a new
// installation every plan would otherwise fall on Sundays and holidays
// without a word.
inline constexpr const char* kNoClosedDaysText =
    "接種不可能日が登録されていないため、日曜・祝日・年末年始にも接種日を計画しました。";

// True when no day from `from` on is a closed day.
bool noClosedDayFrom(db::Database& db, Date from);

} // namespace rimo::schedule
