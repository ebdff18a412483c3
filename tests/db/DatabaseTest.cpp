/*
 * Checks the database layer against a server from TestCluster. Named parameters are turned into
 * positional ones, and text, integers, nulls and dates are bound exactly. Sessions run in Tokyo
 * time. Scoped transactions nest by joining the outer one, and tryExec failures leave a
 * transaction usable. Connection failures are told apart, a lost session is reconnected for a read
 * but reported for a write, and work goes on after a server restart. DatabaseTest creates one
 * database for the suite, and each test opens its own Database on it.
 */
#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Row.h"
#include "db/ServerClock.h"
#include "tests/support/TestCluster.h"

using namespace rimo;
using rimo::db::Database;
using rimo::db::Params;

TEST(NamedParams, MapsNamesOntoPositionsAndLeavesQuotesAlone)
{
    // The quoted ':NOT', the quoted identifier "A:B", the cast x::text and the comment are left
    // alone; only :KNO and :WCD become placeholders, and the second :KNO reuses $1 instead of
    // taking $3.
    const auto st = db::compileNamed(
        "SELECT ':NOT', \"A:B\", x::text FROM t -- :COMMENT\nWHERE a = :KNO AND b = :WCD OR c = :KNO");
    EXPECT_EQ(st.sql, "SELECT ':NOT', \"A:B\", x::text FROM t -- :COMMENT\nWHERE a = $1 AND b = $2 OR c = $1");
    ASSERT_EQ(st.names.size(), 2u);
    EXPECT_EQ(st.names[0], "KNO");
    EXPECT_EQ(st.names[1], "WCD");
}

class DatabaseTest : public ::testing::Test {
protected:
    // Runs once per suite; every test of the suite connects to this one database.
    static void SetUpTestSuite() { conninfo = new std::string(test::TestCluster::instance().createDatabase("db")); }
    static std::string* conninfo;
};
std::string* DatabaseTest::conninfo = nullptr;

TEST_F(DatabaseTest, BindsEveryKindOfValueExactly)
{
    Database db(*conninfo);
    // Mixes a single quote, a backslash, a percent sign, double quotes, an emoji and half-width
    // kana, so any escaping or re-encoding would change the text read back.
    const std::string nasty = "O'Brien \\ 100% \"x\" 😀 ｱｲｳ";
    const auto r = db.exec("SELECT :T::text AS t, :N::int AS n, :Z::text IS NULL AS z, TO_DATE(:D,'YYYY-MM-DD') AS d",
                           Params().set("T", nasty).set("N", 42).setNull("Z").set("D", *Date::parse("2020-02-29")));
    // The columns are aliased t and n but looked up as "T" and "n", so col finds a column whatever
    // the case of the name.
    EXPECT_EQ(db::textOf(db::col(r[0], "T")), nasty);
    EXPECT_EQ(db::intOf(db::col(r[0], "n")), 42);
    // A boolean result reads back as the text "t".
    EXPECT_EQ(db::textOf(db::col(r[0], "z")), "t");
    EXPECT_EQ(db::dateOf(db::col(r[0], "d")).iso(), "2020-02-29");
}

TEST_F(DatabaseTest, SessionsWorkInTokyoTime)
{
    Database db(*conninfo);
    EXPECT_EQ(db::textOf(db.exec("SHOW TimeZone")[0][0]), "Asia/Tokyo");
    // A date written as text is stored at Tokyo midnight and read back as the same day.
    const auto r = db.exec("SELECT TO_DATE('2020-06-01','YYYY-MM-DD')::timestamptz AS ts");
    // The +09 offset shows the date became midnight in the session's Tokyo zone.
    EXPECT_EQ(db::textOf(r[0][0]), "2020-06-01 00:00:00+09");
    EXPECT_FALSE(db::Func_GetServerDtm(db).date.isNull());
}

