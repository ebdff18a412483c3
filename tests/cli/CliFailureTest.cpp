// rimo's failures: a refused command line and a refused statement both end
// in the envelope with Japanese messages; the detail goes to the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "db/Database.h"
#include "tests/support/RimoCli.h"

using namespace rimo;
using test::rimoCmd;
using test::shellQuoted;
namespace fs = std::filesystem;

namespace {

// Whether every message of an envelope is in Japanese: some Japanese in
// each, and none of the command-line library's or the database's English.
bool allJapanese(const nlohmann::json& envelope)
{
    for (const auto& m : envelope["messages"]) {
        const std::string text = m["text"];
        if (std::none_of(text.begin(), text.end(), [](char c) { return (unsigned char)c >= 0x80; })) return false;
        for (const char* english : {"required", "expected", "rgument", " not ", "onvert", "ubcommand", "allowed",
                                    "missing", "Run with", "ERROR", "invalid", "value"})
            if (text.find(english) != std::string::npos) return false;
    }
    return !envelope["messages"].empty();
}

class CliFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        conninfo = test::TestCluster::instance().createSetupDatabase("clifail");
        home = fs::temp_directory_path() / ("rimo-clifail-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
    }
    void TearDown() override { fs::remove_all(home); }
    // rimo with its per-user folder, and so its log, in the test's own folder.
    test::CliRun rimoHere(const std::string& args)
    {
        const std::string out = test::runCommand("XDG_CONFIG_HOME=" + home.string() + " " + test::binaryDir()
                                                 + "/rimo --dsn " + shellQuoted(conninfo) + " " + args
                                                 + " 2>&1; echo \"EXIT:$?\"");
        const auto pos = out.rfind("EXIT:");
        return {std::stoi(out.substr(pos + 5)), out.substr(0, pos)};
    }
    std::string logText()
    {
        std::ifstream in(home / "RIMOPLAN" / "log" / "rimo.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string conninfo;
    fs::path home;
};

} // namespace

TEST_F(CliFailure, EveryRefusedCommandLineIsAJapaneseEnvelopeWithStatusTwo)
{
    const char* const cases[] = {
        "--json", // no command
        "--json bogus", // unknown command
        "--json record --kno", // an option without its value
        "--json record --kno 1 --wcd 10", // a required option missing
        "--json record --kno x --wcd 10 --rno 1", // not a number
        "--json day --date 2020-13-01", // not a date
        "--json patient add --id 1 --sex 3", // not one of the values
        "--json schedules --nonsense", // an unknown option
        "schedules --json --patient", // --json after the command
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        const auto run = rimoCmd("--dsn " + shellQuoted(conninfo) + " " + args);
        EXPECT_EQ(run.status, 2) << run.out;
        const auto j = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << run.out;
        EXPECT_EQ(j["ok"], false);
        EXPECT_TRUE(allJapanese(j)) << run.out;
        EXPECT_EQ(j["messages"][0]["kind"], "error");
    }
    // For people: the same Japanese on the error stream.
    const auto text = rimoCmd("--dsn " + shellQuoted(conninfo) + " record --kno 1");
    EXPECT_EQ(text.status, 2);
    EXPECT_NE(text.out.find("オプション --wcd を指定してください。"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("required"), std::string::npos) << text.out;
}

TEST_F(CliFailure, AStatementBehindAnotherSessionsLockGivesUpAndSaysSo)
{
    db::Database other(conninfo);
    other.begin();
    other.exec("LOCK TABLE \"RIMO\".\"D_VAKZINHSC\" IN ACCESS EXCLUSIVE MODE");
    const auto run = rimoHere("--json schedules");
    other.rollback();
    // The detail, with who asked, is in the log.
    EXPECT_NE(logText().find(" role=postgres FAILURE "), std::string::npos) << logText();
    EXPECT_NE(logText().find("SQLSTATE 55P03"), std::string::npos) << logText();
    EXPECT_EQ(run.status, 1) << run.out;
    const auto j = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << run.out;
    EXPECT_EQ(j["ok"], false);
    ASSERT_EQ(j["messages"].size(), 1u);
    EXPECT_EQ(j["messages"][0]["text"], "他の端末が同じデータを使用中です。しばらくしてからもう一度行ってください。");
}

TEST_F(CliFailure, TheLogHoldsEachWriteWithWhoDidIt)
{
    ASSERT_EQ(rimoHere("--json patient add --id 5 --name 山田 --birth 2020-04-01").status, 0);
    const std::string log = logText();
    EXPECT_NE(log.find("rimo["), std::string::npos) << log;
    EXPECT_NE(log.find(" role=postgres WRITE 書込: INSERT M_KANJA ID=5"), std::string::npos) << log;
    EXPECT_EQ(log.find("山田"), std::string::npos) << log; // names never
    EXPECT_EQ(fs::status(home / "RIMOPLAN" / "log").permissions() & fs::perms::all, fs::perms::owner_all);
}
