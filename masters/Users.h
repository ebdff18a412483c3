#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Prompter.h"
#include "db/Database.h"

namespace rimo {

struct User {
    std::string USERID, PASSW, USERNM, USERKANA;
    int RANK = 2;
    int DOCFLG = 0; // 1: a doctor, offered when a dose is recorded
};

// The users marked as doctors, by name.
std::vector<User> doctorUsers(db::Database& db);

// The users who may log in (M_USER). Every user saved here has rank 2.
class UserMaster {
public:
    static constexpr const char* kTitle = "ユーザーメンテ";

    UserMaster(db::Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    std::vector<User> Proc_DispDBG();
    // The user with this id (trailing blanks removed), if any.
    std::optional<User> find(const std::string& USERID);
    // Checks, confirmation, change check and the write; true when written.
    bool save(const User& u);
    // Deletes the list's current user unless it is the one logged in.
    bool remove(const std::optional<User>& current, const std::string& loggedInUserId);

private:
    db::Database& db_;
    Prompter& prompter_;
};

} // namespace rimo
