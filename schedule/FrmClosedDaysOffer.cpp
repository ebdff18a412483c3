/*
 * After a plan, when noClosedDayFrom reports no closed day from the start date on, asks whether to
 * open the closed-day setting and, on yes, shows it modally.
 */
#include "schedule/FrmClosedDaysOffer.h"

#include "core/Log.h"
#include "masters/FrmSetCaln.h"
#include "schedule/ClosedDays.h"

namespace rimo::ui {

void offerClosedDays(AppContext& ctx, QWidget* parent, const std::string& title, Date start)
{
    try {
        if (!schedule::noClosedDayFrom(*ctx.db, start)) return;
    } catch (const std::exception& e) {
        // The plan is made; a failed look-up only costs the notice.
        log::failure(title, e.what());
        return;
    }
    // Answering no only skips the setting; the stored plan is untouched.
    if (!ctx.prompter.ask(MsgKind::Information, title,
                          std::string(schedule::kNoClosedDaysText) + "\r\n接種不可能日自動設定を開きますか？"))
        return;
    TFrmSetCaln setting(ctx, parent);
    setting.exec();
}

} // namespace rimo::ui
