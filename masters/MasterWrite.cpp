#include "masters/MasterWrite.h"
#include "db/Failure.h"

namespace rimo {

bool writeOrWarn(db::Database& db, Prompter& prompter, const std::string& title, const std::string& failure,
                 const std::function<void()>& write)
{
    try {
        // The audit trail names the screen and whether it saved or deleted.
        const bool deleting = failure.rfind("削除", 0) == 0;
        db::Transaction tx(db, std::string(deleting ? "マスタ削除（" : "マスタ保存（") + title + "）");
        write();
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        prompter.message(MsgKind::Warning, title, db::withReason(failure, e));
        return false;
    }
}

} // namespace rimo
