#pragma once
#include "ui/AppContext.h"
#include "ui/FrmBase.h"

class QAction;
class QMenuBar;
class QPushButton;

namespace rimo::ui {

class TWakuLabel;

// The main menu: the program's main window, a narrow column at the left edge
// of the work area that opens every other screen. Closing it ends the
// program. A button or menu item whose screen is not part of the program yet
// stays disabled.
class TFrmMainMenu : public TFrmBase {
    Q_OBJECT
public:
    static constexpr int kWidth = 260;

    explicit TFrmMainMenu(AppContext& context, QWidget* parent = nullptr);

    // Shows the login over the menu (the connection is open). On success the
    // user label shows a blank and the user's name; false on cancel.
    bool Proc_LogIn();
    // Brings the menu (and a screen open over it) to the front.
    void bringToFront();

    QMenuBar* menuBar;
    QAction* mnuMaintenance;
    QAction* mnuBackup;
    QAction* mnuRestore;
    QAction* mnuHelp;
    QAction* mnuVersion;
    TWakuLabel* lblName;
    QPushButton* bbtn02; // 患者登録
    QPushButton* bbtn03; // 接種スケジュール管理
    QPushButton* bbtn04; // 当日接種一覧
    QPushButton* bbtn05; // 未接種一覧
    QPushButton* bbtn06; // カレンダーのみ印刷
    QPushButton* bbtn07; // 記録・報告

protected:
    // Top-left corner of the work area, 260 wide, the work area's height.
    void placeWindow() override;

private:
    QPushButton* menuButton(const QString& caption, const QString& icon, const char* name);
    void mnuMaintenanceClick();
    void mnuVersionClick();

    AppContext& context_;
    bool replaced_ = false;
};

} // namespace rimo::ui
