/*
 * Reads and writes the login users of M_USER for the user maintenance screen and for the doctor
 * lists. Every query here selects whole rows, and one reader turns each row into a User by column
 * name. save works on a normalised copy of the entered user and warns at the first failed check.
 * It then asks for confirmation, skips the write when nothing changed, and inserts or updates.
 * remove refuses a missing user or the logged-in user before asking. Both writes go through
 * writeOrWarn with the screen title and a failure text, and its result is the method's result.
 */
#include "masters/Users.h"

#include "core/Text.h"
#include "db/Row.h"
#include "masters/KanaReading.h"
#include "masters/MasterWrite.h"

namespace rimo {
namespace {

// Columns are looked up by name, so their order in the row does not matter; the braced list
// follows the field order of User: USERID, PASSW, USERNM, USERKANA, RANK, DOCFLG.
User fromRow(const pqxx::row& r)
{
    return {db::textOf(db::col(r, "USERID")),   db::textOf(db::col(r, "PASSW")), db::textOf(db::col(r, "USERNM")),
            db::textOf(db::col(r, "USERKANA")), db::intOf(db::col(r, "RANK")),   db::intOf(db::col(r, "DOCFLG"))};
}

} // namespace

std::vector<User> doctorUsers(db::Database& db)
{
    std::vector<User> out;
    // Only users whose DOCFLG is exactly 1 are listed, sorted by reading, then name, then id, so
    // users with the same reading still come in a fixed order.
    for (const auto& r : db.exec("SELECT U.* FROM \"RIMO\".\"M_USER\" U WHERE U.\"DOCFLG\" = 1\n"
                                 " ORDER BY U.\"USERKANA\", U.\"USERNM\", U.\"USERID\""))
        out.push_back(fromRow(r));
    return out;
}

std::vector<User> UserMaster::Proc_DispDBG()
{
    std::vector<User> out;
    for (const auto& r : db_.exec("SELECT U.* FROM \"RIMO\".\"M_USER\" U ORDER BY U.\"USERID\""))
        out.push_back(fromRow(r));
    return out;
}

std::optional<User> UserMaster::find(const std::string& USERID)
{
    // Trailing blanks are cut, so an id typed as "abc  " finds the row stored as "abc", which is
    // how save writes ids.
    const auto r = db_.exec("SELECT * FROM \"RIMO\".\"M_USER\" WHERE \"USERID\" = :USERID",
                            db::Params().set("USERID", trimmedRight(USERID)));
    if (r.empty()) return std::nullopt;
    return fromRow(r[0]);
}

bool UserMaster::save(const User& entered)
{
    const auto refuse = [&](const char* text) {
        prompter_.message(MsgKind::Warning, kTitle, text);
        return false;
    };
    // The checks run on a copy whose id and password have lost their trailing blanks and whose
    // reading is already hiragana, so the empty and length checks measure what will be stored.
    User u = entered;
    u.USERID = trimmedRight(u.USERID);
    u.PASSW = trimmedRight(u.PASSW);
    // The reading is stored in hiragana however it was typed.
    u.USERKANA = toHiragana(u.USERKANA);
    if (u.USERID.empty()) return refuse("ユーザーＩＤが未入力です。");
    if (u.PASSW.empty()) return refuse("パスワードが未入力です。");
    // The name only has to hold more than blanks; it is kept untrimmed.
    if (trimmedRight(u.USERNM).empty()) return refuse("ユーザー名が未入力です。");
    // The texts as they are written: the id and the password without their
    // trailing blanks, the names as entered.
    for (const auto& [text, label] : {std::pair(&u.USERID, "ユーザーＩＤ"), std::pair(&u.PASSW, "パスワード"),
                                      std::pair(&u.USERKANA, "かな"), std::pair(&u.USERNM, "ユーザー名")})
        if (hasControlCharacter(*text)) {
            prompter_.message(MsgKind::Warning, kTitle, controlCharacterText(label));
            return false;
        }
    // Each limit is checked in turn, and only the first one exceeded is reported.
    if (charCount(u.USERID) > 24) return refuse("ユーザーＩＤは24文字以内で入力してください。");
    if (charCount(u.PASSW) > 24) return refuse("パスワードは24文字以内で入力してください。");
    if (charCount(u.USERNM) > 50) return refuse("ユーザー名は50文字以内で入力してください。");
    if (charCount(u.USERKANA) > 50) return refuse("かなは50文字以内で入力してください。");
    if (!prompter_.ask(MsgKind::Information, kTitle, "更新します。\r\nよろしいですか？")) return false;
    // When a stored row has the same password, name, reading and doctor flag, nothing is written
    // and false comes back as for a refusal. RANK is not compared, because the write always sets
    // it to 2.
    if (const auto stored = find(u.USERID); stored && stored->PASSW == u.PASSW && stored->USERNM == u.USERNM
        && stored->USERKANA == u.USERKANA && stored->DOCFLG == u.DOCFLG)
        return false;
    db::Params p;
    p.set("USERID", u.USERID).set("PASSW", u.PASSW).set("USERKANA", u.USERKANA).set("USERNM", u.USERNM);
    // Any DOCFLG other than 1 is written as 0.
    p.set("DOCFLG", u.DOCFLG == 1 ? 1 : 0);
    return writeOrWarn(db_, prompter_, kTitle, "更新に失敗しました。", [&] {
        // Whether to insert or update is decided inside the write by looking the id up again; p
        // carries more values than this query uses.
        if (db_.exec("SELECT * FROM \"RIMO\".\"M_USER\" WHERE \"USERID\" = :USERID", p).empty())
            db_.exec("INSERT INTO \"RIMO\".\"M_USER\" ( \"USERID\", \"PASSW\", \"USERKANA\", \"USERNM\", \"RANK\","
                     " \"DOCFLG\") VALUES ( :USERID , :PASSW , :USERKANA , :USERNM , 2 , :DOCFLG )",
                     p);
        else
            db_.exec(
                "UPDATE \"RIMO\".\"M_USER\" SET \"PASSW\" = :PASSW, \"USERKANA\" = :USERKANA , \"USERNM\" = :USERNM,"
                " \"RANK\" = 2, \"DOCFLG\" = :DOCFLG WHERE \"USERID\" = :USERID",
                p);
    });
}

bool UserMaster::remove(const std::optional<User>& current, const std::string& loggedInUserId)
{
    if (!current) {
        prompter_.message(MsgKind::Warning, kTitle, "ユーザーが存在しません。");
        return false;
    }
    // The two ids are compared exactly, with neither side trimmed.
    if (current->USERID == loggedInUserId) {
        prompter_.message(MsgKind::Warning, kTitle, "自分自身（ログイン中）は削除できません。");
        return false;
    }
    if (!prompter_.ask(MsgKind::Information, kTitle,
                       "ユーザーＩＤ「" + current->USERID + "」を削除します。\r\nよろしいですか？"))
        return false;
    return writeOrWarn(db_, prompter_, kTitle, "削除に失敗しました。", [&] {
        db_.exec("DELETE FROM \"RIMO\".\"M_USER\" WHERE \"USERID\" = :USERID",
                 db::Params().set("USERID", current->USERID));
    });
}

} // namespace rimo
