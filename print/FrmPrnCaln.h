#pragma once
#include <memory>

#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "print/FrmPrnParts.h"

class QComboBox;
class QPushButton;

namespace rimo::ui {
class TNumberEdit;
}

namespace rimo::print {

class CalendarPrint;

// The calendar print dialog: empty month grids headed with the patient whose
// number is typed, for the family to write appointments on. Given nothing;
// nothing is kept in the settings file.
class TFrmPrnCaln : public ui::TFrmBase {
    Q_OBJECT
public:
    explicit TFrmPrnCaln(ui::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmPrnCaln() override;

    ui::TNumberEdit* nedtID;
    ui::TWakuLabel* lblKANA;
    ui::TWakuLabel* lblNAME;
    ui::TWakuLabel* lblBIRTH;
    ui::TWakuLabel* lblSEX;
    ui::TWakuLabel* lblBIKO; // stays empty here
    QComboBox* cmbMsu; // "一枚月数", "６ヶ月" at first
    ui::TplDateEdit* dtpFrom;
    ui::TplDateEdit* dtpTo;
    QPushButton* bbtnBirth; // "生"
    QPushButton* bbtnYear; // "年"
    QPushButton* bbtnPrint;

    // No patient; the period is this computer's current month and the 11
    // months after it.
    void Proc_Init();
    // Shows the patient of the typed number, or clears the patient block.
    void Proc_DspKanja(long long id);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bbtnPrintClick();
    void bbtnBirthClick();
    void bbtnYearClick();

    ui::AppContext& ctx_;
    CursorSafePrompter prompter_;
    std::unique_ptr<CalendarPrint> job_;
    std::unique_ptr<PatientBlock> block_;
    long long shownId_ = 0; // the number whose patient the block shows
    bool initialised_ = false;
};

} // namespace rimo::print
