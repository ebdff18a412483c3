#pragma once
#include <memory>

#include "reports/MonthlyCounts.h"
#include "ui/AppContext.h"
#include "ui/Cursors.h"
#include "ui/FrmBase.h"

class QLabel;
class QPushButton;

namespace rimo::db {
class ServerClock;
}

namespace rimo::ui {
class TDBGrid;
class TGridModel;
class TplDateEdit;
} // namespace rimo::ui

namespace rimo::reports {

// "月別接種件数": the routine doses given in a month, counted by vaccine
// and dose number, with the doses behind the selected count; printed or
// saved as CSV. Opens on the previous month by the server's date.
class TFrmMonthlyCounts : public ui::TFrmBase {
    Q_OBJECT
public:
    TFrmMonthlyCounts(ui::AppContext& context, QWidget* parent);
    ~TFrmMonthlyCounts() override;

    // Reads the counts of the month shown in dtpMonth and selects the first count.
    void load();
    const MonthlyCounts& counts() const { return counts_; }

    ui::TplDateEdit* dtpMonth;
    QPushButton* bbtnShow; // 表示
    QLabel* lblTotal; // "合計 12 件"
    ui::TDBGrid* dbgCounts; // ワクチン, 回, 件数
    ui::TGridModel* countsModel;
    ui::TDBGrid* dbgDoses; // 患者ID, 氏名, 接種日, ロット of the selected count
    ui::TGridModel* dosesModel;
    QPushButton* bbtnPrint;
    QPushButton* bbtnCsv;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showDoses();
    void bbtnPrintClick();
    void bbtnCsvClick();
    // Reads the month again when the field shows another month than the
    // counts: false when it cannot be read (the error was shown).
    bool current();

    ui::AppContext& context_;
    ui::CursorSafePrompter prompter_;
    std::unique_ptr<db::ServerClock> clock_;
    MonthlyCounts counts_;
    bool loaded_ = false;
    bool initialised_ = false;
};

} // namespace rimo::reports
