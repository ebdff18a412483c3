#pragma once
#include <functional>
#include <limits>
#include <vector>

#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "ui/GridModel.h"

class QCheckBox;
class QToolButton;

namespace rimo::ui {

class TDBGrid;
class TNumberEdit;

// The patient schedule overview: one row per stored schedule with its
// patient; the hub from which schedules are created, corrected, inspected,
// printed and deleted. Opened maximised; given nothing.
class TFrmMainSelect : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmMainSelect(AppContext& context, QWidget* parent = nullptr);

    // The screens this one opens that live elsewhere. Each hook opens its
    // screen modally for a schedule number and returns the FKNO it hands
    // back (0: nothing stored). A button whose hook is not set stays
    // disabled.
    using ScreenHook = std::function<int(int KNO)>;
    ScreenHook openDokuji; // "独自作成": custom-pattern creation, given 0
    ScreenHook openManual; // "手動作成": manual schedule list, given 0
    ScreenHook openUpdate; // "　修　正": manual schedule list, given the selected KNO
    ScreenHook openShosai; // "詳細表示" and double click: detail, given the selected KNO
    std::function<void(int KNO)> openPrint; // "　印　刷": schedule print, 0 when the list is empty

    // Reloads the list with the filters (the rows in the database's order).
    void Proc_DispDBG();
    // Selects the row of schedule `KNO`; false when it is not listed.
    bool locate(int KNO);
    // KNO of the selected row, 0 when none.
    int selectedKNO() const;

    // The list shows its first page at once and fetches the others between
    // events, so a clinic's ten years never freeze the window. Tests make
    // the pages small.
    void setPageSizes(int first, int next);
    // True while pages of the list remain to be fetched.
    bool loading() const { return loading_; }
    // Fetches the remaining pages now, up to schedule `untilKNO` (before a
    // sort, or to find a row that may lie further on).
    void loadRest(int untilKNO = std::numeric_limits<int>::max());

    TNumberEdit* nedtID;
    QToolButton* sbSrc;
    QCheckBox* cbKflg;
    TDBGrid* dbgMei;
    TGridModel* model;
    QPushButton* bbtnDel;
    QPushButton* bbtnPrint;
    QPushButton* bbtnShosai;
    QPushButton* bbtnUpdate;
    QPushButton* bbtnManual;
    QPushButton* bbtnDokuji;
    QPushButton* bbtnExec; // 自動作成

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Proc_Init();
    void load();
    std::vector<TGridModel::Row> fetchPage(int limit);
    void fetchNextPageLater(int delayMs = 0);
    // Fetches one more page into the grid; false (and reported) on failure.
    bool appendNextPage();
    void applyButtons();
    void sbSrcClick();
    void bbtnDelClick();
    void bbtnExecClick();
    void runHook(const ScreenHook& hook, int given, bool reloadAlways);

    AppContext& context_;
    bool shown_ = false;

    // The list being loaded: its filters, the last schedule fetched, and a
    // generation that a reload advances so a pending page of the old list
    // is dropped.
    int firstPage_ = 500, nextPage_ = 5000;
    bool loading_ = false;
    bool hideCompleted_ = false;
    long long patientId_ = 0;
    int lastKNO_ = 0;
    unsigned generation_ = 0;
};

} // namespace rimo::ui
