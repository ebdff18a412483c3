#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Date.h"
#include "core/Prompter.h"
#include "core/Settings.h"
#include "db/Database.h"
#include "schedule/AutoSchedule.h"
#include "schedule/PatientPanel.h"
#include "schedule/ScheduleStore.h"

namespace rimo::schedule {

// Title band of the single-vaccine editor; its messages carry the window
// caption kApplicationTitle or the operation title kAutoScTitle.
inline constexpr const char* kMntScBand = "接種スケジュール手動作成";
// The warning dialog that lists the findings of the check before saving.
inline constexpr const char* kWarningCaption = "ワーニング情報";
inline constexpr const char* kWarningHeading = "以下のワーニングがありますが作成してよろしいですか？";
// Date rows of the editor: the start date and doses 2 to 7.
inline constexpr int kDoseRows = 7;
// Automatic dates give up when the candidate passes this many days after the start.
inline constexpr int kAutoDayLimit = 4000;

// One entry of the vaccine list.
struct TVakzin {
    int WCD = 0;
    std::string WNAME; // the entry's text
    std::string WSYURNM; // kind abbreviation
    int NINI = 0; // 1 = voluntary
};

// "日付自動設定条件": simultaneous vaccination, first dose alone, doses a day.
struct MntScOptions {
    bool douji = false;
    bool firstAlone = false; // counts only with douji
    int dmax = 0; // 0 = no limit; counts only with douji
};

// The options the automatic creation screen remembered (section AUTOSC).
MntScOptions Func_ReadMntScOptions(const Settings& settings);

// What one date row shows; row 1 is the start date.
struct DoseRowView {
    bool visible = false;
    bool closed = false; // "接種不可日"
    std::string age; // "1才3ヶ月"
};

// The single-vaccine editor without its window: adds one vaccine to a
// patient's schedule (FUPDKBN 1, creating the schedule when FKNO is 0) or
// changes the dates of one vaccine in it (FUPDKBN 2). It keeps what the
// screen's controls show (vaccine list, selection, the seven dates, options,
// remark) and the working set: every other vaccine of the schedule with its
// stored doses plus the selected vaccine with the dates on the screen.
class SingleVaccineEditor {
public:
    // One vaccine of the working set (SUMI is not used here).
    using Trec = AutoSchedule::Trec;
    // One dose of the working set.
    struct TrecSC {
        Date SDTE; // null = no date
        int KPTN = 0; // interval to the next dose
        int KANKAKU = 0;
        int KMON = 0; // minimum month age of the next dose
        int BRNO = 0; // the dose the interval counts from (0: this one)
        Date JDTE; // earliest date of the next dose
        int JFLG = 0; // 1 = given
        int RNO = 0;
    };
    // Where the screen puts the focus after a refused check.
    enum class Focus { None, VaccineList, DateField, Note };
    // Shows the warning lines; true for OK, false for cancel.
    using WarningDialog = std::function<bool(const std::vector<std::string>& lines)>;

    SingleVaccineEditor(db::Database& db, Prompter& prompter, Clock& clock);

    // Set by the caller before Proc_Init.
    int FUPDKBN = 1; // 1 add, 2 change
    int FID = 0; // patient
    int FKNO = 0; // schedule; 0 = none yet, the new number after a save
    int FWCD = 0; // the vaccine to change (mode 2)
    MntScOptions options;
    std::string BIKO; // remark, filled from the schedule by Proc_Init

    // Fills everything the screen shows when it opens; false when the
    // screen must close (its message was shown).
    bool Proc_Init();
    // The parts of Proc_Init: the patient (false: "患者情報が削除されました。"),
    // the schedule's remark, earliest date and lines (a save writes only over
    // exactly these lines), and the vaccine list (false:
    // nothing to add, or the vaccine to change is gone).
    bool Func_LoadPatient();
    void Func_LoadSchedule();
    bool Func_LoadVaccines();

    const PatientPanel& patient() const { return patient_; }
    Date FBirth() const { return patient_.BIRTH; }
    Date FBSTRDTE() const { return FBSTRDTE_; }

