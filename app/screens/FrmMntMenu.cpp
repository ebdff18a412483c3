/*
 * Builds the maintenance menu on TFrmBase: nine fixed-size buttons in a two-column grid. Each
 * button constructs its master screen with the shared AppContext and runs it modally.
 */
#include "app/screens/FrmMntMenu.h"

#include <type_traits>

#include <QGridLayout>
#include <QPushButton>

#include "masters/FrmMntCaln.h"
#include "masters/FrmMntLot.h"
#include "masters/FrmMntUser.h"
#include "masters/FrmMntVakPtn.h"
#include "masters/FrmMntVakzin.h"
#include "masters/FrmMntVakzinsyu.h"
#include "masters/FrmSelDYSC.h"
#include "masters/FrmSetCaln.h"
#include "reports/FrmMntClinic.h"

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
    bbtn08 = menuButton(QStringLiteral("製品・ロットメンテ"), "bbtn08");
    bbtn09 = menuButton(QStringLiteral("医療機関設定"), "bbtn09");

    auto* grid = new QGridLayout(pnlClient);
    grid->setContentsMargins(24, 20, 24, 20);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(14);
    // Grid position follows these arrays, not the numbers in the names. bbtn06 and bbtn07 sit in
    // rows 2 and 3 of the left column, and bbtn09 sits in row 4.
    QPushButton* const left[] = {bbtn01, bbtn02, bbtn06, bbtn07, bbtn09};
    QPushButton* const right[] = {bbtn03, bbtn04, bbtn05, bbtn08};
    for (int r = 0; r < 5; ++r) grid->addWidget(left[r], r, 0);
    for (int r = 0; r < 4; ++r) grid->addWidget(right[r], r, 1);
    // The empty row 5 takes the spare height, so the buttons stay packed at the top.
    grid->setRowStretch(5, 1);

    // Each button opens its screen modally and frees it when it closes.
    const auto opens = [this](QPushButton* button, auto tag) {
        using Screen = typename decltype(tag)::type;
        connect(button, &QPushButton::clicked, this, [this] {
            Screen screen(context_, this);
            screen.exec();
        });
    };
    opens(bbtn01, std::type_identity<TFrmMntCaln>{});
    opens(bbtn02, std::type_identity<TFrmSetCaln>{});
    opens(bbtn06, std::type_identity<TFrmSelDYSC>{});
    opens(bbtn07, std::type_identity<TFrmMntUser>{});
    opens(bbtn03, std::type_identity<TFrmMntVakzinsyu>{});
    opens(bbtn04, std::type_identity<TFrmMntVakzin>{});
    opens(bbtn05, std::type_identity<TFrmMntVakPtn>{});
    opens(bbtn08, std::type_identity<TFrmMntLot>{});
    opens(bbtn09, std::type_identity<TFrmMntClinic>{});

    // The height is five rows of 44 (220), four gaps of 14 (56) and margins of 20 plus 20 (40),
    // plus the title and band heights.
    setFixedSize(520, kTitleHeight + 5 * 44 + 4 * 14 + 40 + kBandHeight);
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
