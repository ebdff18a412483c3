#pragma once
#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "masters/FrmMntKanja.h" // TNameEdit: the name field with reading capture
#include "masters/Vaccines.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace rimo::ui {

class TDBGrid;
class TGridModel;
class TNumberEdit;

// The vaccine master: the list of vaccines at the left, the editor at the
// right. The kana reading fills itself from what the input method commits
// into the name.
class TFrmMntVakzin : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmMntVakzin(AppContext& ctx, QWidget* parent = nullptr);

    TDBGrid* dbgMei;
    TGridModel* model;
    TNumberEdit* nedtWCD;
    QLineEdit* edtKana;
    TNameEdit* edtName;
    QLineEdit* edtRName;
    QLineEdit* edtKIGO;
    QComboBox* cmbSyu;
    QCheckBox* cbNini;
    QCheckBox* cbDspFlg;
    QPushButton* bbtnDel;
    QPushButton* bbtnUpd;

    void Proc_Init();
    void Proc_DispDBG();
    void bbtnUpdClick();
    void bbtnDelClick();
    // Leaving the code field: look the code up.
    void nedtWCDExit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillFromRow(int row);
    void fill(const Vaccine& v);
    void locate(int WCD);
    Vaccine entered() const;

    AppContext& ctx_;
    VaccineMaster master_;
    bool fillOnRowChange_ = true;
    bool initialised_ = false;
};

} // namespace rimo::ui
