#pragma once
#include "ui/AppContext.h"
#include "ui/FrmBase.h"

class QPushButton;

namespace rimo::ui {

// The maintenance menu: the master-data screens in two columns, the
// clinic's own settings (days, patterns, users, the clinic) at the left and
// the vaccine masters at the right. A button
// whose screen is not part of the program yet stays disabled.
class TFrmMntMenu : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmMntMenu(AppContext& context, QWidget* parent = nullptr);

    QPushButton* bbtn01; // 接種可能日設定
    QPushButton* bbtn02; // 接種不可能日自動設定
    QPushButton* bbtn06; // 独自予定パターン管理
    QPushButton* bbtn07; // ユーザーメンテ
    QPushButton* bbtn03; // ワクチン種別メンテ
    QPushButton* bbtn04; // ワクチンマスタメンテ
    QPushButton* bbtn05; // ワクチンパターンメンテ
    QPushButton* bbtn08; // 製品・ロットメンテ
    QPushButton* bbtn09; // 医療機関設定

private:
    QPushButton* menuButton(const QString& caption, const char* name);

    AppContext& context_; // handed on to the screens the buttons open
};

} // namespace rimo::ui
