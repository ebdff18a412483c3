#pragma once
#include <string>

#include "core/Prompter.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "db/Database.h"

namespace rimo {

// The login check of the login dialog. Each press of "ログイン" is one
// attempt; the third failed attempt closes the dialog with cancel.
class LoginCheck {
public:
    enum class Outcome { LoggedIn, TryAgain, GiveUp };
    enum class Focus { User, Password };

    LoginCheck(db::Database& db, const Settings& settings, Prompter& prompter, Session& session)
        : db_(db), settings_(settings), prompter_(prompter), session_(session)
    {
    }

    Outcome attempt(const std::string& userId, const std::string& password);
    // Where the focus goes after a failed attempt.
    Focus focus() const { return focus_; }
    int FintCnt() const { return count_; }

private:
    db::Database& db_;
    const Settings& settings_;
    Prompter& prompter_;
    Session& session_;
    int count_ = 0;
    Focus focus_ = Focus::User;
};

} // namespace rimo
