#include "app/screens/ScreenWiring.h"

#include "daily/FrmDaySC.h"
#include "daily/FrmMainSelect.h"
#include "masters/FrmMntKanja.h"
#include "print/FrmPrnSC.h"

namespace rimo::ui {

void openPatientRegister(AppContext& ctx, QWidget* parent)
{
    TFrmMntKanja screen(ctx, parent);
    screen.exec();
}

void openScheduleOverview(AppContext& ctx, QWidget* parent)
{
    TFrmMainSelect screen(ctx, parent);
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
    screen.exec();
}

} // namespace rimo::ui
