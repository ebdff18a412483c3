#pragma once
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/Prompter.h"
#include "db/Database.h"
#include "schedule/PatientPanel.h"

namespace rimo::schedule {

// One stored dose of the schedule as the manual schedule list shows it.
struct ManualScRow {
    int KNO = 0, WCD = 0, RNO = 0;
    Date SDTE;
    int JFLG = 0;
    Date JDTE;
    int WPTN = 0;
    std::string BIKO; // the header's remark
    std::string SKEY; // WCD and RNO as one key, to find the row again after a refresh
    std::string WNAME, WSYURNM;
    std::string JMK; // "済" when given
};

// The manual schedule list without its window: one patient's schedule dose by
// dose, the checks before the single-vaccine editor opens, and removing a
// vaccine. The patient cannot be changed while a schedule is shown (FKNO not
// 0): it is locked from the first vaccine added and unlocked when the last
// vaccine is removed together with the header.
class ManualScheduleList {
public:
    ManualScheduleList(db::Database& db, Prompter& prompter, bool Fnora = false)
        : db_(db), prompter_(prompter), Fnora_(Fnora)
    {
    }

    int FKNO = 0; // set by the caller; read back after the screen closes

    // Fills the screen: the schedule's patient (locked) and the list. False
    // when that failed ("Step-3 Error" or "Step-5 Error" was shown).
    bool Proc_Init();
    // Shows patient `pID` (refreshed from the sibling system first when it is on).
    const PatientPanel& Proc_DspKanja(long long pID);
    // Reloads the list.
    void Proc_DispDBG();

    const PatientPanel& patient() const { return patient_; }
    long long patientId() const { return patient_.ID; } // the patient number field
    bool patientLocked() const { return locked_; } // the number field is disabled
    bool canAdd() const { return patient_.found; } // "　追　加" enabled
    const std::vector<ManualScRow>& rows() const { return rows_; }
    bool hasRows() const { return !rows_.empty(); } // "修正", "削除", "詳細表示" enabled
    std::string remark() const { return rows_.empty() ? std::string() : rows_.front().BIKO; }
    // The first row whose key starts with `skey` (ignoring case); -1 when none.
    int findRow(const std::string& skey) const;

    // "　追　加", before the editor opens (mode 1, this patient, FKNO, vaccine
    // 0): true when it may open.
    bool Func_BefAdd(long long pID);
    // The editor closed with OK: its schedule number is now shown.
    void Proc_AfterAdd(int editorKNO);

    // "　修　正": may the dates of this vaccine be changed?
    bool Func_ChkPtn(int pWCD, int pWPTN);
    // The editor closed with OK: reloads and returns the row to select again.
    int Proc_AfterUpd(const std::string& skey);

    // Removes a vaccine from the schedule, and the header with the last one,
    // when the schedule's lines are still those the list shows; otherwise
    // says that another workstation changed them and writes nothing.
    bool Func_Delete(int pWCD);
    // "　削　除" on row `row`: asks, removes, reloads. True when removed.
    bool Proc_Del(size_t row);

private:
    db::Database& db_;
    Prompter& prompter_;
    bool Fnora_;
    PatientPanel patient_;
    bool locked_ = false;
    std::vector<ManualScRow> rows_;
};

} // namespace rimo::schedule
