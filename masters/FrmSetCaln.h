#pragma once
#include <array>

#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "masters/CalendarFill.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace rimo::ui {

class TNumberEdit;
class TplDateEdit;

// The automatic closed-day setting: fills the calendar of closed days for a
// period from the holiday rules, chosen weekdays and a year-end window. The
// choices are remembered in the settings file (section "SETCALN").
class TFrmSetCaln : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmSetCaln(AppContext& ctx, QWidget* parent = nullptr);

    TplDateEdit* dtpFDte;
    TplDateEdit* dtpTDte;
    QCheckBox* cbDel;
    // cb[1] "日・祝・祭", cb[2] Monday ... cb[7] Saturday (index 0 unused).
    std::array<QCheckBox*, 8> cb{};
    QCheckBox* cbNen;
    TNumberEdit* nedtFDay;
    TNumberEdit* nedtTDay;
    QLabel* lblFDte;
    QLabel* lblTDte;
    QPushButton* bbtnExec;

    void Proc_Init();
    void bbtnExecClick();
    // The choices on the screen as the run takes them.
    CalendarFillOptions options() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cbNenClick();
    void saveSettings();

    AppContext& ctx_;
    bool initialised_ = false;
};

} // namespace rimo::ui