    // The vaccine list.
    const std::vector<TVakzin>& vaccines() const { return vaccines_; }
    int selected() const { return selected_; } // -1 = none
    const TVakzin* selectedVaccine() const;
    // Selects entry `index` (-1 = none) without running its handler.
    void select(int index);
    // The list's change handler: selects, resets the start date to the birth
    // date and sets the dates automatically.
    void Proc_SelVakzin(int index);
    static const char* niniText(int NINI) { return NINI == 1 ? "任意" : "定期"; }

    // The date of row `n` (1 = start date, 2 to 7 = doses).
    Date date(int n) const { return dates_.at(size_t(n - 1)); }
    const std::array<Date, kDoseRows>& dates() const { return dates_; }
    // Sets row `n`; refused (false, unchanged) before the birth date.
    bool setDate(int n, Date d);
    // "次接種可能日" of row n: the first open day after its date.
    void Proc_NextDay(int n);
    // "本　日": the server's date into the start date.
    void Proc_ToDay();

    // Proc_Disp: the number of dose rows shown, that is the doses of the
    // selected vaccine's pattern at the start date's month age (0 = none).
    int Func_DoseRows();
    // Every row as shown: rows beyond the pattern hidden, each shown row with
    // its closed-day mark and age (closed days read once for all rows).
    std::array<DoseRowView, kDoseRows> Proc_Disp();
    // The age at `pDte` as "1才3ヶ月"; empty without a birth date.
    std::string Proc_DispAge(Date pDte) const;
    // Whether one date is a closed day (its row's mark).
    bool Func_ChkCaln(Date pDte);

    // The check before saving: hard checks (message, false), then the
    // findings, shown through `dialog` when there are any.
    bool Func_BefCheck(const WarningDialog& dialog);
    const std::vector<std::string>& warnings() const { return warnings_; }
    Focus focus() const { return focus_; }
    int focusRow() const { return focusRow_; } // the date row of Focus::DateField

    // "日付自動設定": the selected vaccine's dates around the schedule's
    // other vaccines; false (dates unchanged) when a message ended the run.
    bool Proc_AutoDay();
    // The selected vaccine's doses as the last automatic run or check left
    // them in the working set.
    std::vector<PlannedDose> selectedDoses() const;

    // Stores header and lines in one transaction; false after the failure
    // message, or when the schedule's lines are no longer those
    // Func_LoadSchedule read (another workstation changed them).
    bool Func_Update();
    // "　作　成": check, confirm, store. True when stored (the screen closes with OK).
    bool Proc_Exec(const WarningDialog& dialog);

    const std::vector<Trec>& aryRec() const { return aryRec_; }
    const std::vector<std::vector<TrecSC>>& aryRecSC() const { return aryRecSC_; }
    size_t idx() const { return idx_; }

private:
    enum class Purpose { Check, AutoDay };
    bool Func_SetWorkingSet(Purpose purpose, Date start);
    void Proc_Findings();
    bool refuse(const char* title, const std::string& text, Focus focus = Focus::None, int row = 0);
    // The number of doses of the vaccine's pattern whose window holds `d`.
    std::optional<int> patternDoses(int wcd, Date d);

    db::Database& db_;
    Prompter& prompter_;
    Clock& clock_;
    AgeRules ages_;

    PatientPanel patient_;
    Date FBSTRDTE_;
    std::vector<TVakzin> vaccines_;
    int selected_ = -1;
    std::array<Date, kDoseRows> dates_{};

    std::vector<StoredLine> seen_; // the schedule's lines as Func_LoadSchedule read them
    std::vector<Trec> aryRec_;
    std::vector<std::vector<TrecSC>> aryRecSC_;
    size_t idx_ = 0;
    bool selectedMissing_ = false; // the selected vaccine got no pattern
    std::vector<std::string> warnings_;
    Focus focus_ = Focus::None;
    int focusRow_ = 0;
};

} // namespace rimo::schedule
