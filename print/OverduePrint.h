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

    void Proc_SetArray(Date date, int wcd);

    // "　印　刷": nullopt after "指定条件で未接種はありません。" when nothing
    // is overdue. `vaccineText` is the filter's text, such as "全て".
    std::optional<Document> print(Date date, int wcd, const std::string& vaccineText);

    Document Proc_Print(Date date, const std::string& vaccineText) const;

    std::vector<VaccineChoice> vaccines;
    Date defaultDate;
    std::vector<TrecPRN> aryPrn;

private:
    db::Database& db_;
    Prompter& prompter_;
    Clock& clock_;
};

} // namespace rimo::print
