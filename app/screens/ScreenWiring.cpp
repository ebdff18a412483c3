/*
 * Opens each menu screen as a modal dialog and fills the callbacks through which it opens further
 * screens. Each further screen is also modal and has the calling screen as its parent. The
 * callbacks capture that local screen by reference, so they are only of use while its exec() runs.
 */
#include "app/screens/ScreenWiring.h"

#include "daily/FrmDaySC.h"
#include "daily/FrmMainSelect.h"
#include "daily/FrmMeiVakzin.h"
#include "masters/FrmMntKanja.h"
#include "print/FrmPrnSC.h"
#include "schedule/FrmDokujiSC.h"
#include "schedule/FrmEnkiSC.h"
#include "schedule/FrmManualSC.h"

namespace rimo::ui {

void openPatientRegister(AppContext& ctx, QWidget* parent)
{
    TFrmMntKanja screen(ctx, parent);
    screen.exec();
}

namespace {

// Opens a schedule screen modally with `FKNO` and hands back the FKNO it
// leaves (0: nothing stored).
template <typename Screen>
int openWithKno(AppContext& ctx, QWidget* parent, int KNO)
{
    Screen screen(ctx, parent);
    screen.FKNO = KNO;
    screen.exec();
    return screen.FKNO;
}

} // namespace

void openScheduleOverview(AppContext& ctx, QWidget* parent)
{
    TFrmMainSelect screen(ctx, parent);
    // The argument is not used; the caller gets back the KNO the new-entry screen leaves, 0 when
    // nothing was stored.
    screen.openDokuji = [&ctx, &screen](int) {
        TFrmDokujiSC dialog(ctx, &screen);
        dialog.exec();
        return dialog.FKNO;
    };
    // Passing 0 opens the manual screen with no entry, while openUpdate hands it the chosen KNO to
    // edit.
    screen.openManual = [&ctx, &screen](int) { return openWithKno<TFrmManualSC>(ctx, &screen, 0); };
    screen.openUpdate = [&ctx, &screen](int KNO) { return openWithKno<TFrmManualSC>(ctx, &screen, KNO); };
    screen.openShosai = [&ctx, &screen](int KNO) {
        // Whatever FKNO the detail screen leaves is dropped: the caller always gets back the KNO
        // it passed in.
        openWithKno<TFrmMeiVakzin>(ctx, &screen, KNO);
        return KNO;
    };
    screen.openPrint = [&ctx, &screen](int KNO) {
        print::TFrmPrnSC dialog(ctx, &screen);
        dialog.FKNO = KNO;
        dialog.exec();
    };
    screen.exec();
}

void openDayList(AppContext& ctx, QWidget* parent)
{
    TFrmDaySC screen(ctx, parent);
    screen.openEnki = [&ctx, &screen](int KNO, Date SDTE) {
        TFrmEnkiSC dialog(ctx, &screen);
        dialog.FKNO = KNO;
        dialog.FSDTE = SDTE;
        // The caller learns only whether the postponement screen was accepted, not what it stored.
        return dialog.exec() == QDialog::Accepted;
    };
    screen.openShosai = [&ctx, &screen](int KNO) { openWithKno<TFrmMeiVakzin>(ctx, &screen, KNO); };
    screen.exec();
}

} // namespace rimo::ui
