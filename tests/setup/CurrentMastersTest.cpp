// The current master set: loaded into a new database, checked row by row
// against today's national schedule, and added to a database that has the
// first release's masters without touching its schedules.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db/Database.h"
#include "setup/CurrentMasters.h"
#include "setup/DatabaseSetup.h"
#include "tests/support/TestCluster.h"

namespace rimo {
namespace {

using db::Database;

// Every row of a statement as "a|b|c" texts (NULL as an empty field).
std::vector<std::string> rows(Database& db, const std::string& sql)
{
    // Fields are joined with '|' only between them, so a one-column row gives its bare value
    // (count(*) gives "21"), and a NULL last field leaves a trailing bar, as in
    // "300|10|0|2|89|4|".
    std::vector<std::string> out;
    for (const auto& r : db.exec(sql)) {
        std::string line;
        for (int i = 0; i < int(r.size()); ++i) line += (i ? "|" : "") + (r[i].is_null() ? "" : r[i].as<std::string>());
        out.push_back(line);
    }
    return out;
}

// Creates a fresh database on the shared test cluster and runs the full setup without calling
// setMasterSet, unlike runSetup in DatabaseSetupTest, which picks Seed; the expectations below
// show that this default loads the current set. It returns the connection string so each caller
// opens its own Database.
std::string newCurrentDatabase(const char* prefix)
{
    const std::string conninfo = test::TestCluster::instance().createDatabase(prefix);
    Database db(conninfo);
    ScriptedPrompter prompter;
    setup::DatabaseSetup setup(db, prompter);
    // A failed setup throws with the prompter's last message, so the test errors out instead of
    // checking a half-built database.
    if (!setup.Func_Execute()) throw std::runtime_error(prompter.lastText());
    return conninfo;
}

// Whole tables are compared as ordered lists of joined rows, so any added, missing or changed row
// fails the comparison and the diff shows which row differs.
TEST(CurrentMasters, ANewDatabaseGetsTodaysScheduleRowByRow)
{
    Database db(newCurrentDatabase("current"));
    // kind: name, waiting period in days, held back: same kind only
    EXPECT_EQ(
        rows(db,
             "SELECT \"WSYU\",\"WSYUNM\",\"KPTN\",\"KANKAKU\",\"WAITKBN\" FROM \"RIMO\".\"M_VAKZINSYU\""
             " ORDER BY 1"),
        (std::vector<std::string>{"30|注射生ワクチン|0|28|1", "40|経口生ワクチン|0|0|1", "50|不活化ワクチン|0|0|1"}));
    // vaccine: name, kind, voluntary, hidden
    EXPECT_EQ(rows(db, "SELECT \"WCD\",\"WNAME\",\"WSYU\",\"NINI\",\"DSPFLG\" FROM \"RIMO\".\"M_VAKZIN\" ORDER BY 1"),
              (std::vector<std::string>{
                  "300|５種混合|50|0|0",
                  "310|小児用肺炎球菌（２０価）|50|0|0",
                  "320|Ｂ型肝炎|50|0|0",
                  "330|ロタウイルス（１価）|40|0|0",
                  "340|ロタウイルス（５価）|40|0|0",
                  "350|ＢＣＧ|30|0|0",
                  "360|麻疹、風疹（ＭＲ）１期|30|0|0",
                  "370|麻疹、風疹（ＭＲ）２期|30|0|0",
                  "380|水痘|30|0|0",
                  "390|日本脳炎１期|50|0|0",
                  "400|日本脳炎２期|50|0|0",
                  "410|２種混合（ＤＴ）|50|0|0",
                  "420|ＨＰＶ（９価）|50|0|0",
                  "430|４種混合|50|0|1",
                  "440|ヒブワクチン|50|0|1",
                  "500|おたふくかぜ|30|1|0",
                  "510|インフルエンザ|50|1|0",
                  "520|Ａ型肝炎|50|1|0",
              }));
    // pattern: window (unit 0 months, 1 days, 2 school-year age), doses, last age
    EXPECT_EQ(rows(db,
                   "SELECT \"WCD\",\"WPTN\",\"AGEKBN\",\"STRM\",\"ENDM\",\"KAISU\",\"LASTM\""
                   " FROM \"RIMO\".\"M_VAKZINPTN\" ORDER BY 1, 2"),
              (std::vector<std::string>{
                  "300|10|0|2|89|4|",    "310|10|0|2|6|4|",     "310|20|0|7|11|3|",      "310|30|0|12|23|2|",
                  "310|40|0|24|59|1|",   "320|10|0|2|11|3|11",  "330|10|1|42|104|2|168", "340|10|1|42|104|3|224",
                  "350|10|0|5|11|1|",    "360|10|0|12|23|1|",   "370|10|2|6|6|1|",       "380|10|0|12|35|2|",
                  "390|10|0|36|89|3|",   "400|10|0|108|155|1|", "410|10|0|132|155|1|",   "420|10|2|12|14|2|",
                  "420|20|2|15|16|3|",   "430|10|0|2|89|4|",    "440|10|0|2|6|4|",       "440|20|0|7|11|3|",
                  "440|30|0|12|59|1|",   "500|10|0|12|15|1|",   "500|20|0|60|72|1|",     "510|10|0|6|155|2|",
                  "510|20|0|156|240|1|", "520|10|0|12|240|3|",
              }));
    // interval after dose RNO: unit (0 days, 1 weeks, 2 months), count,
    // minimum month age of the next dose, the dose it counts from
    EXPECT_EQ(rows(db,
                   "SELECT \"WCD\",\"WPTN\",\"RNO\",\"KPTN\",\"KANKAKU\",\"KMON\",\"BRNO\""
                   " FROM \"RIMO\".\"M_VAKZINSC\" ORDER BY 1, 2, 3"),
              (std::vector<std::string>{
                  "300|10|1|0|21|0|",   "300|10|2|0|21|0|", "300|10|3|2|6|0|",   "310|10|1|0|28|0|", "310|10|2|0|28|0|",
                  "310|10|3|0|61|12|",  "310|20|1|0|28|0|", "310|20|2|0|61|12|", "310|30|1|0|61|0|", "320|10|1|0|28|0|",
                  "320|10|2|0|140|0|1", "330|10|1|0|28|0|", "340|10|1|0|28|0|",  "340|10|2|0|28|0|", "380|10|1|2|3|0|",
                  "390|10|1|0|7|0|",    "390|10|2|2|6|0|",  "420|10|1|2|5|0|",   "420|20|1|2|1|0|",  "420|20|2|2|3|0|",
                  "430|10|1|0|21|0|",   "430|10|2|0|21|0|", "430|10|3|2|6|0|",   "440|10|1|0|28|0|", "440|10|2|0|28|0|",
                  "440|10|3|2|7|0|",    "440|20|1|0|28|0|", "440|20|2|2|7|0|",   "510|10|1|1|2|0|",  "520|10|1|1|2|0|",
                  "520|10|2|1|24|0|1",
              }));
    // A new current database has a single day-schedule, whereas the seed set loads 5 (see
    // DatabaseSetupTest).
    EXPECT_EQ(rows(db, "SELECT \"DYNO\",\"DYNM\" FROM \"RIMO\".\"M_DYSCH\""),
              (std::vector<std::string>{"10|標準（同時接種）"}));
    // Lines of pattern 10, ordered by JNO then WCD; JNO steps by 10 and several vaccines share
    // one, e.g. JNO 10 holds dose 1 of 300, 310, 320 and 330.
    EXPECT_EQ(rows(db, "SELECT \"JNO\",\"WCD\",\"RNO\" FROM \"RIMO\".\"M_DYSCM\" WHERE \"WPTN\" = 10 ORDER BY 1, 2"),
              (std::vector<std::string>{"10|300|1",  "10|310|1",  "10|320|1", "10|330|1", "20|300|2", "20|310|2",
                                        "20|320|2",  "20|330|2",  "30|300|3", "30|310|3", "40|350|1", "50|320|3",
                                        "60|310|4",  "60|360|1",  "60|380|1", "70|300|4", "80|380|2", "90|390|1",
                                        "100|390|2", "110|390|3", "120|370|1"}));
    // The total is 21, the same as the WPTN 10 rows above, so no line of any other pattern exists.
    EXPECT_EQ(rows(db, "SELECT count(*) FROM \"RIMO\".\"M_DYSCM\""), (std::vector<std::string>{"21"}));
    EXPECT_EQ(rows(db, "SELECT \"NUM1\" FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = 20"),
              (std::vector<std::string>{"1"}));
    // Marks tell the vaccines apart on the calendars.
    EXPECT_EQ(rows(db, "SELECT count(DISTINCT \"KIGO\") FROM \"RIMO\".\"M_VAKZIN\""), (std::vector<std::string>{"18"}));
    // A new database also gets exactly one admin user row.
    EXPECT_EQ(rows(db, "SELECT count(*) FROM \"RIMO\".\"M_USER\" WHERE \"USERID\" = 'admin'"),
              (std::vector<std::string>{"1"}));
}

// Starts from a database made by createSetupDatabase, whose 12 vaccines all have codes below 300,
// and gives it a patient with a schedule so the added set can be checked against existing data.
TEST(CurrentMasters, ASeedDatabaseTakesTheSetWithoutChangingItsSchedules)
{
    Database db(test::TestCluster::instance().createSetupDatabase("addcur"));
    // A patient, a schedule header for it, and two lines for vaccine 10, doses 1 and 2, 28 days
    // apart and with different JFLG values.
    db.exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"BIRTH\") VALUES (1, '予防 太郎', DATE '2025-04-01')");
    db.exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\") VALUES (1, 1, 0)");
    db.exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\")"
            " VALUES (1, 10, 1, DATE '2025-06-01', 1, 10), (1, 10, 2, DATE '2025-06-29', 0, 10)");
    // Captures the patient schedules, the seed day-schedule lines (DYNO up to 5), and the seed
    // vaccines and patterns (codes below 300). The current set uses codes 300 and up, so any
    // difference means an existing row was changed. DSPFLG is left out of the vaccine columns
    // because the run is expected to set it.
    const auto snapshot = [&] {
        return std::vector<std::vector<std::string>>{
            rows(db, "SELECT * FROM \"RIMO\".\"D_VAKZINMSC\" ORDER BY 1, 2, 3"),
            rows(db, "SELECT * FROM \"RIMO\".\"D_VAKZINHSC\" ORDER BY 1"),
            rows(db, "SELECT * FROM \"RIMO\".\"M_DYSCM\" WHERE \"DYNO\" <= 5 ORDER BY 1, 2, 3, 4"),
            rows(db,
                 "SELECT \"WCD\",\"WKANA\",\"WNAME\",\"WRNAME\",\"WSYU\",\"NINI\",\"KIGO\" FROM \"RIMO\".\"M_VAKZIN\""
                 " WHERE \"WCD\" < 300 ORDER BY 1"),
            rows(db, "SELECT * FROM \"RIMO\".\"M_VAKZINPTN\" WHERE \"WCD\" < 300 ORDER BY 1, 2"),
        };
    };
    const auto before = snapshot();

    // With the second argument true the call only reports: it counts the 18 vaccines and the 12 it
    // would hide, while the table still holds the seed's 12 rows.
    const auto dry = setup::addCurrentMasters(db, true);
    EXPECT_EQ(dry.vaccines, 18);
    EXPECT_EQ(dry.hidden.size(), 12u);
    EXPECT_EQ(rows(db, "SELECT count(*) FROM \"RIMO\".\"M_VAKZIN\""), (std::vector<std::string>{"12"}));
    EXPECT_EQ(dry.lines().front(), "試行です。データベースは変更していません。");

    // The real run's counts match the row counts of the new-database test: 3 kinds, 18 vaccines,
    // 26 patterns and 31 rules, plus one custom pattern with the same 21 lines.
    const auto done = setup::addCurrentMasters(db, false);
    EXPECT_EQ(done.kinds, 3);
    EXPECT_EQ(done.vaccines, 18);
    EXPECT_EQ(done.patterns, 26);
    EXPECT_EQ(done.rules, 31);
    EXPECT_EQ(done.customPatterns, 1);
    EXPECT_EQ(done.customLines, 21);
    EXPECT_TRUE(done.lawReckoningTurnedOn);
    // Entries of hidden pair a code with its name; the first is the seed's vaccine 10.
    EXPECT_EQ(done.hidden.front(), "10 ヒブワクチン");
    // Equality with before shows patient schedules and seed rows kept every compared value.
    EXPECT_EQ(snapshot(), before);
    // All 12 seed vaccines now have DSPFLG 1, the same number as dry.hidden.size().
    EXPECT_EQ(rows(db, "SELECT count(*) FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" < 300 AND \"DSPFLG\" = 1"),
              (std::vector<std::string>{"12"}));
    const auto lines = done.lines();
    // The report maps old code 30 to both current codes 300 and 430 and says which children take
    // which.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  30 → 300・430（新たに始める子は300、４種混合で始めた子は430）"),
              lines.end());

    // A second run finds everything in place.
    const auto again = setup::addCurrentMasters(db, false);
    // rowsWritten() is 0 because every kind, vaccine, pattern and line is already present, and the
    // snapshot is again unchanged.
    EXPECT_EQ(again.rowsWritten(), 0);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
} // namespace rimo
