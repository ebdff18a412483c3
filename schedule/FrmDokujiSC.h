#pragma once
#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "core/Date.h"
#include "db/ServerClock.h"
#include "schedule/AgeRules.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace rimo::ui {

class TDBGrid;
class TGridModel;
class TNumberEdit;
class TplDateEdit;
class TWakuLabel;

// Creation of a schedule from a custom pattern: the patient, the start date
// and the pattern, whose doses are listed with their order numbers;
// "　作　成" dates the order groups and stores the schedule. The caller reads
// FKNO after the screen closes (0: nothing stored).
class TFrmDokujiSC : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmDokujiSC(AppContext& context, QWidget* parent = nullptr);

    int FKNO = 0;
    Date FBirth; // of the patient shown; 0 when none
    bool Fnora = false; // the sibling patient system can be read

    // Shows the patient of the number field and the age on the start date.
    void Proc_DspKanja();
    void Proc_DispAge();
    // Lists the doses of the chosen pattern.
    void Proc_DispDBG();

    TNumberEdit* nedtID;
    QToolButton* sbSrc;
    TWakuLabel* lblKANA;
    TWakuLabel* lblNAME;
    TWakuLabel* lblBIRTH;
    TWakuLabel* lblSEX;
    TplDateEdit* dtpSDte;
    QPushButton* BitBtn1; // 次接種可能日
    TWakuLabel* lblAGE;
    QComboBox* cmbDokuji;
    TDBGrid* dbgMei;
    TGridModel* model;
    QLineEdit* edtBiko;
    QPushButton* bbtnExec;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Proc_Init();
    void BitBtn1Click();
    void bbtnExecClick();
    template <typename F>
    void guarded(F&& f);

    AppContext& context_;
    schedule::AgeRules ages_;
    db::ServerClock clock_;
    bool shown_ = false;
};

} // namespace rimo::ui
