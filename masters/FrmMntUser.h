#pragma once
#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "masters/Users.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace rimo::ui {

class TDBGrid;
class TGridModel;

// The users who may log in: the list at the left, the editor at the right.
// The logged-in user (the session's FstrUserID) cannot be deleted.
class TFrmMntUser : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmMntUser(AppContext& ctx, QWidget* parent = nullptr);

    TDBGrid* dbgMei;
    TGridModel* model;
    QLineEdit* edtID;
    QLineEdit* edtPass;
    QLineEdit* edtKana;
    QLineEdit* edtName;
    // The rank choice stays hidden: every user saved here is an administrator.
    QGroupBox* rgrpRank;
    QPushButton* bbtnInsert;
    QPushButton* bbtnDelete;

    void Proc_Init();
    void Proc_DispDBG();
    void bbtnInsertClick();
    void bbtnDeleteClick();
    // Leaving the user ID: a known user is shown, an unknown one starts blank.
    void edtIDExit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillFromRow(int row);
    void locate(const QString& USERID);

    AppContext& ctx_;
    UserMaster master_;
    bool fillOnRowChange_ = true;
    bool initialised_ = false;
};

} // namespace rimo::ui
