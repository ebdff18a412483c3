#include "masters/MasterWrite.h"
#include "db/Failure.h"

namespace rimo {

bool writeOrWarn(db::Database& db, Prompter& prompter, const std::string& title, const std::string& failure,
                 const std::function<void()>& write)
{
    try {
        db::Transaction tx(db);
        write();
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        prompter.message(MsgKind::Warning, title, db::withReason(failure, e));
        return false;
    }
}

} // namespace rimo
