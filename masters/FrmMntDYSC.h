#pragma once
#include <memory>

#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "masters/CustomPatterns.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rimo::ui {

class TGridModel;
class TNumberEdit;
class TDBGrid;

// The custom pattern editor. The caller sets FDYNO (0 for a new pattern)
// and shows it modally; closed with OK the pattern was saved and FDYNO holds
// its number. The doses being edited live in the connection's working table
// "T_DYSC" from the opening to the closing of the screen.
class TFrmMntDYSC : public TFrmBase {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 704;

    explicit TFrmMntDYSC(AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmMntDYSC() override;

    int FDYNO = 0;

    TDBGrid* dbgMei;
    TGridModel* model;
    QLineEdit* edtDKNM;
    QLabel* lblWNAME;
    QLabel* lblSYUNM;
    QLabel* lblNINI;
    QLabel* lblRNO;
    TNumberEdit* nedtJNO;
    QPushButton* bbtnAdd; // ワクチン追加
    QPushButton* bbtnDel; // ワクチン削除
    QPushButton* bbtnUpdate; // the row's order
    QPushButton* bbtnClear; // 接種順初期化
    QPushButton* bbtnExec; // save the pattern

    // The working set, for the caller's and the tests' eyes.
    CustomPatternEditor* editor() const { return editor_.get(); }

    void Proc_Init();
    void Proc_DispDBG();
    void bbtnAddClick();
    void bbtnDelClick();
    void bbtnUpdateClick();
    void bbtnClearClick();
    void bbtnExecClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showRow(int row);

    AppContext& ctx_;
    std::unique_ptr<CustomPatternEditor> editor_;
    bool initialised_ = false;
};

} // namespace rimo::ui
