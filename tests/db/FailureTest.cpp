// Failures said in Japanese with their detail in the log, interactive time
// limits, and telling a silent server from a refusing one.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/Log.h"
#include "db/Database.h"
#include "db/Failure.h"
#include "tests/support/TestCluster.h"

using namespace rimo;
using rimo::db::Database;
namespace fs = std::filesystem;

namespace {

// A TCP port on which the kernel accepts connections but nobody ever
// answers: a server that hangs, or a host that swallows packets.
class SilentListener {
public:
    // sin_port is zero from the value-initialised address, so bind lets the kernel pick a free
    // loopback port, which getsockname then reads back. The kernel completes connects into the
    // listen backlog, but nothing ever calls accept, so a client waits for a greeting that never
    // comes.
    SilentListener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    // Closing the socket frees the port.
    ~SilentListener() { ::close(fd_); }
    // dbname only has to be well formed; the connection never gets an answer, so the name is never
    // checked.
    std::string conninfo() const { return "host=127.0.0.1 port=" + std::to_string(port_) + " dbname=rimo"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

std::string readAll(const fs::path& file)
{
    std::ifstream in(file);
    // Reads the whole file; a file that is missing or cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Failures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The tests below use RIMO tables, so this database comes from createSetupDatabase rather
        // than the bare createDatabase.
        conninfo = new std::string(test::TestCluster::instance().createSetupDatabase("fail"));
    }
    void SetUp() override
    {
        // The folder is per process and emptied first, so logText sees only the lines of the
        // current test.
        folder = fs::temp_directory_path() / ("rimo-log-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        log::open(folder, "test");
        // This identity appears as user=tester at the start of the write line checked below.
        log::setIdentity("user=tester");
    }
    void TearDown() override
    {
        log::close();
        fs::remove_all(folder);
    }
    std::string logText() { return readAll(folder / "log" / "rimo.log"); }

    static std::string* conninfo;
    fs::path folder;
};
std::string* Failures::conninfo = nullptr;

} // namespace

TEST_F(Failures, ASilentServerIsToldFromARefusingOneOrAWrongName)
{
    SilentListener silent;
    struct Case {
        std::string dsn;
        bool unreachable;
    };
    const Case cases[] = {
        {silent.conninfo(), true}, // accepts, never answers
        {"host=/nonexistent port=9 dbname=x", true}, // nothing listens there
        {*conninfo + " user=no_such_role", false}, // answers and refuses
        {"no-such-service-name", false}, // names no server at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dsn);
        try {
            Database db(c.dsn);
            ADD_FAILURE() << "connected";
        } catch (const db::ConnectionError& e) {
            // Only the silent listener and the missing socket count as unreachable; the refused
            // role and the unknown service do not.
            EXPECT_EQ(e.unreachable(), c.unreachable);
            const std::string text = db::failureText(e);
            EXPECT_EQ(text.find("応答しません") != std::string::npos, c.unreachable) << text;
            // The message has no lowercase ASCII letters, so the library's English detail never
            // reaches the user; it goes to the log, as the checks after the loop show.
            EXPECT_EQ(text.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << text;
        }
    }
    // Each attempt is in the log with the library's words.
    EXPECT_NE(logText().find("FAILURE 接続: server does not answer"), std::string::npos);
    EXPECT_NE(logText().find("FAILURE 接続: refused"), std::string::npos);
}

TEST_F(Failures, InteractiveWorkWaitsFiveSecondsForALockAndSaysWhy)
{
    Database db(*conninfo), other(*conninfo);
    EXPECT_EQ(db.exec("SHOW lock_timeout")[0][0].as<std::string>(), "5s");
    EXPECT_EQ(db.exec("SHOW statement_timeout")[0][0].as<std::string>(), "30s");

    other.begin();
    // An ACCESS EXCLUSIVE lock blocks even a plain SELECT, so db's read waits out its 5 s
    // lock_timeout and fails with 55P03, PostgreSQL's lock-not-available code.
    other.exec("LOCK TABLE \"RIMO\".\"M_SYSTEM\" IN ACCESS EXCLUSIVE MODE");
    try {
        db.exec("SELECT * FROM \"RIMO\".\"M_SYSTEM\"");
        ADD_FAILURE() << "read behind the lock";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.sqlstate(), "55P03");
        EXPECT_EQ(db::failureText(e), "他の端末が同じデータを使用中です。しばらくしてからもう一度行ってください。");
        // withReason puts the failure text after the given message, joined by CRLF.
        EXPECT_EQ(db::withReason("更新に失敗しました。", e),
                  "更新に失敗しました。\r\n他の端末が同じデータを使用中です。しばらくしてからもう一度行ってください。");
    }
    other.rollback();
    EXPECT_NE(logText().find("SQLSTATE 55P03"), std::string::npos);

    // The setup and the data generator may wait and run as long as they need.
    db.setUnlimited();
    EXPECT_EQ(db.exec("SHOW lock_timeout")[0][0].as<std::string>(), "0");
    EXPECT_EQ(db.exec("SHOW statement_timeout")[0][0].as<std::string>(), "0");
}

TEST_F(Failures, EveryCommittedWriteIsOneLogLineAndNothingElse)
{
    Database db(*conninfo);
    {
        db::Transaction tx(db);
        // Codes 1001 to 1003 are inserted with a non-key STR1, then 1001 is deleted. The expected
        // line shows the committed transaction as one entry: the delete, and the three inserts as
        // x3 with the key CODE=1001.
        for (int dte = 1; dte <= 3; ++dte)
            db.exec("INSERT INTO \"RIMO\".\"M_SYSTEM\" (\"CODE\", \"STR1\") VALUES (:CODE, :STR1)",
                    db::Params().set("CODE", 1000 + dte).set("STR1", "secret-value"));
        db.exec("DELETE FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = :CODE", db::Params().set("CODE", 1001));
        tx.commit();
    }
    {
        db::Transaction tx(db);
        db.exec("INSERT INTO \"RIMO\".\"M_SYSTEM\" (\"CODE\") VALUES (:CODE)", db::Params().set("CODE", 2000));
        // leaves without commit: rolled back, so not written and not logged
    }
    EXPECT_FALSE(db.tryExec("SELECT * FROM \"NORA2\".\"M_KANJA\"")); // an expected failure is no failure
    // 1002 was committed above, so this insert breaks the key and fails with 23505, a unique
    // violation, which is logged as a failure.
    EXPECT_THROW(db.exec("INSERT INTO \"RIMO\".\"M_SYSTEM\" (\"CODE\") VALUES (:CODE)", db::Params().set("CODE", 1002)),
                 db::DbError);

    const std::string text = logText();
    EXPECT_NE(text.find("user=tester WRITE 書込: DELETE M_SYSTEM CODE=1001; INSERT M_SYSTEM x3 CODE=1001"),
              std::string::npos)
        << text;
    // Code 2000 was rolled back, so it never appears in the log.
    EXPECT_EQ(text.find("2000"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret-value"), std::string::npos) << text; // values other than keys never
    EXPECT_EQ(text.find("NORA2"), std::string::npos) << text;
    EXPECT_NE(text.find("SQLSTATE 23505"), std::string::npos) << text;
    // One line per entry: the committed write, the failed insert.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
}

TEST(Log, RotatesAtItsSizeAndKeepsThreeOlderFiles)
{
    const fs::path folder = fs::temp_directory_path() / ("rimo-rotate-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    log::open(folder, "test");
    const std::string detail(1000, 'x');
    // 5000 entries of about 1000 bytes each come to some five megabytes, enough to rotate the file
    // several times.
    for (int i = 0; i < 5000; ++i) log::failure("rotation", detail); // about five megabytes
    log::close();
    const fs::path dir = folder / "log";
    // The current file stays under kMaxBytes, plus room for about one entry.
    EXPECT_LT(fs::file_size(dir / "rimo.log"), log::kMaxBytes + 2000);
    // Exactly kKeep older files, numbered from 1 to kKeep, are kept; number kKeep + 1 must not
    // exist.
    for (int i = 1; i <= log::kKeep; ++i) EXPECT_TRUE(fs::exists(dir / ("rimo.log." + std::to_string(i)))) << i;
    EXPECT_FALSE(fs::exists(dir / ("rimo.log." + std::to_string(log::kKeep + 1))));
    // Only the owner may read, write or enter the log folder.
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
    fs::remove_all(folder);
}
