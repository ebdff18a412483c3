#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/Prompter.h"
#include "db/Database.h"
#include "print/PrintKit.h"

namespace rimo::print {

inline constexpr const char* kScheduleMsgTitle = "ワクチン接種スケジュール";

// One dose of the print period.
struct TrecWSC {
    Date SDTE;
    int WCD = 0;
    int RNO = 0;
    std::string WNAME, KIGO, WSYUNM, WSYURNM;
};

// The patient heading of the schedule and calendar prints, on the bottom
// line y: the name at 12 pt from xLeft and "(" + birth date text + "生)" at
// 12 pt ending at xRight. A name too long for the room before the birth date
// is set smaller (down to 6 pt) so that it ends 2 mm clear of it.
void printPatientHeading(PrintKit& kit, const std::string& name, const std::string& birthText, int xLeft, int xRight,
                         int y);

// The layouts, numbered as the dialog's choice is stored.
enum class ScheduleLayout { List = 0, Strip = 1, Calendar = 2 };

// The patient block of the print dialogs.
struct PrintPatient {
    int ID = 0;
    std::string KANA, NAME;
    int SEX = 0;
    Date BIRTH;
    std::string HBIKO; // the schedule's remark
};

// The schedule print: loads one schedule and lays out its doses of a period
// as a dated list, one strip page per month, or month grids.
class SchedulePrint {
public:
    SchedulePrint(db::Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    // Reads the patient and the schedule's first and last planned months.
    // False after the warning "接種スケジュールが削除されました。" (no header
    // or no line): the dialog closes.
    bool Proc_Init(int kno);

    // Fills FSetumei and aryWSC with the doses from the first day of
    // `fromMonth`'s month to the last day of `toMonth`'s month.
    void Proc_SetArray(Date fromMonth, Date toMonth);

    // "生": the period starts with the birth month (when the birth date is known).
    void setStartToBirth();
    // "年": the period ends 11 months after its start.
    void setEndToYear();

    // "　印　刷": the doses of the period in the chosen layout; nullopt after
    // "接種予定がありません。" when the period holds none. `monthsPerPage`
    // (1, 2, 4 or 6) applies to the month grids only.
    std::optional<Document> print(ScheduleLayout layout, int monthsPerPage, Date fromMonth, Date toMonth);

    Document Proc_PrintPtn1() const;
    Document Proc_PrintPtn2(Date fromMonth, Date toMonth) const;
    Document Proc_PrintPtn3(int monthsPerPage, Date fromMonth, Date toMonth) const;

    int FKNO = 0;
    Date FBirth;
    PrintPatient patient;
    Date startMonth, endMonth; // first days of the first and last planned months
    std::string FSetumei;
    std::vector<TrecWSC> aryWSC;

private:
    void patientHeading(PrintKit& kit) const;

    db::Database& db_;
    Prompter& prompter_;
};

} // namespace rimo::print
