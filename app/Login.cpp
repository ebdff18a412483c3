/*
 * Checks one login attempt against the user table row for the typed id. On success it fills the
 * session, sets the database's audit user and stores the id in the settings.
 */
#include "app/Login.h"

#include "core/Text.h"
#include "db/Row.h"

namespace rimo {

LoginCheck::Outcome LoginCheck::attempt(const std::string& userId, const std::string& password)
{
    ++count_;
    const std::string id = trimmed(userId);
    // The query uses at most 24 characters of the trimmed id, but the check below compares the
    // whole id. A longer id can therefore find a row and still fail.
    const auto rows = db_.exec("SELECT * FROM \"RIMO\".\"M_USER\"\n WHERE \"USERID\" = :USERID",
                               db::Params().set("USERID", leftChars(id, 24)));
    const auto fail = [&](const char* text, Focus focus) {
        prompter_.message(MsgKind::Warning, "ログイン", text);
        focus_ = focus;
        // count_ rises at the start of every attempt. Failures one and two (count_ 1, 2) give
        // TryAgain, and the third (count_ 3) gives GiveUp.
        return count_ > 2 ? Outcome::GiveUp : Outcome::TryAgain;
    };
    if (rows.empty()) return fail("未登録ユーザーです。", Focus::User);
    const auto& row = rows[0];
    if (trimmed(db::textOf(db::col(row, "USERID"))) != id)
        return fail("ユーザーIDが違います。大文字小文字を確認してください。", Focus::User);
    if (trimmed(db::textOf(db::col(row, "PASSW"))) != trimmed(password))
        return fail("パスワードが違います。", Focus::Password);

    session_.FstrUserID = id;
    // Every write from now on is made for this user: the database's audit
    // trail names them.
    db_.setAuditUser(id);
    session_.FstrUserNM = trimmed(db::textOf(db::col(row, "USERNM")));
    session_.FintRank = db::intOf(db::col(row, "RANK"));
    settings_.Func_UpdIniStr("NORADB", "USER", id);
    return Outcome::LoggedIn;
}

} // namespace rimo
