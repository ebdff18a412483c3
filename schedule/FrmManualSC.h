#pragma once
#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "schedule/ManualSchedule.h"

class QToolButton;

namespace rimo::ui {

class TDBGrid;
class TGridModel;
class TNumberEdit;
class TWakuLabel;

// The manual schedule list: one patient's schedule dose by dose, where staff
// add a vaccine, change a vaccine's dates (both in the single-vaccine
// editor), remove a vaccine or open the detail. The caller sets FKNO (0 for
// a new schedule, whose patient is chosen here) before exec() and reads it
// afterwards: the schedule now shown, 0 when there is none. Opened maximised.
class TFrmManualSC : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmManualSC(AppContext& context, QWidget* parent = nullptr);

    int FKNO = 0;

    // Shows the patient of the number field ("追加" follows whether it exists).
    void Proc_DspKanja();
    // Reloads the list and the enabled state of the buttons.
    void Proc_DispDBG();

    TNumberEdit* nedtID;
    QToolButton* sbSrc;
    TWakuLabel* lblKANA;
    TWakuLabel* lblNAME;
    TWakuLabel* lblBIRTH;
    TWakuLabel* lblSEX;
    TWakuLabel* lblBIKO;
    TDBGrid* dbgMei;
    TGridModel* model;
    QPushButton* bbtnAdd;
    QPushButton* bbtnUpd;
    QPushButton* bbtnDel;
    QPushButton* bbtnShosai;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Proc_Init();
    void showPatient();
    // While a schedule is shown its patient cannot be changed.
    void lockPatient(bool locked);
    void showList();
    void selectRow(int row);
    void bbtnAddClick();
    void bbtnUpdClick();
    void bbtnDelClick();
    void bbtnShosaiClick();
    template <typename F>
    void guarded(F&& f);

    AppContext& context_;
    schedule::ManualScheduleList list_;
    bool shown_ = false;
};

} // namespace rimo::ui
