#pragma once
#include "ui/AppContext.h"
#include "masters/FrmListEditor.h"
#include "masters/Users.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace rimo::ui {

// The users who may log in: the list at the left, the editor at the right.
// The logged-in user (the session's FstrUserID) cannot be deleted.
class TFrmMntUser : public TFrmListEditor {
    Q_OBJECT
public:
    explicit TFrmMntUser(AppContext& ctx, QWidget* parent = nullptr);

    QLineEdit* edtID;
    QLineEdit* edtPass;
    QLineEdit* edtKana;
    QLineEdit* edtName;
    QCheckBox* chkDoc; // 医師: offered as the doctor when a dose is recorded
    // The rank choice stays hidden: every user saved here is an administrator.
    QGroupBox* rgrpRank;
    QPushButton* bbtnInsert;
    QPushButton* bbtnDelete;

    void Proc_Init() override;
    void Proc_DispDBG() override;
    void bbtnInsertClick();
    void bbtnDeleteClick();
    // Leaving the user ID: a known user is shown, an unknown one starts blank.
    void edtIDExit();

private:
    void fillFromRow(int row) override;

    AppContext& ctx_;
    UserMaster master_;
};

} // namespace rimo::ui
