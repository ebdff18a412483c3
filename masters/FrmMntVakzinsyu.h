#pragma once
#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "masters/VaccineKinds.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rimo::ui {

class TDBGrid;
class TGridModel;
class TNumberEdit;

// The vaccine kind master: the list of kinds at the left, the editor at the
// right; "　削　除" deletes the list's current kind, "　登　録" saves the editor.
class TFrmMntVakzinsyu : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmMntVakzinsyu(AppContext& ctx, QWidget* parent = nullptr);

    TDBGrid* dbgMei;
    TGridModel* model;
    TNumberEdit* nedtWSYU;
    QLineEdit* edtWSYUNM;
    QLineEdit* edtWSYURNM;
    TNumberEdit* nedtKANKAKU;
    QComboBox* cmbKPTN;
    QPushButton* bbtnDel;
    QPushButton* bbtnUpd;

    void Proc_Init();
    void Proc_DispDBG();
    void bbtnUpdClick();
    void bbtnDelClick();
    // Leaving the code field: look the code up.
    void nedtWSYUExit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillFromRow(int row);
    void locate(int WSYU);
    VaccineKind entered() const;

    AppContext& ctx_;
    VaccineKindMaster master_;
    bool fillOnRowChange_ = true;
    bool initialised_ = false;
};

} // namespace rimo::ui
