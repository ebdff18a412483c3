#include "cli/Commands.h"

#include "core/Settings.h"

namespace rimo::cli {

std::string Context::dataSource() const
{
    if (!dsn.empty()) return dsn;
    return Settings(perUserFolder()).readStr("RIMODB", "SOURCE");
}

std::unique_ptr<db::Database> Context::connect(Prompter& prompter) const
{
    const std::string source = dataSource();
    if (source.empty()) {
        prompter.message(MsgKind::Error, "rimo", "データソースが未設定です。--dsn で指定してください。");
        return nullptr;
    }
    try {
        return std::make_unique<db::Database>(source);
    } catch (const std::exception&) {
        prompter.message(MsgKind::Error, "rimo", "データベースに接続できません。\r\nデータソースを確認してください。");
        return nullptr;
    }
}

} // namespace rimo::cli
