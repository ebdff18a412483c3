#pragma once
#include <QDialog>

#include "app/Login.h"

class QLineEdit;
class QPushButton;

namespace rimo::ui {

// The login dialog: a user id and a password checked against the users
// table. OK once logged in (the session then holds the user); cancel after
// "キャンセル" or the third failed attempt.
class TFrmLogIn : public QDialog {
    Q_OBJECT
public:
    TFrmLogIn(db::Database& db, const Settings& settings, Prompter& prompter, Session& session,
              QWidget* parent = nullptr);

    int FintCnt() const { return check_.FintCnt(); }

    QLineEdit* edtUser;
    QLineEdit* edtPass;
    QPushButton* Button1; // ログイン
    QPushButton* Button2; // キャンセル

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();

    Prompter& prompter_;
    LoginCheck check_;
};

} // namespace rimo::ui
