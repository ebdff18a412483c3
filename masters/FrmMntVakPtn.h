#pragma once
#include <array>

#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "masters/VaccinePatterns.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace rimo::ui {

class TDBGrid;
class TGridModel;
class TNumberEdit;
class TWakuLabel;

// The vaccine patterns and dose intervals: a vaccine chooser and its patterns
// at the left, the editor of one pattern with its dose rows 2 to 7 at the
// right (rows above the number of doses are hidden).
class TFrmMntVakPtn : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmMntVakPtn(AppContext& ctx, QWidget* parent = nullptr);

    QComboBox* cmbVakzin;
    TDBGrid* dbgMei;
    TGridModel* model;
    TWakuLabel* lblWCD;
    TWakuLabel* lblWNM;
    TWakuLabel* lblSYUNM;
    QLabel* lblNINI;
    TNumberEdit* nedtWPTN;
    QLabel* lblSts;
    TNumberEdit* nedtSTRM;
    TNumberEdit* nedtENDM;
    TNumberEdit* nedtKAISU;
    QComboBox* cmbAGEKBN; // unit of the window: 月齢, 日齢, 年度年齢
    TNumberEdit* nedtLASTM; // last age for every dose; empty = none
    QLabel* lblLASTU; // the unit after it
    // Dose rows n = 2 ... 7 (indexes 0 and 1 unused).
    std::array<QLabel*, 8> lbl{};
    std::array<TNumberEdit*, 8> nedtKAN{};
    std::array<QComboBox*, 8> cmbKPTN{};
    std::array<QLabel*, 8> lblS{};
    std::array<TNumberEdit*, 8> nedtKM{};
    std::array<QLabel*, 8> lblKM{};
    std::array<TNumberEdit*, 8> nedtBRNO{}; // the dose the interval counts from; empty = the one before
    std::array<QLabel*, 8> lblBRNO{};
    QPushButton* bbtnExec;
    QPushButton* bbtnDel;

    void Proc_Init();
    void Proc_DispDBG();
    void Proc_Disp();
    void Proc_CtrlComp();
    void unitChanged(int unit);
    void bbtnExecClick();
    void bbtnDelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmbVakzinChange();
    void nedtKAISUExit(Qt::FocusReason reason);
    void locate(int WPTN);
    const PatternVaccine* chosen() const;
    VaccinePattern entered() const;

    AppContext& ctx_;
    PatternMaster master_;
    std::vector<PatternVaccine> vaccines_;
    bool initialised_ = false;
};

} // namespace rimo::ui
