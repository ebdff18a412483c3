/*
 * Checks DatabaseSetup on databases of the shared test cluster: a full run on an empty database, a
 * rerun over an existing one, CSV import results, recovery from failed and interrupted runs, and
 * the connection check. Each test makes its own database by prefix, runs setup through runSetup or
 * a DatabaseSetup directly, and then inspects catalog and table contents with plain SQL. runSetup
 * always selects the seed master set, so the row counts here are the seed set's, not those of the
 * current set tested in CurrentMastersTest. The tests read the ScriptedPrompter's records back to
 * check each message's title and text.
 */
#include <gtest/gtest.h>

#include "core/Prompter.h"
#include "db/Row.h"
#include "db/SchemaVersion.h"
#include "setup/DatabaseSetup.h"
#include "setup/SetupTexts.h"
#include "tests/support/TestCluster.h"

using namespace rimo;
using db::Database;
using db::Params;

namespace {

// Returns the first column of the first row as int; the query must yield at least one row, so it
// is used with aggregates or single-row lookups.
int count(Database& db, const std::string& sql, const Params& p = {})
{
    return db.exec(sql, p)[0][0].as<int>();
}

// The progress callback is always installed but appends only when a vector is given. Texts replace
// the setup's texts only when non-empty, letting tests feed altered CSV or SQL files.
bool runSetup(Database& db, ScriptedPrompter& prompter, std::vector<std::string>* progress = nullptr,
              std::map<std::string, std::string> texts = {})
{
    setup::DatabaseSetup setup(db, prompter, [&](const std::string& s) {
        if (progress) progress->push_back(s);
    });
    if (!texts.empty()) setup.setTexts(std::move(texts));
    setup.setMasterSet(setup::MasterSet::Seed);
    return setup.Func_Execute();
}

} // namespace

