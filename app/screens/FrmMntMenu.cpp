#include "app/screens/FrmMntMenu.h"

#include <QGridLayout>
#include <QPushButton>

namespace rimo::ui {

TFrmMntMenu::TFrmMntMenu(AppContext& context, QWidget* parent) : TFrmBase(parent), context_(context)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTitle(QStringLiteral("メンテナンスメニュー"));
    bbtnClose->setText(QStringLiteral(" 閉じる"));
    bbtnClose->setToolTip(QStringLiteral("処理を終了します。"));

    bbtn01 = menuButton(QStringLiteral("接種可能日設定"), "bbtn01");
    bbtn02 = menuButton(QStringLiteral("接種不可能日自動設定"), "bbtn02");
    bbtn06 = menuButton(QStringLiteral("独自予定パターン管理"), "bbtn06");
    bbtn07 = menuButton(QStringLiteral("ユーザーメンテ"), "bbtn07");
    bbtn03 = menuButton(QStringLiteral("ワクチン種別メンテ"), "bbtn03");
    bbtn04 = menuButton(QStringLiteral("ワクチンマスタメンテ"), "bbtn04");
    bbtn05 = menuButton(QStringLiteral("ワクチンパターンメンテ"), "bbtn05");

    auto* grid = new QGridLayout(pnlClient);
    grid->setContentsMargins(24, 20, 24, 20);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(14);
    QPushButton* const left[] = {bbtn01, bbtn02, bbtn06, bbtn07};
    QPushButton* const right[] = {bbtn03, bbtn04, bbtn05};
    for (int r = 0; r < 4; ++r) grid->addWidget(left[r], r, 0);
    for (int r = 0; r < 3; ++r) grid->addWidget(right[r], r, 1);
    grid->setRowStretch(4, 1);

    // Screens that are not part of the program yet: their buttons stay off.
    for (QPushButton* b : {bbtn01, bbtn02, bbtn06, bbtn07, bbtn03, bbtn04, bbtn05}) b->setEnabled(false);

    setFixedSize(520, kTitleHeight + 4 * 44 + 3 * 14 + 40 + kBandHeight);
}

QPushButton* TFrmMntMenu::menuButton(const QString& caption, const char* name)
{
    auto* button = new QPushButton(caption, pnlClient);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(220, 44);
    button->setAutoDefault(false);
    return button;
}

} // namespace rimo::ui
