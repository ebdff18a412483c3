// Control characters and terminal escapes: refused when typed into rimo,
// and printed as visible escapes when older data holds them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "db/Database.h"
#include "tests/support/RimoCli.h"

using namespace rimo;
using test::rimoCmd;
using test::shellQuoted;

namespace {

// A byte that a terminal would act on: C0 other than the line end, DEL, or C1 in UTF-8.
bool hasRawControl(const std::string& out)
{
    // C1 controls U+0080 to U+009F are encoded in UTF-8 as 0xC2 followed by 0x80 to 0x9F, so the
    // next byte is checked only when one exists. For example, "\xC2\x9B" counts as raw control,
    // but "\xC2\xA0" does not.
    for (size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        // Only the newline is exempt, because every output line ends in one. A tab still counts,
        // so a caller expecting column tabs must strip them first, as the list check below does.
        if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) <= 0x9F
            && static_cast<unsigned char>(out[i + 1]) >= 0x80)
            return true;
    }
    return false;
}

class CliControlCharacters : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own set-up database and a direct connection, used to seed rows and
        // count them without going through the CLI.
        dsn = test::TestCluster::instance().createSetupDatabase("clictl");
        db = std::make_unique<db::Database>(dsn);
        // Patient 7 exists before every test so the update and plan cases have a target. Its note
        // is left unset.
        db->exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"BIRTH\") VALUES (7, '予防 花子', '2020-04-01')");
    }
    // The DSN is shell-quoted so it stays one argument to the command.
    test::CliRun rimo(const std::string& args) const { return rimoCmd("--dsn " + shellQuoted(dsn) + " " + args); }
    int count(const char* table) const
    {
        return db->exec(std::string("SELECT count(*) FROM \"RIMO\".\"") + table + "\"")[0][0].as<int>();
    }

    std::string dsn;
    std::unique_ptr<db::Database> db;
};

} // namespace

// The cases cover ESC, the C1 CSI byte pair, newline, BEL and tab. Tab and newline are refused
// too, even though they are harmless in plain text.
TEST_F(CliControlCharacters, TypedTextsWithControlCharactersAreRefused)
{
    struct Case {
        std::string args;
        const char* text;
        const char* table;
    };
    // "\xC2\x9B" and "31m" are separate literals because a hex escape swallows every following hex
    // digit, so "\x9B31" would be read as one escape.
    const std::vector<Case> cases = {
        {"patient add --id 8 --birth 2020-01-01 --name " + shellQuoted("悪意\x1b[2J"),
         "氏名に制御文字が含まれています。", "M_KANJA"},
        {"patient add --id 8 --birth 2020-01-01 --name 名前 --mail "
             + shellQuoted("a@b\xC2\x9B"
                           "31m"),
         "Emailに制御文字が含まれています。", "M_KANJA"},
        {"patient update --id 7 --note " + shellQuoted("一行目\n二行目"), "備考に制御文字が含まれています。",
         "M_KANJA"},
        {"plan auto --patient 7 --start 2020-06-01 --vaccines 10 --note " + shellQuoted("電話\x07済"),
         "備考に制御文字が含まれています。", "D_VAKZINHSC"},
        {"plan custom --patient 7 --start 2020-06-01 --pattern 2 --note " + shellQuoted("電話\t済"),
         "備考に制御文字が含まれています。", "D_VAKZINHSC"},
    };
    // The update case only changes patient 7's note, so the row count alone would not catch an
    // accepted update; the note is compared after the loop.
    const std::string before = db->exec("SELECT \"BIKO\" FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = 7")[0][0].c_str();
    for (const Case& c : cases) {
        // The count is taken right before each run, so each case is checked against the state that
        // the earlier cases left.
        const int rows = count(c.table);
        const auto run = rimo(c.args + " --json");
        EXPECT_EQ(run.status, 1) << c.args << "\n" << run.out;
        const auto j = nlohmann::json::parse(run.out);
        // The refusal is expected as the last message of the envelope.
        EXPECT_EQ(j["messages"].back()["text"], c.text) << c.args;
        EXPECT_EQ(j["messages"].back()["kind"], "warning") << c.args;
        EXPECT_EQ(count(c.table), rows) << c.args;
    }
    EXPECT_EQ(db->exec("SELECT \"BIKO\" FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = 7")[0][0].c_str(), before);
}

// Data written before the check (or by another program) may still hold
// control characters: the text output shows them as escapes, the JSON output
// as \u escapes that read back as the stored text.
TEST_F(CliControlCharacters, StoredControlCharactersArePrintedAsEscapes)
{
    db->exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\",\"BIKO\") VALUES"
             " (9, E'ｶﾅ\\u009b2J', E'山田\\u001b[31m花子', 1, '2020-04-01', E'一行目\\n\\t二行目\\u007f')");
    db->exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\",\"BIKO\") VALUES (1, 9, 0, "
             "E'備考\\t\\u001b]0;title\\u0007')");
    // This is an already given dose (JFLG 1) of vaccine 10, dose 1, so the record command below is
    // refused with a message quoting the vaccine's stored name.
    db->exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\") VALUES"
             " (1, 10, 1, '2020-06-01', 1, 10)");
    db->exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"WNAME\" = E'ヒブ\\u001b[5m' WHERE \"WCD\" = 10");

    const auto show = rimo("patient show --id 9");
    ASSERT_EQ(show.status, 0) << show.out;
    EXPECT_FALSE(hasRawControl(show.out)) << show.out;
    EXPECT_NE(show.out.find("9 山田\\x1b[31m花子（ｶﾅ\\u009b2J） 女性"), std::string::npos) << show.out;

    // A list row keeps its tabs between the columns; a tab inside a field is escaped.
    const auto list = rimo("schedules --patient 9");
    ASSERT_EQ(list.status, 0) << list.out;
    std::string withoutTabs = list.out;
    // std::erase returns how many tabs it removed. Six columns give five separators, while a tab
    // inside a field is printed as the two characters \t and adds nothing to the count.
    EXPECT_EQ(std::erase(withoutTabs, '\t'), 5u) << list.out; // six columns
    EXPECT_FALSE(hasRawControl(withoutTabs)) << list.out;
    EXPECT_NE(list.out.find("\t備考\\t\\x1b]0;title\\x07\n"), std::string::npos) << list.out;

    // A message quoting a stored name.
    const auto message = rimo("record --kno 1 --wcd 10 --rno 1");
    EXPECT_EQ(message.status, 1);
    EXPECT_FALSE(hasRawControl(message.out)) << message.out;
    EXPECT_NE(message.out.find("ヒブ\\x1b[5m（ワクチンコード10）の1回目は既に実施済みです。"), std::string::npos)
        << message.out;

    // The JSON outputs must also carry no raw control bytes.
    for (const char* args : {"patient show --id 9 --json", "schedules --patient 9 --json", "patient search --json",
                             "record --kno 1 --wcd 10 --rno 1 --json"}) {
        const auto run = rimo(args);
        EXPECT_FALSE(hasRawControl(run.out)) << args << "\n" << run.out;
    }
    const auto j = nlohmann::json::parse(rimo("patient show --id 9 --json").out);
    EXPECT_EQ(j["rows"][0]["NAME"], "山田\x1b[31m花子");
    EXPECT_EQ(j["rows"][0]["KANA"],
              "ｶﾅ\xC2\x9B"
              "2J");
    EXPECT_EQ(j["rows"][0]["BIKO"], "一行目\n\t二行目\x7f");
}
