#pragma once
#include "ui/AppContext.h"
#include "masters/FrmListEditor.h"
#include "masters/FrmMntKanja.h" // TNameEdit: the name field with reading capture
#include "masters/Vaccines.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace rimo::ui {

class TNumberEdit;

// The vaccine master: the list of vaccines at the left, the editor at the
// right. The kana reading fills itself from what the input method commits
// into the name.
class TFrmMntVakzin : public TFrmListEditor {
    Q_OBJECT
public:
    explicit TFrmMntVakzin(AppContext& ctx, QWidget* parent = nullptr);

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

    void Proc_Init() override;
    void Proc_DispDBG() override;
    void bbtnUpdClick();
    void bbtnDelClick();
    // Leaving the code field: look the code up.
    void nedtWCDExit();

private:
    void fillFromRow(int row) override;
    void fill(const Vaccine& v);
    Vaccine entered() const;

    AppContext& ctx_;
    VaccineMaster master_;
};

} // namespace rimo::ui
