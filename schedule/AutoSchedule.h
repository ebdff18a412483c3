#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Date.h"
#include "core/Product.h"
#include "core/Prompter.h"
#include "db/Database.h"
#include "schedule/AgeRules.h"
#include "schedule/ClosedDays.h"
#include "schedule/VaccineMasters.h"

namespace rimo::schedule {

// Title of every message of the automatic creation.
inline constexpr const char* kAutoScTitle = "接種スケジュール作成";
// A plan whose day under consideration passes this many days after the start
// date can never be completed (its masters do not allow it): it stops.
inline constexpr int kMaxPlanDays = 40000;

struct TargetVaccine {
    int WCD = 0;
    std::string WNAME;
};

// What the automatic schedule screen (and `rimo plan auto`) collects.
struct AutoScInput {
    int patientId = 0;
    Date startDate;
    // The routine targets, then the voluntary targets, each in displayed
    // order: ties of the planning priority keep this order.
    std::vector<TargetVaccine> vaccines;
    bool douji = false; // simultaneous vaccination ("する")
    bool firstAlone = false; // "初回は同時接種しない"; counts even while douji is off
    int dmax = 0; // doses a day at most; 0 = no limit
    std::string note; // BIKO
};

// One planned dose, in the order the lines are stored.
struct PlannedDose {
    int WCD = 0;
    int RNO = 0;
    int WPTN = 0;
    Date SDTE;
};

// Automatic creation of a schedule: checks and preparation, day-by-day
// planning, storage of the header and its lines in one transaction.
class AutoSchedule {
public:
    // One target vaccine with its pattern in use.
    struct Trec {
        int WCD = 0;
        std::string WNAME;
        int WPTN = 0;
        int STRM = 0; // the pattern's window, in `unit`
        int ENDM = 0;
        int KAISU = 0;
        int KPTN = 0; // waiting interval of the vaccine's kind
        int KANKAKU = 0;
        bool SUMI = false; // last dose planned
        AgeUnit unit = AgeUnit::Months;
        std::optional<int> LASTM; // no dose after this age without asking
        KindInterval kind; // the waiting period and whom it holds back
        Date blockedUntil; // no dose before this day: the waiting periods that hold it back
        bool lateAsked = false; // the user let a dose fall after LASTM
    };
    // One dose of a vaccine.
    struct TrecSC {
        Date SDTE; // planned date; null = not yet planned
        int KPTN = 0; // interval to the next dose (0 for the last dose)
        int KANKAKU = 0;
        int KMON = 0; // minimum month age of the next dose
        int BRNO = 0; // the dose the interval counts from (0: this one)
        Date JDTE; // earliest date of the next dose, once this one is planned
    };
    // Where the screen puts the focus after a refused check.
    enum class Focus { None, PatientId, StartDate, Note };

    AutoSchedule(db::Database& db, Prompter& prompter, Clock& clock, AutoScInput input);

    // Plans against this closed-day source instead of a fresh RangeClosedDays
    // per run (the source must outlive the run).
    void setClosedDays(ClosedDaySource* source) { closedDays_ = source; }

    // Checks the inputs and builds the working arrays; false when a check
    // failed (its message was shown) or the user declined.
    bool Func_BefCheck();
    // Switches vaccine `pIdx` to its pattern whose window contains month age
    // `pMsu`; false when there is none or its dose rules are missing.
    bool Func_ResetArray(size_t pIdx, int pMsu);
    // Plans, then stores; FKNO() holds the new number on success.
    void Proc_SetSC();
    // The planning half of Proc_SetSC; false when the plan was stopped.
    bool Func_Plan();
    // The storage half of Proc_SetSC; false when the write failed.
    bool Func_Store();

    int FKNO() const { return FKNO_; }
    Date FBirth() const { return FBirth_; }
    Focus focus() const { return focus_; }
    const std::vector<Trec>& aryRec() const { return aryRec_; }
    const std::vector<std::vector<TrecSC>>& aryRecSC() const { return aryRecSC_; }
    // Every dose of the plan in storage order: vaccines by priority, doses in order.
    std::vector<PlannedDose> doses() const;

private:
    bool refuse(const std::string& text, Focus focus = Focus::None);
    bool loadDoseRules(size_t idx, bool resetDates);
    bool checkKaisu(size_t idx);
    void setPattern(Trec& r, const VaccinePattern& p);
    // The child's age on the day under consideration in each unit, worked
    // out once per day (the loop asks for it per vaccine).
    struct DayAges {
        Date day;
        int byUnit[3] = {0, 0, 0};
        int of(AgeUnit unit) const { return byUnit[int(unit)]; }
    };
    DayAges agesOn(Date d) const;
    bool eligible(size_t v, const DayAges& today) const;
    bool placeDose(size_t v, size_t d, const DayAges& today, std::vector<size_t>& placedToday);

    db::Database& db_;
    Prompter& prompter_;
    Clock& clock_;
    AutoScInput input_;
    ClosedDaySource* closedDays_ = nullptr;
    std::optional<VaccineMasters> masters_;
    AgeRules rules_;
    bool unitUsed_[3] = {false, false, false}; // the units of the chosen vaccines' windows

    Date FBirth_;
    int FKNO_ = 0;
    Focus focus_ = Focus::None;
    std::vector<Trec> aryRec_;
    std::vector<std::vector<TrecSC>> aryRecSC_;
};

struct AutoScResult {
    bool checked = false; // the checks passed (the screen then closes)
    AutoSchedule::Focus focus = AutoSchedule::Focus::None; // the entry a refused check points at
    bool ok = false; // planned (and stored unless a dry run)
    int kno = 0; // the new schedule; 0 for a dry run or a failure
    std::vector<PlannedDose> doses;
};

// Runs the whole creation as the screen's button does; with `dryRun` it plans
// without storing.
AutoScResult Func_CreateAuto(db::Database& db, Prompter& prompter, Clock& clock, const AutoScInput& input, bool dryRun,
                             ClosedDaySource* closedDays = nullptr);

} // namespace rimo::schedule
