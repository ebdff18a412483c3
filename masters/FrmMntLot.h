#pragma once
#include <optional>

#include "masters/Lots.h"
#include "ui/AppContext.h"
#include "ui/FrmBase.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rimo::ui {

class TDBGrid;
class TGridModel;
class TplDateEdit;
class TWakuLabel;

// The vaccine products and their lots: the products listed at the top left
// with their editor at the right, the lots of the current product below
// with the lot editor. Reading a package's barcode into the scan field
// selects its product and fills the lot editor with its lot and expiry.
class TFrmMntLot : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmMntLot(AppContext& ctx, QWidget* parent = nullptr);

    TDBGrid* dbgPrd;
    TGridModel* prdModel;
    TWakuLabel* lblPrdCd;
    QComboBox* cmbVakzin;
    QLineEdit* edtPrdNm;
    QLineEdit* edtMaker;
    QComboBox* cmbRoute;
    QLineEdit* edtGtin;
    QPushButton* bbtnNewPrd;
    QPushButton* bbtnSavePrd;

    TDBGrid* dbgLot;
    TGridModel* lotModel;
    QLineEdit* edtScan;
    TWakuLabel* lblLotPrd;
    QLineEdit* edtLotNo;
    TplDateEdit* dtpExpiry;
    QPushButton* bbtnAddLot;
    QPushButton* bbtnRetire;
    QPushButton* bbtnReuse;

    void Proc_Init();
    // Reads the product list again and makes `PRDCD` current (the first row
    // when it is not listed).
    void loadProducts(int PRDCD);
    void bbtnNewPrdClick();
    void bbtnSavePrdClick();
    void bbtnAddLotClick();
    // Retires the current lot of the list, or puts it back in use.
    void setCurrentLotInUse(bool inUse);
    // Leaving the scan field: the barcode's product made current, its lot
    // and expiry put into the lot editor.
    void edtScanExit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The product being edited: 0 for a new one.
    int currentProduct() const { return editing_; }
    void fillProduct(int row);
    void clearProduct();
    void loadLots(const QString& selectLot = {});
    void fillLot(int row);
    Product entered() const;

    AppContext& ctx_;
    Lots lots_;
    int editing_ = 0;
    bool fillOnRowChange_ = true;
    bool initialised_ = false;
};

} // namespace rimo::ui
