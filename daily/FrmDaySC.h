#pragma once
#include <functional>

#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "core/Date.h"
#include "daily/FrmDoseList.h"
#include "db/ServerClock.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;

namespace rimo::ui {

class TDBGrid;
class TGridModel;
class TplDateEdit;

// The day list: every planned dose of one day with its patient and vaccine,
// where staff record doses as given ("実施") or take the mark back
// ("取消"). Opened maximised on the server's date; given nothing.
class TFrmDaySC : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmDaySC(AppContext& context, QWidget* parent = nullptr);

    // The screens this one opens that live elsewhere; a button whose hook is
    // not set stays disabled.
    // "接種延期": postponement of the row's schedule from the row's planned
    // date; true when it stored a change (the list is then read again).
    std::function<bool(int KNO, Date SDTE)> openEnki;
    // "詳細表示" and double click: the schedule's detail.
    std::function<void(int KNO)> openShosai;

    // Loads the list of the shown day with the filters, sorted again by the
    // remembered column.
    void Proc_DispDBG();
    // The shown day; setting it loads the list.
    Date shownDay() const;
    void setShownDay(Date day);
    // "実施" (KBN 1) or "取消" (KBN 0) for the current row.
    void record(int KBN);

    TplDateEdit* dtpSDte;
    QPushButton* bbtnPrev; // 前日
    QPushButton* bbtnToday; // 今日
    QPushButton* bbtnNext; // 翌日
    QPushButton* BitBtn1; // 次接種可能日
    QLabel* lblSC; // 接種不可日
    QComboBox* cmbVakzin;
    QCheckBox* cbKflg;
    TDBGrid* dbgMei;
    TGridModel* model;
    QMenu* ppmSC;
    QAction* mnuJissi; // 実施
    QAction* mnuTorikesi; // 取消
    QPushButton* bbtnShosai;
    QPushButton* bbtnEnki;
    QPushButton* bbtnTorikesi;
    QPushButton* bbtnJissi;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Proc_Init();
    void load();
    void applyRowRules();
    void fillVaccines();
    void bbtnEnkiClick();
    void bbtnShosaiClick();

    AppContext& context_;
    db::ServerClock clock_;
    DosePopup popup_;
    DoseButtons buttons_;
    bool shown_ = false;
    bool loading_ = false;
};

} // namespace rimo::ui
