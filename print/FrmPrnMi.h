#pragma once
#include <memory>

#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "print/FrmPrnParts.h"

class QComboBox;
class QPushButton;

namespace rimo::db {
class ServerClock;
}

namespace rimo::print {

class OverduePrint;

// The list of planned doses due on or before a date and not yet given,
// across all patients, optionally for one vaccine. Given nothing; it keeps
// its choices while open and forgets them on closing.
class TFrmPrnMi : public ui::TFrmBase {
    Q_OBJECT
public:
    explicit TFrmPrnMi(ui::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmPrnMi() override;

    QComboBox* cmbVakzin; // "全て" (0), then the vaccines shown in lists, each with its WCD
    ui::TplDateEdit* dtpDte;
    QPushButton* bbtnPrint;

    // The vaccine filter and yesterday by the server's clock.
    void Proc_Init();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bbtnPrintClick();

    ui::AppContext& ctx_;
    CursorSafePrompter prompter_;
    std::unique_ptr<db::ServerClock> clock_;
    std::unique_ptr<OverduePrint> job_;
    bool initialised_ = false;
};

} // namespace rimo::print
