/*
 * Tests the start-up path of the daily program: choosing and storing the data source, opening the
 * connection, logging in, and copying patients from the sibling system's NORA2.M_KANJA. Settings
 * go to per-process temporary folders that freshFolder makes fresh, and database tests use
 * databases the test cluster creates from the setup. resolveDataSource asks through a callback
 * only when no source is stored, openConnection then connects with that source, and LoginCheck
 * works on the open connection, writing the session and the settings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Login.h"
#include "app/Startup.h"
#include "db/Row.h"
#include "masters/NoraKanja.h"
#include "tests/support/TestCluster.h"

using namespace rimo;
namespace fs = std::filesystem;

namespace {

// Removes the parent of the RIMOPLAN folder, so each test starts with no folder and no settings
// file left by an earlier test or run of the same name.
fs::path freshFolder(const std::string& name)
{
    const auto f = fs::temp_directory_path() / ("rimo-start-" + std::to_string(::getpid())) / name / "RIMOPLAN";
    fs::remove_all(f.parent_path());
    return f;
}

} // namespace

TEST(Startup, FirstStartAsksForTheDataSourceAndStoresItWithItsBlanks)
{
    Settings settings(freshFolder("first"));
    Session session;
    ScriptedPrompter prompter;
    int asked = 0;
    // "設　定" with only blanks is refused and the folder already exists afterwards.
    EXPECT_FALSE(Func_CheckDataSource("   ", settings, prompter));
    EXPECT_EQ(prompter.lastText(), "データソースが未設定です。");
    EXPECT_EQ(prompter.records().back().title, "データベース設定");
    EXPECT_TRUE(fs::is_directory(settings.folder()));
    // Blanks around a real name do not get it refused.
    EXPECT_TRUE(Func_CheckDataSource("rimo-local  ", settings, prompter));

    // The answer is stored as typed, trailing blanks included, both in the session and under
    // RIMODB/SOURCE.
    EXPECT_TRUE(resolveDataSource(session, settings, [&] {
        ++asked;
        return std::optional<std::string>("rimo-local  ");
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(session.FstrSource, "rimo-local  ");
    EXPECT_EQ(settings.readStr("RIMODB", "SOURCE"), "rimo-local  ");
    // The next start does not ask again.
    Session next;
    EXPECT_TRUE(resolveDataSource(next, settings, [&] {
        ++asked;
        return std::optional<std::string>();
    }));
    // asked stays 1: the stored source let the second resolveDataSource succeed without calling
    // the callback, which would have cancelled.
    EXPECT_EQ(asked, 1);
}

TEST(Startup, CancelOnFirstStartEndsWithoutWritingTheSettingsFile)
{
    Settings settings(freshFolder("cancel"));
    Session session;
    // An empty answer is a cancel: resolveDataSource fails and, since the folder was fresh, no
    // settings file is created.
    EXPECT_FALSE(resolveDataSource(session, settings, [] { return std::optional<std::string>(); }));
    EXPECT_FALSE(fs::exists(settings.file()));
}

TEST(Startup, AWrongDataSourceIsAskedForAgainButOneWhoseServerIsSilentIsKept)
{
    // A name that names no server, or a server that refuses us, is emptied
    // so that the next start asks for it; a server that does not answer
    // (rebooting, a network fault) must not make the workstation forget it.
    struct Case {
        std::string dsn;
        bool kept;
    };
    // The first name resolves to no server, the second reaches a real test database with a role it
    // does not know, and the third points at a socket folder that does not exist, which the code
    // must treat as a server that does not answer.
    const Case cases[] = {
        {"no-such-service", false},
        {test::TestCluster::instance().createDatabase("start") + " user=no_such_role", false},
        {"host=/nonexistent port=9 dbname=x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dsn);
        Settings settings(freshFolder("fail"));
        ensureFolder(settings.folder());
        settings.Func_UpdIniStr("RIMODB", "SOURCE", c.dsn);
        settings.Func_UpdIniStr("RIMODB", "PASS", "secret");
        Session session;
        // A stored source is used, so the cancelling callback is not reached.
        ASSERT_TRUE(resolveDataSource(session, settings, [] { return std::optional<std::string>(); }));
        ScriptedPrompter prompter;
        // Either way the connection fails with one warning under the login title; only a silent
        // server adds the second line.
        EXPECT_EQ(openConnection(session, settings, prompter), nullptr);
        ASSERT_EQ(prompter.records().size(), 1u);
        EXPECT_EQ(prompter.records()[0].kind, MsgKind::Warning);
        EXPECT_EQ(prompter.records()[0].title, "ログイン");
        EXPECT_EQ(
            prompter.records()[0].text,
            c.kept
                ? "データベースに障害が発生しました。\r\n"
                  "データベースサーバーが応答しません。サーバーとネットワークを確認してから、もう一度行ってください。"
                : "データベースに障害が発生しました。");
        // Source and password are emptied together, along with the session's source, so the next
        // start asks again; a silent server keeps all three.
        EXPECT_EQ(settings.readStr("RIMODB", "SOURCE"), c.kept ? c.dsn : "");
        EXPECT_EQ(settings.readStr("RIMODB", "PASS"), c.kept ? "secret" : "");
        EXPECT_EQ(session.FstrSource, c.kept ? c.dsn : "");
    }
}

// One setup database per suite, made on first use and kept in a static pointer; gtest builds a new
// fixture per test, so every test has its own settings folder, connection, session and prompter.
class LoginTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        conninfo = new std::string(test::TestCluster::instance().createSetupDatabase("login"));
    }
    void SetUp() override
    {
        settings = std::make_unique<Settings>(freshFolder("login"));
        ensureFolder(settings->folder());
        db = std::make_unique<db::Database>(*conninfo);
    }
    static std::string* conninfo;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<db::Database> db;
    Session session;
    ScriptedPrompter prompter;
};
std::string* LoginTest::conninfo = nullptr;

TEST_F(LoginTest, InitialAdministratorLogsInWithBlanksAroundTheId)
{
    LoginCheck login(*db, *settings, prompter, session);
    // The id is trimmed before lookup; a match fills the session's id, name and rank, stores the
    // id under NORADB/USER and says nothing.
    EXPECT_EQ(login.attempt("  admin ", "wexu"), LoginCheck::Outcome::LoggedIn);
    EXPECT_EQ(session.FstrUserID, "admin");
    EXPECT_EQ(session.FstrUserNM, "初期管理者");
    EXPECT_EQ(session.FintRank, 2);
    EXPECT_EQ(settings->readStr("NORADB", "USER"), "admin");
    EXPECT_TRUE(prompter.records().empty());
}

TEST_F(LoginTest, ThreeFailuresEndTheDialog)
{
    LoginCheck login(*db, *settings, prompter, session);
    // A wrong password leaves the focus on the password, and an unknown id puts it back on the id.
    // The third failure of either kind gives up, and nothing reaches the session or the settings.
    EXPECT_EQ(login.attempt("admin", "bad"), LoginCheck::Outcome::TryAgain);
    EXPECT_EQ(login.focus(), LoginCheck::Focus::Password);
    EXPECT_EQ(login.attempt("nobody", "wexu"), LoginCheck::Outcome::TryAgain);
    EXPECT_EQ(login.focus(), LoginCheck::Focus::User);
    EXPECT_EQ(login.attempt("admin", "bad"), LoginCheck::Outcome::GiveUp);
    ASSERT_EQ(prompter.records().size(), 3u);
    EXPECT_EQ(prompter.records()[0].text, "パスワードが違います。");
    EXPECT_EQ(prompter.records()[1].text, "未登録ユーザーです。");
    EXPECT_EQ(prompter.records()[2].text, "パスワードが違います。");
    EXPECT_EQ(prompter.records()[2].kind, MsgKind::Warning);
    EXPECT_TRUE(session.FstrUserID.empty());
    EXPECT_EQ(settings->readStr("NORADB", "USER"), "");
}

TEST_F(LoginTest, StoredPasswordWithTrailingBlanksMatches)
{
    // The stored password carries trailing blanks and the name has blanks on both sides; the row
    // is removed at the end because the suite's database is shared.
    db->exec("INSERT INTO \"RIMO\".\"M_USER\" VALUES ('blank','pw  ',' 受付 ',NULL,2)");
    LoginCheck login(*db, *settings, prompter, session);
    EXPECT_EQ(login.attempt("blank", "pw"), LoginCheck::Outcome::LoggedIn);
    EXPECT_EQ(session.FstrUserNM, "受付");
    db->exec("DELETE FROM \"RIMO\".\"M_USER\" WHERE \"USERID\" = 'blank'");
}

TEST_F(LoginTest, IdFoundOnlyInAnotherCaseGetsItsOwnMessage)
{
    // A database whose user ids compare without regard to case.
    const std::string ci = test::TestCluster::instance().createSetupDatabase("ci");
    db::Database cidb(ci);
    cidb.exec("CREATE COLLATION ci (provider = icu, locale = 'und-u-ks-level2', deterministic = false)");
    cidb.exec("ALTER TABLE \"RIMO\".\"M_USER\" ALTER COLUMN \"USERID\" TYPE character varying(24) COLLATE ci");
    LoginCheck login(cidb, *settings, prompter, session);
    // Under the case-insensitive collation the id still finds the row, yet the login is refused
    // with its own message about letter case.
    EXPECT_EQ(login.attempt("ADMIN", "wexu"), LoginCheck::Outcome::TryAgain);
    EXPECT_EQ(prompter.lastText(), "ユーザーIDが違います。大文字小文字を確認してください。");
    EXPECT_EQ(login.focus(), LoginCheck::Focus::User);
}

class NoraTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        conninfo = new std::string(test::TestCluster::instance().createSetupDatabase("nora"));
    }
    static std::string* conninfo;
};
std::string* NoraTest::conninfo = nullptr;

// checkSiblingTable is false until a NORA2.M_KANJA table exists. The three rows are an active
// patient, an inactive one (ACTKBN 0) and an active one with a 70-character address.
TEST_F(NoraTest, SiblingTableDetectionAndPatientCopy)
{
    db::Database db(*conninfo);
    EXPECT_FALSE(checkSiblingTable(db));
    db.exec("CREATE SCHEMA \"NORA2\"");
    db.exec("CREATE TABLE \"NORA2\".\"M_KANJA\" (\"ID\" integer, \"ACTKBN\" integer, \"KANA\" varchar(50),"
            " \"NAME\" varchar(50), \"SEX\" integer, \"BIRTH\" timestamptz, \"POSTCD\" varchar(10),"
            " \"ADR1\" varchar(100), \"ADR2\" varchar(100), \"TEL\" varchar(20), \"FAX\" varchar(20),"
            " \"MAIL\" varchar(50), \"BIKO\" varchar(128))");
    EXPECT_TRUE(checkSiblingTable(db));
    db.exec("INSERT INTO \"NORA2\".\"M_KANJA\" VALUES (1,1,'ﾔﾏﾀﾞ','山田 花子',1,'2020-04-01','100-0001','東京都','1-1',"
            "'03-0000-0000','','','メモ'), (2,0,'ｽｽﾞｷ','鈴木',0,'2021-01-01','','','','','','',''),"
            " (3,1,'ｻﾄｳ','佐藤',0,NULL,'','"
            + std::string(70, 'x') + "','','','','','')");

    // Nothing to do: no number, sibling system off, unknown or inactive patient.
    EXPECT_FALSE(Func_NoraKanja(db, true, 0));
    EXPECT_FALSE(Func_NoraKanja(db, false, 1));
    EXPECT_FALSE(Func_NoraKanja(db, true, 99));
    EXPECT_FALSE(Func_NoraKanja(db, true, 2));
    // None of the four calls copied a row.
    EXPECT_EQ(db.exec("SELECT count(*) FROM \"RIMO\".\"M_KANJA\"")[0][0].as<int>(), 0);

    // New patient: inserted with an empty mobile number.
    EXPECT_TRUE(Func_NoraKanja(db, true, 1));
    auto r = db.exec("SELECT * FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = 1");
    EXPECT_EQ(db::textOf(db::col(r[0], "NAME")), "山田 花子");
    EXPECT_EQ(db::dateOf(db::col(r[0], "BIRTH")).iso(), "2020-04-01");
    // The sibling table has no KEITAI column, so a new row gets it empty.
    EXPECT_EQ(db::textOf(db::col(r[0], "KEITAI")), "");
    EXPECT_EQ(db::intOf(db::col(r[0], "SEX")), 1);

    // Existing patient: updated, the mobile number typed here is kept.
    db.exec("UPDATE \"RIMO\".\"M_KANJA\" SET \"KEITAI\" = '090-1111-2222' WHERE \"ID\" = 1");
    db.exec("UPDATE \"NORA2\".\"M_KANJA\" SET \"NAME\" = '山田 華子' WHERE \"ID\" = 1");
    EXPECT_TRUE(Func_NoraKanja(db, true, 1));
    r = db.exec("SELECT * FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = 1");
    EXPECT_EQ(db::textOf(db::col(r[0], "NAME")), "山田 華子");
    EXPECT_EQ(db::textOf(db::col(r[0], "KEITAI")), "090-1111-2222");

    // An address too long for this system's column: rolled back, nothing stored.
    EXPECT_FALSE(Func_NoraKanja(db, true, 3));
    EXPECT_EQ(db.exec("SELECT count(*) FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = 3")[0][0].as<int>(), 0);
    // The failed copy ends its transaction instead of leaving it open on the connection.
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(NoraTest, EmptySiblingBirthDateBecomesTheZeroDate)
{
    // This test uses its own database, with a sibling table built from a query whose BIRTH is
    // NULL.
    db::Database db(test::TestCluster::instance().createSetupDatabase("nora0"));
    db.exec("CREATE SCHEMA \"NORA2\"");
    db.exec("CREATE TABLE \"NORA2\".\"M_KANJA\" AS SELECT 5 AS \"ID\", 1 AS \"ACTKBN\", 'ｱ'::text AS \"KANA\","
            " 'あ'::text AS \"NAME\", 0 AS \"SEX\", NULL::timestamptz AS \"BIRTH\", ''::text AS \"POSTCD\","
            " ''::text AS \"ADR1\", ''::text AS \"ADR2\", ''::text AS \"TEL\", ''::text AS \"FAX\","
            " ''::text AS \"MAIL\", ''::text AS \"BIKO\"");
    EXPECT_TRUE(Func_NoraKanja(db, true, 5));
    EXPECT_EQ(db::textOf(db.exec("SELECT TO_CHAR(\"BIRTH\",'YYYY-MM-DD') FROM \"RIMO\".\"M_KANJA\"")[0][0]),
              "1899-12-30");
}
