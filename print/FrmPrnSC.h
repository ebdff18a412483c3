#pragma once
#include <memory>

#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "print/FrmPrnParts.h"

class QButtonGroup;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace rimo::print {

class SchedulePrint;

// The schedule print dialog: the doses of one schedule in a period of
// months, as a dated list, strip pages or month grids, shown in the preview.
// The caller sets FKNO before showing it; a schedule that is gone (or 0) is
// reported and the dialog closes by itself. The layout and, for the month
// grids, the months per page are kept in the settings file.
class TFrmPrnSC : public ui::TFrmBase {
    Q_OBJECT
public:
    explicit TFrmPrnSC(ui::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmPrnSC() override;

    int FKNO = 0;

    ui::TWakuLabel* lblID;
    ui::TWakuLabel* lblKANA;
    ui::TWakuLabel* lblNAME;
    ui::TWakuLabel* lblBIRTH;
    ui::TWakuLabel* lblSEX;
    ui::TWakuLabel* lblBIKO;
    QButtonGroup* rgPtn; // ids 0 "接種予定一覧", 1 "カレンダー(短冊)", 2 "カレンダー"
    QComboBox* cmbMsu; // "一枚月数"
    ui::TplDateEdit* dtpFrom;
    ui::TplDateEdit* dtpTo;
    QPushButton* bbtnBirth; // "生"
    QPushButton* bbtnYear; // "年"
    QPushButton* bbtnPrint;

    // The options from the settings file, the patient and the period.
    void Proc_Init();

protected:
    void showEvent(QShowEvent* event) override;
    // Every way of closing stores the options.
    void done(int result) override;

private:
    void bbtnPrintClick();
    void bbtnBirthClick();
    void bbtnYearClick();

    ui::AppContext& ctx_;
    CursorSafePrompter prompter_;
    std::unique_ptr<SchedulePrint> job_;
    std::unique_ptr<PatientBlock> block_;
    bool initialised_ = false;
};

} // namespace rimo::print