// A successful run shows no message at all, so the prompter's records stay empty, and progress
// runs from the schema check to the normal-end line.
TEST(DatabaseSetup, EmptyDatabaseGetsSchemaTablesCommentsAndInitialRows)
{
    Database db(test::TestCluster::instance().createDatabase("setup"));
    ScriptedPrompter prompter;
    std::vector<std::string> progress;
    ASSERT_TRUE(runSetup(db, prompter, &progress)) << prompter.lastText();
    EXPECT_TRUE(prompter.records().empty());
    EXPECT_EQ(progress.front(), "スキーマ存在チェック中");
    EXPECT_EQ(progress.back(), "正常終了");
    EXPECT_NE(std::find(progress.begin(), progress.end(), "M_KANJAテーブル作成中"), progress.end());

    // Twelve tables, each with its primary key constraint named after it,
    // and the four tables of the upgrade steps (products, lots, records,
    // audit trail).
    EXPECT_EQ(count(db, "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'RIMO'"), 16);
    // Every table of tableList() must have a primary key named after it, e.g. M_KANJA_pkey.
    for (const auto& t : setup::tableList())
        EXPECT_EQ(count(db,
                        "SELECT count(*) FROM information_schema.table_constraints WHERE table_schema = 'RIMO'"
                        " AND table_name = :T AND constraint_name = :C AND constraint_type = 'PRIMARY KEY'",
                        Params().set("T", t).set("C", t + "_pkey")),
                  1)
            << t;

    struct Comment {
        const char* table;
        const char* column;
        const char* text;
    };
    const Comment comments[] = {
        {"D_VAKZINHSC", nullptr, "ワクチンスケジュールヘッダ"},
        {"M_KANJA", "SEX", "性別　男：０,女：１"},
        {"M_VAKZINSC", "KMON", "接種可能月齢"},
        {"M_USER", "RANK", "権限"},
        {"M_CALNNO", nullptr, "休日カレンダマスタ"},
        {"M_KANJA", "FAX", "FAX番号"},
    };
    for (const auto& c : comments) {
        // A null column means a table comment, read with obj_description; otherwise the column
        // comment is read by attribute number. The table name is wrapped in double quotes before
        // the regclass cast because PostgreSQL folds unquoted upper-case names to lower case.
        const std::string sql = c.column
            ? "SELECT col_description(('\"RIMO\".\"' || :T || '\"')::regclass, a.attnum) FROM pg_attribute a"
              " WHERE a.attrelid = ('\"RIMO\".\"' || :T || '\"')::regclass AND a.attname = :C"
            : "SELECT obj_description(('\"RIMO\".\"' || :T || '\"')::regclass, 'pg_class')";
        Params p;
        p.set("T", c.table);
        if (c.column) p.set("C", c.column);
        EXPECT_EQ(db::textOf(db.exec(sql, p)[0][0]), c.text) << c.table;
    }
    // Columns without a comment have none.
    EXPECT_TRUE(
        db.exec("SELECT col_description('\"RIMO\".\"D_VAKZINMSC\"'::regclass, a.attnum) IS NULL FROM pg_attribute a"
                " WHERE a.attrelid = '\"RIMO\".\"D_VAKZINMSC\"'::regclass AND a.attname = 'WPTN'")[0][0]
            .as<bool>());
    // information_schema gives a default as expression text, so ID's default compares as the
    // string "0".
    EXPECT_EQ(db::textOf(db.exec("SELECT column_default FROM information_schema.columns WHERE table_schema='RIMO'"
                                 " AND table_name='M_KANJA' AND column_name='ID'")[0][0]),
              "0");
    EXPECT_EQ(count(db,
                    "SELECT character_maximum_length FROM information_schema.columns WHERE table_schema='RIMO'"
                    " AND table_name='D_VAKZINHSC' AND column_name='BIKO'"),
              128);

    struct Rows {
        const char* table;
        int rows;
    };
    // Seed row counts: the master tables are loaded from the embedded files, M_SYSTEM holds one
    // row, and the patient, calendar and schedule tables stay empty.
    const Rows rows[] = {{"M_VAKZINSYU", 2}, {"M_VAKZIN", 12}, {"M_VAKZINPTN", 20}, {"M_VAKZINSC", 20},
                         {"M_DYSCH", 5},     {"M_DYSCM", 75},  {"M_USER", 1},       {"M_KANJA", 0},
                         {"M_CALNNO", 0},    {"M_SYSTEM", 1},  {"D_VAKZINHSC", 0},  {"D_VAKZINMSC", 0}};
    for (const auto& r : rows)
        EXPECT_EQ(count(db, std::string("SELECT count(*) FROM \"RIMO\".\"") + r.table + "\""), r.rows) << r.table;

    // Spot checks of single seed values: a half-width kana reading, its full-width name, and the
    // initial user's names and RANK.
    const auto v = db.exec("SELECT * FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = 20");
    EXPECT_EQ(db::textOf(db::col(v[0], "WKANA")), "ｼｮｳﾆﾖｳﾊｲｴﾝｷｭｳｷﾝ(13ｶ)");
    EXPECT_EQ(db::textOf(db::col(v[0], "WNAME")), "小児用肺炎球菌（１３価）");
    const auto u = db.exec("SELECT * FROM \"RIMO\".\"M_USER\"");
    EXPECT_EQ(db::textOf(db::col(u[0], "USERNM")), "初期管理者");
    EXPECT_EQ(db::textOf(db::col(u[0], "USERKANA")), "しょきかんりしゃ");
    EXPECT_EQ(db::intOf(db::col(u[0], "RANK")), 2);
    EXPECT_EQ(count(db, "SELECT \"JNO\" FROM \"RIMO\".\"M_DYSCM\" WHERE \"DYNO\"=3 AND \"WCD\"=30 AND \"RNO\"=4"), 130);
    EXPECT_EQ(count(db, "SELECT \"KMON\" FROM \"RIMO\".\"M_VAKZINSC\" WHERE \"WCD\"=130 AND \"RNO\"=1"), 5);

    // The one row of M_SYSTEM is the schema version, raised by the upgrade
    // step whose indexes serve the daily lists and the kana search.
    EXPECT_EQ(db::storedSchemaVersion(db), db::kSchemaVersion);
    EXPECT_EQ(count(db, "SELECT count(*) FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = 90"), 1);
    EXPECT_NE(std::find(progress.begin(), progress.end(), "更新手順1を適用しました（一覧と検索の索引）"),
              progress.end());
    // These four are among the six indexes that SchemaUpgradeTest lists for step 1.
    for (const char* index :
         {"D_VAKZINMSC_DAY_idx", "D_VAKZINMSC_OVERDUE_idx", "D_VAKZINHSC_ID_idx", "M_KANJA_KANA_trgm_idx"})
        EXPECT_EQ(count(db, "SELECT count(*) FROM pg_indexes WHERE schemaname = 'RIMO' AND indexname = :I",
                        Params().set("I", index)),
                  1)
            << index;
}

