#pragma once
#include <functional>

#include "ui/AppContext.h"
#include "core/Clock.h"
#include "core/Date.h"

class QAction;
class QBoxLayout;
class QMenu;
class QPushButton;

namespace rimo::ui {

class TDBGrid;
class TGridModel;

// What the day list and the per-patient detail share: grids of doses with
// their "JFLG", "SKEY", "KNO", "WCD" and "RNO" fields, recorded through the
// same operation.

// Given doses on light blue, others on white; the current row's text blue.
void colourDoseRows(TDBGrid* grid, TGridModel* model);

// The grid's popup menu "実施" / "取消", shown on a row.
struct DosePopup {
    QMenu* ppmSC = nullptr;
    QAction* mnuJissi = nullptr;
    QAction* mnuTorikesi = nullptr;
};
DosePopup makeDosePopup(TDBGrid* grid);

// The recording buttons of the button band: "接種延期", "　取　消" and
// "　実　施", in that order.
struct DoseButtons {
    QPushButton* bbtnEnki = nullptr;
    QPushButton* bbtnTorikesi = nullptr;
    QPushButton* bbtnJissi = nullptr;
};
// Puts the buttons into `band` just before `closeButton`. "実施" and "取消",
// from the buttons and the popup alike, call record(1) and record(0);
// "接種延期" calls `postpone`.
DoseButtons addDoseButtons(QBoxLayout* band, QPushButton* closeButton, const DosePopup& popup,
                           std::function<void(int KBN)> record, std::function<void()> postpone);

// Which rows "接種延期" is offered for.
enum class Postpone { Never, OpenDoses, AnyDose };

// Enables the buttons and shows the popup's items by the grid's current row:
// "実施" for an open dose, "取消" for a given one.
void enableDoseActions(const DoseButtons& buttons, const DosePopup& popup, TDBGrid* grid, TGridModel* model,
                       Postpone postpone);

// Records (KBN 1) or cancels (KBN 0) the current row's dose, reloads the list
// with `reload` and makes the first row with the same SKEY current again.
// Recording goes through the dialog "実施入力", whose date given starts at
// `day` (today when `day` is null or later); cancelling asks nothing. The rows carry
// "ID", "NAME" and "WNAME" for the dialog to show.
void recordCurrentDose(AppContext& ctx, Clock& clock, TDBGrid* grid, TGridModel* model, int KBN, Date day,
                       const std::function<void()>& reload);

} // namespace rimo::ui
