#pragma once
#include <memory>
#include <string>

#include "reports/LotRecall.h"
#include "ui/AppContext.h"
#include "ui/Cursors.h"
#include "ui/FrmBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rimo::db {
class ServerClock;
}

namespace rimo::ui {
class TDBGrid;
class TGridModel;
} // namespace rimo::ui

namespace rimo::reports {

// "ロット回収": everybody given a lot, with their contact details, to be
// told of the lot's recall; printed or saved as CSV. The lot is typed or
// scanned from the package's barcode.
class TFrmLotRecall : public ui::TFrmBase {
    Q_OBJECT
public:
    TFrmLotRecall(ui::AppContext& context, QWidget* parent);
    ~TFrmLotRecall() override;

    // Looks for the lot the field holds; false when nothing was read (no
    // lot, or the error was shown).
    bool search();
    const LotRecall& recall() const { return recall_; }

    QLineEdit* edtLot;
    QPushButton* bbtnSearch; // 検　索
    QLabel* lblProducts; // the lot's products and how many patients
    ui::TDBGrid* dbgPatients;
    ui::TGridModel* model;
    QPushButton* bbtnPrint;
    QPushButton* bbtnCsv;

private:
    void bbtnPrintClick();
    void bbtnCsvClick();
    // The recall of the field's lot, read again when the field changed.
    bool current();
    void enableOutput();

    ui::AppContext& context_;
    ui::CursorSafePrompter prompter_;
    std::unique_ptr<db::ServerClock> clock_;
    LotRecall recall_;
    std::string searchedText_; // the field's text the recall was read for
    bool loaded_ = false;
};

} // namespace rimo::reports
