/*
 * Turns an exception into the Japanese text a user sees. failureReason chooses an actionable
 * reason from the ConnectionError flag or the SQLSTATE. failureText prefers a UserError's own
 * text, then that reason, then fixed texts for data errors, other database errors and anything
 * else. withReason appends the reason to a caller's fixed text, and reportFailure logs the
 * technical detail before showing failureText.
 */
#include "db/Failure.h"

#include "core/Log.h"
#include "core/UserError.h"
#include "db/Database.h"

namespace rimo::db {
namespace {

constexpr const char* kBusy = "他の端末が同じデータを使用中です。しばらくしてからもう一度行ってください。";
constexpr const char* kSlow = "データベースサーバーの応答がありません。しばらくしてからもう一度行ってください。";
constexpr const char* kCrossed = "他の端末の処理と重なりました。もう一度行ってください。";
constexpr const char* kNoAnswer =
    "データベースサーバーが応答しません。サーバーとネットワークを確認してから、もう一度行ってください。";
constexpr const char* kNoConnection = "データベースに接続できません。データソースの設定を確認してください。";

} // namespace

std::string failureReason(const std::exception& e)
{
    // Tested before DbError because ConnectionError derives from it and carries no SQLSTATE.
    if (const auto* c = dynamic_cast<const ConnectionError*>(&e)) return c->unreachable() ? kNoAnswer : kNoConnection;
    if (const auto* d = dynamic_cast<const DbError*>(&e)) {
        const std::string& state = d->sqlstate();
        if (state == "55P03") return kBusy; // lock_timeout
        if (state == "57014") return kSlow; // statement_timeout
        if (state == "40P01" || state == "40001") return kCrossed; // deadlock, serialisation
        // Matches by class prefix, so "08006" and "57P01" both take this branch.
        if (state.rfind("08", 0) == 0 || state.rfind("57P", 0) == 0) return kNoAnswer; // connection lost, shutdown
    }
    return {};
}

std::string failureText(const std::exception& e)
{
    if (dynamic_cast<const UserError*>(&e)) return e.what();
    if (std::string reason = failureReason(e); !reason.empty()) return reason;
    // Class 22 covers data exceptions such as a numeric value out of range, e.g. "22003".
    if (const auto* d = dynamic_cast<const DbError*>(&e); d && d->sqlstate().rfind("22", 0) == 0)
        return "指定された値をデータベースで扱えません（範囲外または形式の誤り）。値を確認してください。";
    if (dynamic_cast<const DbError*>(&e))
        return "データベースの処理に失敗しました。もう一度行っても失敗する場合は、システム管理者に連絡してください。";
    return "処理に失敗しました。もう一度行っても失敗する場合は、システム管理者に連絡してください。";
}

std::string withReason(const std::string& fixedText, const std::exception& e)
{
    const std::string reason = failureReason(e);
    // For "削除に失敗しました。" and a lock timeout, the result is that text, then "\r\n", then kBusy.
    return reason.empty() ? fixedText : fixedText + "\r\n" + reason;
}

void reportFailure(Prompter& prompter, MsgKind kind, const std::string& title, const std::exception& e)
{
    const auto* user = dynamic_cast<const UserError*>(&e);
    // The log gets the UserError's detail or the library's text, while the user sees only
    // failureText.
    log::failure(title, user ? user->detail() : std::string(e.what()));
    prompter.message(kind, title, failureText(e));
}

} // namespace rimo::db
