#pragma once
#include "ui/AppContext.h"
#include "masters/FrmListEditor.h"
#include "masters/VaccineKinds.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rimo::ui {

class TNumberEdit;

// The vaccine kind master: the list of kinds at the left, the editor at the
// right; "　削　除" deletes the list's current kind, "　登　録" saves the editor.
class TFrmMntVakzinsyu : public TFrmListEditor {
    Q_OBJECT
public:
    explicit TFrmMntVakzinsyu(AppContext& ctx, QWidget* parent = nullptr);

    TNumberEdit* nedtWSYU;
    QLineEdit* edtWSYUNM;
    QLineEdit* edtWSYURNM;
    TNumberEdit* nedtKANKAKU;
    QComboBox* cmbKPTN;
    QComboBox* cmbWAITKBN; // whom the waiting period holds back
    QPushButton* bbtnDel;
    QPushButton* bbtnUpd;

    void Proc_Init() override;
    void Proc_DispDBG() override;
    void bbtnUpdClick();
    void bbtnDelClick();
    // Leaving the code field: look the code up.
    void nedtWSYUExit();

private:
    void fillFromRow(int row) override;
    VaccineKind entered() const;

    AppContext& ctx_;
    VaccineKindMaster master_;
};

} // namespace rimo::ui
