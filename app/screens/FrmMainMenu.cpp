/*
 * Builds the main menu window on TFrmBase: a menu bar, a user-name label and six large buttons in
 * a centred column. Each button opens its screen with the shared AppContext. placeWindow fixes the
 * window to the left edge of the work area at the work area's full height, and places it once more
 * after the window frame is known. Proc_LogIn needs the connection already stored in the context.
 * It shows the login modally and, on success, puts the user's name in the label. bringToFront
 * raises the menu and any modal screen open over it.
 */
#include "app/screens/FrmMainMenu.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/screens/FrmLogIn.h"
#include "app/screens/FrmMntMenu.h"
#include "app/screens/FrmVer.h"
#include "app/screens/Help.h"
#include "app/screens/ScreenWiring.h"
#include "backup/FrmBackUp.h"
#include "backup/FrmRestore.h"
#include "core/Product.h"
#include "print/FrmPrnCaln.h"
#include "print/FrmPrnMi.h"
#include "reports/FrmReportMenu.h"
#include "ui/Icons.h"
#include "ui/Labels.h"
#include "ui/Style.h"

namespace rimo::ui {

TFrmMainMenu::TFrmMainMenu(AppContext& context, QWidget* parent) : TFrmBase(parent), context_(context)
{
    setObjectName(QStringLiteral("TFrmMainMenu"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setTitle(QStringLiteral("小児ワクチン接種スケジュール管理"));
    setTitlePixelSize(15);

    menuBar = new QMenuBar(this);
    QMenu* manage = menuBar->addMenu(QStringLiteral("管理"));
    mnuMaintenance = manage->addAction(QStringLiteral("メンテナンスメニュー"));
    manage->addSeparator();
    mnuBackup = manage->addAction(QStringLiteral("バックアップ"));
    mnuRestore = manage->addAction(QStringLiteral("リストア"));
    QMenu* help = menuBar->addMenu(QStringLiteral("ヘルプ"));
    mnuHelp = help->addAction(QStringLiteral("ヘルプを開く"));
    mnuHelp->setShortcut(Qt::Key_F1);
    mnuHelp->setShortcutContext(Qt::WindowShortcut);
    help->addSeparator();
    mnuVersion = help->addAction(QStringLiteral("バージョン情報"));
    frameLayout()->setMenuBar(menuBar);
    // The menu bar's F1 works while the menu window is active.
    addAction(mnuHelp);

    // The label starts empty and receives the user's name only in Proc_LogIn.
    lblName = new TWakuLabel(QString(), pnlClient);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setAlignment(Qt::AlignCenter);
    lblName->setFixedSize(200, 24);

    bbtn02 = menuButton(QStringLiteral("患者登録"), QStringLiteral("patient"), "bbtn02");
    bbtn03 = menuButton(QStringLiteral("接種スケジュール管理"), QStringLiteral("schedule"), "bbtn03");
    bbtn04 = menuButton(QStringLiteral("当日接種一覧"), QStringLiteral("daylist"), "bbtn04");
    bbtn05 = menuButton(QStringLiteral("未接種一覧"), QStringLiteral("unvaccinated"), "bbtn05");
    bbtn06 = menuButton(QStringLiteral("カレンダーのみ印刷"), QStringLiteral("calprint"), "bbtn06");
    bbtn07 = menuButton(QStringLiteral("記録・報告"), QStringLiteral("records"), "bbtn07");

    auto* column = new QVBoxLayout(pnlClient);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(14);
    column->addWidget(lblName, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    for (QPushButton* b : {bbtn02, bbtn03, bbtn04, bbtn05, bbtn06, bbtn07}) column->addWidget(b, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // The close button stands 24 pixels from the right edge.
    bandLayout()->setContentsMargins(8, 0, 24, 0);

    connect(bbtn02, &QPushButton::clicked, this, [this] { openPatientRegister(context_, this); });
    connect(bbtn03, &QPushButton::clicked, this, [this] { openScheduleOverview(context_, this); });
    connect(bbtn04, &QPushButton::clicked, this, [this] { openDayList(context_, this); });
    connect(bbtn05, &QPushButton::clicked, this, [this] {
        // Each screen is a local object: exec blocks until the screen closes, and the screen is
        // destroyed when the lambda returns.
        print::TFrmPrnMi screen(context_, this);
        screen.exec();
    });
    connect(bbtn06, &QPushButton::clicked, this, [this] {
        print::TFrmPrnCaln screen(context_, this);
        screen.exec();
    });
    connect(bbtn07, &QPushButton::clicked, this, [this] {
        TFrmReportMenu screen(context_, this);
        screen.exec();
    });
    connect(mnuBackup, &QAction::triggered, this, [this] {
        TFrmBackUp screen(context_, this);
        screen.exec();
    });
    connect(mnuRestore, &QAction::triggered, this, [this] {
        TFrmRestore screen(context_, this);
        screen.exec();
    });

    connect(mnuMaintenance, &QAction::triggered, this, &TFrmMainMenu::mnuMaintenanceClick);
    connect(mnuHelp, &QAction::triggered, this, [] { openHelp(); });
    connect(mnuVersion, &QAction::triggered, this, &TFrmMainMenu::mnuVersionClick);
}

QPushButton* TFrmMainMenu::menuButton(const QString& caption, const QString& icon, const char* name)
{
    // A large button with its caption above the picture.
    auto* button = new QPushButton(pnlClient);
    button->setObjectName(QString::fromLatin1(name));
    // The button's own text stays empty and its caption is drawn by a child label, so the caption
    // is given to the button as its accessible name.
    button->setAccessibleName(caption);
    button->setFixedSize(169, 50);
    button->setAutoDefault(false);
    auto* text = new QLabel(caption, button);
    auto* picture = new QLabel(button);
    picture->setPixmap(rimoIcon(icon, 24).pixmap(24, 24));
    for (QLabel* l : {text, picture}) {
        l->setAlignment(Qt::AlignCenter);
        // Clicks on the caption or the picture pass through the labels to the button underneath.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    text->setObjectName(QStringLiteral("caption"));
    auto* layout = new QVBoxLayout(button);
    layout->setContentsMargins(2, 3, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(text);
    layout->addWidget(picture);
    return button;
}

void TFrmMainMenu::placeWindow()
{
    // The primary screen is used when the window has no screen yet; with neither, nothing is
    // placed.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame the window manager draws around the window counts in the width.
    const int frameWidth = frameGeometry().width() - geometry().width();
    const int frameHeight = frameGeometry().height() - geometry().height();
    // The fixed size is the client size, so the frame is subtracted. With a frame 16 pixels wide,
    // the client is 244 wide and the outer window 260 (kWidth).
    setFixedSize(kWidth - frameWidth, area.height() - frameHeight);
    move(area.topLeft());
    // The window manager adds its frame only after the window is mapped;
    // place the window once more when the frame is known.
    if (!replaced_) {
        replaced_ = true;
        QTimer::singleShot(300, this, [this] {
            if (frameGeometry().size() != geometry().size()) placeWindow();
        });
    }
}

bool TFrmMainMenu::Proc_LogIn()
{
    // With no connection nothing is shown, and the result is the same as a cancelled login.
    if (!context_.db) return false;
    TFrmLogIn login(*context_.db, context_.settings, context_.prompter, context_.session, this);
    if (login.exec() != QDialog::Accepted) return false;
    lblName->setText(QStringLiteral(" ") + QString::fromStdString(context_.session.FstrUserNM));
    activateWindow(); // the keyboard comes back to the menu
    return true;
}

void TFrmMainMenu::bringToFront()
{
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    // A modal screen open over the menu is raised after the menu, so it stays in front of the menu
    // and keeps the keyboard.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

void TFrmMainMenu::mnuMaintenanceClick()
{
    TFrmMntMenu menu(context_, this);
    menu.exec();
}

void TFrmMainMenu::mnuVersionClick()
{
    TFrmVer about(this);
    about.FstrName = QString::fromUtf8(kApplicationTitle);
    about.exec();
}

} // namespace rimo::ui
