#pragma once
#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "core/Date.h"
#include "print/FrmPrnParts.h"
#include "schedule/Postponement.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace rimo::ui {

class TplDateEdit;

// The postponement dialog: moves the doses of one planned date of schedule
// FKNO to a later date, re-planning every later dose ("する") or moving only
// that date's doses ("しない"). The caller sets FKNO and FSDTE (the planned
// date it stands on) before exec(); a close with OK means the schedule was
// changed and the caller reads its list again.
class TFrmEnkiSC : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmEnkiSC(AppContext& context, QWidget* parent = nullptr);

    int FKNO = 0;
    Date FSDTE;

    QComboBox* cmbBefDte;
    QLabel* Image1; // the arrow between the two dates
    TplDateEdit* dtpAftDte;
    QPushButton* bbtnSNext;
    QGroupBox* rgReset;
    QRadioButton* rdSuru;
    QRadioButton* rdSinai;
    QLabel* Label1;
    QPushButton* bbtnExec;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Proc_Init();
    void bbtnSNextClick();
    void bbtnExecClick();

    AppContext& context_;
    CursorSafePrompter prompter_;
    schedule::Postponement logic_;
    bool shown_ = false;
};

} // namespace rimo::ui