// createSetupDatabase gives an already set-up database, so the first run writes 0 rows. The second
// run restores deleted rows but leaves changed ones as they are.
TEST(DatabaseSetup, SecondRunWritesNothingAndRestoresOnlyWhatIsMissing)
{
    Database db(test::TestCluster::instance().createSetupDatabase("again"));
    ScriptedPrompter prompter;
    setup::DatabaseSetup again(db, prompter);
    again.setMasterSet(setup::MasterSet::Seed);
    ASSERT_TRUE(again.Func_Execute());
    // rowsWritten() counts rows inserted by this object's last Func_Execute; the second run below
    // reports its own 2.
    EXPECT_EQ(again.rowsWritten(), 0);

    db.exec("DELETE FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = 150");
    db.exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"WNAME\" = 'ヒブ（改）' WHERE \"WCD\" = 10");
    db.exec("DELETE FROM \"RIMO\".\"M_USER\"");
    db.exec("INSERT INTO \"RIMO\".\"M_USER\" VALUES ('staff','x','受付',NULL,2)");
    // A database of an earlier release: no schema version, and dates-only
    // indexes of the overdue and day lists.
    db.exec("DELETE FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = 90");
    db.exec("DROP INDEX \"RIMO\".\"D_VAKZINMSC_OVERDUE_idx\"");
    db.exec("CREATE INDEX \"D_VAKZINMSC_OPEN_idx\" ON \"RIMO\".\"D_VAKZINMSC\" (\"SDTE\") WHERE \"JFLG\" = 0");
    db.exec("CREATE INDEX \"D_VAKZINMSC_SDTE_idx\" ON \"RIMO\".\"D_VAKZINMSC\" (\"SDTE\")");
    ASSERT_TRUE(again.Func_Execute());
    // The run restores OVERDUE and drops the two older dates-only indexes made above.
    EXPECT_EQ(count(db, "SELECT count(*) FROM pg_indexes WHERE indexname = 'D_VAKZINMSC_OVERDUE_idx'"), 1);
    EXPECT_EQ(
        count(db,
              "SELECT count(*) FROM pg_indexes WHERE indexname IN ('D_VAKZINMSC_OPEN_idx', 'D_VAKZINMSC_SDTE_idx')"),
        0);
    // The 2 rows are vaccine 150 and the admin user, the two rows the checks below find restored.
    EXPECT_EQ(again.rowsWritten(), 2);
    const auto v150 = db.exec("SELECT * FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = 150");
    ASSERT_EQ(v150.size(), 1u);
    EXPECT_EQ(db::textOf(db::col(v150[0], "WNAME")), "日本脳炎");
    // The renamed vaccine 10 keeps its changed name: setup does not overwrite the existing row.
    EXPECT_EQ(db::textOf(db.exec("SELECT \"WNAME\" FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = 10")[0][0]),
              "ヒブ（改）");
    // admin comes back with its seed password and the staff row stays, giving 2 users.
    EXPECT_EQ(db::textOf(db.exec("SELECT \"PASSW\" FROM \"RIMO\".\"M_USER\" WHERE \"USERID\" = 'admin'")[0][0]),
              "wexu");
    EXPECT_EQ(count(db, "SELECT count(*) FROM \"RIMO\".\"M_USER\""), 2);
}

// The appended CSV line ends in a comma, so its last field, KIGO, is empty; the import stores NULL
// for it while the numeric fields still load, e.g. NINI reads 1.
TEST(DatabaseSetup, EmptyLastFieldIsStoredAsNull)
{
    Database db(test::TestCluster::instance().createDatabase("null"));
    auto texts = setup::embeddedTexts();
    texts["M_VAKZIN_CSV.csv"] += "160,\"ﾃｽﾄ\",\"テスト\",\"テス\",20,1,0,\n";
    ScriptedPrompter prompter;
    ASSERT_TRUE(runSetup(db, prompter, nullptr, texts)) << prompter.lastText();
    const auto r = db.exec("SELECT \"KIGO\" IS NULL, \"NINI\" FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = 160");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0][0].as<bool>());
    EXPECT_EQ(r[0][1].as<int>(), 1);
}

