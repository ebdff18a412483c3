#pragma once
#include <functional>

#include "ui/AppContext.h"
#include "core/Clock.h"

class QAction;
class QMenu;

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
    QMenu* ppmSC;
    QAction* mnuJissi;
    QAction* mnuTorikesi;
};
DosePopup makeDosePopup(TDBGrid* grid);

// Records (KBN 1) or cancels (KBN 0) the current row's dose, reloads the list
// with `reload` and makes the first row with the same SKEY current again.
void recordCurrentDose(AppContext& ctx, Clock& clock, TDBGrid* grid, TGridModel* model, int KBN,
                       const std::function<void()>& reload);

} // namespace rimo::ui
