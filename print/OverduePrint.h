#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Date.h"
#include "core/Prompter.h"
#include "db/Database.h"
#include "print/PrintKit.h"

namespace rimo::print {

// One overdue dose.
struct TrecPRN {
    Date SDTE;
    int KNO = 0, WCD = 0; // the schedule and vaccine, which order doses of one day
    int ID = 0;
    Date BIRTH;
    int SEX = 0;
    std::string KNJNM;
    std::string WNAME;
    int RNO = 0;
};

// An entry of the vaccine filter: code 0 is "全て" (every vaccine).
struct VaccineChoice {
    int WCD = 0;
    std::string WNAME;
};

// The list of planned doses due on or before a date and not yet given,
// across all patients.
class OverduePrint {
public:
    // `clock` is the database server's clock.
    OverduePrint(db::Database& db, Prompter& prompter, Clock& clock) : db_(db), prompter_(prompter), clock_(clock) {}

    // The filter ("全て" and the vaccines shown in lists) and the default
    // date: yesterday by the server's clock.
    void Proc_Init();

    // Every overdue dose up to `date` (one vaccine when `wcd` is not 0) in
    // the order of the list: day, schedule, vaccine, dose.
    void Proc_SetArray(Date date, int wcd);

    // Reads up to `limit` more doses (all that are left when 0), those after
    // the last one in aryPrn, and appends them. False when none are left
    // after them.
    bool fetchMore(Date date, int wcd, int limit);

    // The whole list as one document: nullopt after "指定条件で未接種はありません。"
    // when nothing is overdue. `vaccineText` is the filter's text, such as "全て".
    std::optional<Document> print(Date date, int wcd, const std::string& vaccineText);

    // "　印　刷" of the window: a big clinic has tens of thousands of overdue
    // doses, so the document starts with its first page and `more` appends
    // the others a few pages per call (false once the last is in). The
    // feed uses this object, which must outlive it.
    struct PagedDocument {
        Document first;
        PageFeed more;
    };
    std::optional<PagedDocument> printInPages(Date date, int wcd, const std::string& vaccineText,
                                              int pagesPerCall = 10);

    // The whole of aryPrn laid out as pages.
    Document Proc_Print(Date date, const std::string& vaccineText) const;

    std::vector<VaccineChoice> vaccines;
    Date defaultDate;
    std::vector<TrecPRN> aryPrn;

private:
    // "指定条件で未接種はありません。" when aryPrn is empty.
    bool reportedNothingOverdue();
    // Lays out aryPrn[from, to) on pages appended to `doc`, numbered on from
    // its last page; `from` must start a page.
    void appendPages(Document& doc, size_t from, size_t to, Date date, const std::string& vaccineText,
                     const std::string& printedAt) const;

    db::Database& db_;
    Prompter& prompter_;
    Clock& clock_;
    std::string lastSDTE_; // the stored timestamp of aryPrn's last dose, as the server wrote it
};

} // namespace rimo::print