TEST_F(DatabaseTest, ScopedTransactionJoinsCommitsAndRollsBack)
{
    Database db(*conninfo);
    db.exec("CREATE TABLE IF NOT EXISTS tx_probe (v int)");
    db.exec("DELETE FROM tx_probe");
    {
        db::Transaction outer(db);
        db.exec("INSERT INTO tx_probe VALUES (1)");
        {
            db::Transaction inner(db); // joins
            // The outer transaction is already open, so the inner one joins it and does not own
            // it.
            EXPECT_FALSE(inner.owns());
            db.exec("INSERT INTO tx_probe VALUES (2)");
            inner.commit(); // does not commit the outer one
        }
        // The inner commit left the outer transaction open.
        EXPECT_TRUE(db.inTransaction());
        // leaving without commit rolls both inserts back
    }
    // Zero rows: leaving the outer scope without a commit rolled back both 1 and 2, including the
    // insert the inner commit covered.
    EXPECT_EQ(db.exec("SELECT count(*) FROM tx_probe")[0][0].as<int>(), 0);
    try {
        db::Transaction tx(db);
        db.exec("INSERT INTO tx_probe VALUES (3)");
        // This throws, so commit is never reached, and leaving the scope rolls back the insert of
        // 3.
        db.exec("INSERT INTO no_such_table VALUES (4)");
        tx.commit();
        FAIL() << "the second statement must fail";
    } catch (const db::DbError& e) {
        // 42P01 is PostgreSQL's code for an undefined table.
        EXPECT_EQ(e.sqlstate(), "42P01");
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.exec("SELECT count(*) FROM tx_probe")[0][0].as<int>(), 0);
}

TEST_F(DatabaseTest, IgnoredFailureKeepsTheTransactionUsable)
{
    Database db(*conninfo);
    db::Transaction tx(db);
    // In PostgreSQL a failed statement normally makes the transaction refuse every further
    // statement, so the SELECT 1 below checks that tryExec keeps that from happening.
    EXPECT_FALSE(db.tryExec("SELECT * FROM \"NORA2\".\"M_KANJA\""));
    EXPECT_NO_THROW(db.exec("SELECT 1"));
    tx.commit();
}

TEST_F(DatabaseTest, UnreachableServerAndUnknownServiceFailAsConnectionErrors)
{
    // No server socket can exist under /nonexistent, so the failure is marked unreachable.
    EXPECT_THROW(Database("host=/nonexistent port=5 dbname=x"), db::ConnectionError);
    EXPECT_TRUE([] {
        try {
            Database("host=/nonexistent port=5 dbname=x");
        } catch (const db::ConnectionError& e) {
            return e.unreachable();
        }
        return false;
    }());
    // A bare word is taken as a service name that resolves to nothing, and a blank string fails
    // the same way.
    EXPECT_THROW(Database("no-such-service-name"), db::ConnectionError);
    EXPECT_THROW(Database("   "), db::ConnectionError);
}

TEST_F(DatabaseTest, ALostSessionIsReconnectedOnceForReadsAndReportedForWrites)
{
    Database db(*conninfo);
    Database killer(*conninfo);
    db.exec("CREATE TABLE IF NOT EXISTS lost_probe (v int)");
    // Terminates db's own backend from a second session, so db's next call meets a dead session.
    const auto kill = [&] {
        const int pid = db.exec("SELECT pg_backend_pid()")[0][0].as<int>();
        killer.exec("SELECT pg_terminate_backend(:P)", Params().set("P", pid));
    };
    // A read goes on on a new session.
    kill();
    EXPECT_EQ(db.exec("SELECT 1")[0][0].as<int>(), 1);
    // A write outside a transaction is reported; the next action goes on.
    kill();
    // The write is reported rather than repeated, and the call after it works on a new session.
    EXPECT_THROW(db.exec("INSERT INTO lost_probe VALUES (1)"), db::ConnectionError);
    EXPECT_NO_THROW(db.exec("INSERT INTO lost_probe VALUES (2)"));
    // Inside a transaction the whole operation fails and nothing of it stays.
    {
        db::Transaction tx(db);
        db.exec("INSERT INTO lost_probe VALUES (3)");
        kill();
        EXPECT_THROW(db.exec("INSERT INTO lost_probe VALUES (4)"), db::DbError);
    }
    EXPECT_FALSE(db.inTransaction());
    // Only 2 remains: 1 was reported as failed, and 3 and 4 belonged to the transaction that was
    // lost.
    EXPECT_EQ(db.exec("SELECT string_agg(v::text, ',' ORDER BY v) FROM lost_probe")[0][0].as<std::string>(), "2");
}

TEST(DatabaseRestart, TheNextActionAfterAServerRestartGoesOn)
{
    auto& cluster = test::TestCluster::instance();
    Database db(cluster.createDatabase("restart"));
    EXPECT_EQ(db.exec("SELECT 1")[0][0].as<int>(), 1);
    // The restart ends db's session, so the next exec has to reconnect.
    cluster.restart();
    EXPECT_EQ(db.exec("SELECT 2")[0][0].as<int>(), 2);
    db::Transaction tx(db); // a transaction begins on the new session too
    db.exec("CREATE TEMP TABLE after_restart (v int)");
    tx.commit();
}