// Each case appends one bad line to an embedded file. The bad table is rolled back as a whole, so
// even its good seed lines are gone; M_USER, imported later, stays empty; and M_DYSCH, imported
// earlier, keeps its 5 rows. So imports run in order, stop at the first failure, and earlier ones
// stay committed.
TEST(DatabaseSetup, AFailedImportRollsBackItsTableAndStopsTheRun)
{
    struct Case {
        const char* name;
        const char* file;
        const char* extra;
        const char* table;
    };
    const Case cases[] = {
        // A field that is not a number.
        {"number", "M_VAKZINPTN_CSV.csv", "170,1x,2,6,4\n", "M_VAKZINPTN"},
        // A text longer than its column.
        {"length", "M_VAKZIN_CSV.csv", "170,\"ﾃｽﾄ\",\"テスト\",\"長すぎる略称\",20,1,0,\"テ\"\n", "M_VAKZIN"},
    };
    for (const auto& c : cases) {
        Database db(test::TestCluster::instance().createDatabase(c.name));
        auto texts = setup::embeddedTexts();
        texts[c.file] += c.extra;
        ScriptedPrompter prompter;
        // The run returns false and the user sees the generic update-failure text under the
        // application title.
        EXPECT_FALSE(runSetup(db, prompter, nullptr, texts)) << c.name;
        EXPECT_EQ(prompter.lastText(), "更新に失敗しました。");
        EXPECT_EQ(prompter.records().back().title, "小児ワクチンスケジュール");
        EXPECT_EQ(count(db, std::string("SELECT count(*) FROM \"RIMO\".\"") + c.table + "\""), 0) << c.name;
        // The imports after the failed one were not attempted.
        EXPECT_EQ(count(db, "SELECT count(*) FROM \"RIMO\".\"M_USER\""), 0) << c.name;
        // The earlier ones stay done.
        EXPECT_EQ(count(db, "SELECT count(*) FROM \"RIMO\".\"M_DYSCH\""), 5) << c.name;
    }
}

// DYNO 1 is deleted while DYNO 2 to 5 remain; the setup fails instead of inserting beside them,
// and the count of 4 shows nothing was added or removed.
TEST(DatabaseSetup, MarkerRowMissingButSeedNumbersTakenFailsAndChangesNothing)
{
    Database db(test::TestCluster::instance().createSetupDatabase("marker"));
    db.exec("DELETE FROM \"RIMO\".\"M_DYSCH\" WHERE \"DYNO\" = 1");
    ScriptedPrompter prompter;
    EXPECT_FALSE(runSetup(db, prompter));
    EXPECT_EQ(prompter.lastText(), "更新に失敗しました。");
    EXPECT_EQ(count(db, "SELECT count(*) FROM \"RIMO\".\"M_DYSCH\""), 4);
}

TEST(DatabaseSetup, RunInterruptedHalfWayCompletesOnTheNextRun)
{
    Database db(test::TestCluster::instance().createDatabase("half"));
    // As if the last run stopped after a few tables: the schema and three tables exist.
    auto texts = setup::embeddedTexts();
    db.exec("CREATE SCHEMA \"RIMO\"");
    for (const char* t : {"D_VAKZINHSC", "D_VAKZINMSC", "M_CALNNO"}) db.exec(texts[std::string(t) + "_CR.sql"]);
    // ... and a damaged CREATE text of a later table makes this run fail there.
    auto broken = texts;
    // The double comma makes this CREATE text invalid SQL, so creating M_KANJA fails.
    broken["M_KANJA_CR.sql"] = "CREATE TABLE \"RIMO\".\"M_KANJA\" (\"ID\" integer NOT NULL,, );";
    ScriptedPrompter prompter;
    EXPECT_FALSE(runSetup(db, prompter, nullptr, broken));
    EXPECT_EQ(prompter.lastText(), "テーブル作成に失敗しました。");
    // 5 tables: the 3 made here and 2 more the run created before it reached M_KANJA.
    EXPECT_EQ(count(db, "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'RIMO'"), 5);

    ScriptedPrompter again;
    // A normal run creates only the missing tables, reaching 16, and loads the seed rows, e.g. 75
    // day-schedule lines.
    EXPECT_TRUE(runSetup(db, again));
    EXPECT_EQ(count(db, "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'RIMO'"), 16);
    EXPECT_EQ(count(db, "SELECT count(*) FROM \"RIMO\".\"M_DYSCM\""), 75);
}

// Func_Connect returns null on failure and shows a text: a blank name has its own text, while a
// nonexistent socket directory and an undefined service name both give the connect-failure text.
TEST(DatabaseSetup, ConnectRefusesEmptyNamesAndUnreachableServers)
{
    struct Case {
        const char* dsn;
        const char* text;
    };
    const Case cases[] = {
        {"   ", "データソース名が入力されていません。"},
        {"host=/nonexistent port=1 dbname=x", "データベースに接続できません。\r\nデータソースを確認してください。"},
        {"no-such-service", "データベースに接続できません。\r\nデータソースを確認してください。"},
    };
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        EXPECT_EQ(setup::Func_Connect(c.dsn, prompter), nullptr);
        EXPECT_EQ(prompter.lastText(), c.text);
    }
    ScriptedPrompter prompter;
    // The cluster's admin connection string connects, so a non-null connection comes back.
    EXPECT_NE(setup::Func_Connect(test::TestCluster::instance().adminConninfo(), prompter), nullptr);
}
