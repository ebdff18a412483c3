#pragma once
#include "ui/AppContext.h"
#include "ui/FrmBase.h"

class QLineEdit;
class QPushButton;

namespace rimo::ui {

// The clinic's name, address and telephone, which the printed records carry
// at their foot. Opened from the maintenance menu; saving closes it.
class TFrmMntClinic : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmMntClinic(AppContext& context, QWidget* parent = nullptr);

    QLineEdit* edtName;
    QLineEdit* edtAddress;
    QLineEdit* edtTel;
    QPushButton* bbtnSave;

    // Shows the stored settings.
    void Proc_Init();
    // "　保　存": stores the entries and closes; stays open after a warning.
    void bbtnSaveClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& context_;
    bool initialised_ = false;
};

} // namespace rimo::ui
