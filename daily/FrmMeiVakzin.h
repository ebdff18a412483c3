#pragma once
#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include <vector>

#include "daily/DoseRecords.h"
#include "daily/FrmDoseList.h"
#include "daily/ScheduleDetail.h"
#include "db/ServerClock.h"

class QAction;
class QCheckBox;
class QComboBox;
class QMenu;

namespace rimo::ui {

class TDBGrid;
class TGridModel;
class TWakuLabel;

// The per-patient vaccination detail: the header of schedule FKNO with its
// patient and every planned dose, where staff record doses as given or take
// the mark back, postpone doses and print the schedule. Opened maximised;
// returns nothing. A schedule that is gone, or has no line left, is reported
// and the screen closes by itself.
class TFrmMeiVakzin : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmMeiVakzin(AppContext& context, QWidget* parent = nullptr);

    int FKNO = 0;

    // Loads the list with the filters (the column sort is not applied again).
    void Proc_DispDBG();
    // "実施" (KBN 1) or "取消" (KBN 0) for the current row.
    void record(int KBN);

    TWakuLabel* lblID;
    TWakuLabel* lblKANA;
    TWakuLabel* lblNAME;
    TWakuLabel* lblBIRTH;
    TWakuLabel* lblSEX;
    TWakuLabel* lblBIKO;
    TWakuLabel* lblSCDTE;
    TWakuLabel* lblSTRDTE;
    TWakuLabel* lblENDDTE;
    TWakuLabel* lblAGE;
    QComboBox* cmbVakzin;
    QCheckBox* cbKflg;
    TDBGrid* dbgMei;
    TGridModel* model;
    // The current row's administration record ("実施記録なし" for a given dose
    // without one, nothing for an open dose).
    TWakuLabel* lblRecord;
    QMenu* ppmSC;
    QAction* mnuJissi; // 実施
    QAction* mnuTorikesi; // 取消
    QPushButton* bbtnPrint;
    QPushButton* bbtnHistory; // 履歴: the schedule's change history
    QPushButton* bbtnEnki;
    QPushButton* bbtnTorikesi;
    QPushButton* bbtnJissi;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Proc_Init();
    void load();
    void applyRowRules();
    void bbtnEnkiClick();
    void bbtnPrintClick();
    void bbtnHistoryClick();
    void showRecord();

    AppContext& context_;
    db::ServerClock clock_;
    ScheduleDetail detail_;
    DosePopup popup_;
    DoseButtons buttons_;
    std::vector<DoseRecord> records_;
    bool shown_ = false;
    bool loading_ = false;
};

} // namespace rimo::ui
