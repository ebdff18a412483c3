#include "masters/MasterWrite.h"

namespace rimo {

bool writeOrWarn(db::Database& db, Prompter& prompter, const std::string& title, const std::string& failure,
                 const std::function<void()>& write)
{
    try {
        db::Transaction tx(db);
        write();
        tx.commit();
        return true;
    } catch (const std::exception&) {
        prompter.message(MsgKind::Warning, title, failure);
        return false;
    }
}

} // namespace rimo
