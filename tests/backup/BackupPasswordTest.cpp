#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/backup/BackupFixture.h"

using namespace rimo;
using test::fileMode;
using test::fileText;
namespace fs = std::filesystem;

namespace {

// A role whose password holds every character the password file escapes.
const std::string kEscapedPassword = R"(se\cr:et\:x'y\)";

class BackupPassword : public test::BackupFixture {
protected:
    static void SetUpTestSuite()
    {
        BackupFixture::SetUpTestSuite();
        test::createPasswordRole("rimo_pw_esc", kEscapedPassword);
    }
};

} // namespace

TEST(PasswordFileLine, ColonAndBackslashAreEscapedInEveryField)
{
    EXPECT_EQ(passwordFileField(R"(a:b\c)"), R"(a\:b\\c)");
    EXPECT_EQ(passwordFileField(""), "");
    EXPECT_EQ(passwordFileLine({"/run/pg:x", "5432", R"(d\b)", "u:", R"(p\:)"}), R"(/run/pg\:x:5432:d\\b:u\::p\\\:)");
}

// The tool gets the password through a password file of the run's own; the
// user's file gets the line (every field escaped) only after the tool has
// connected with it.
TEST_F(BackupPassword, OnlyAPasswordThatConnectedIsKept)
{
    const std::string before = "other:5432:db:u:p\n";
    std::ofstream(work / "pgpass") << before;
    ::chmod((work / "pgpass").c_str(), 0600);
    struct Case {
        const char* what;
        std::string password;
        const char* envPassword; // PGPASSWORD of the program's own environment
        bool ok;
    };
    const Case cases[] = {
        {"wrong", "wrong", nullptr, false},
        // What libpq made of the line written unescaped: the backslashes dropped.
        {"as read unescaped", "secr:et:x'y", nullptr, false},
        {"wrong, with the right one in PGPASSWORD", "wrong", kEscapedPassword.c_str(), false},
        {"right", kEscapedPassword, nullptr, true},
    };
    for (const auto& c : cases) {
        if (c.envPassword)
            setenv("PGPASSWORD", c.envPassword, 1);
        else
            unsetenv("PGPASSWORD");
        entries.user = "rimo_pw_esc";
        entries.password = c.password;
        ScriptedPrompter prompter;
        const ToolResult result = backup(prompter);
        EXPECT_EQ(result.ok, c.ok) << c.what << "\n" << result.output;
        EXPECT_TRUE(fs::is_empty(work / "tmp")) << c.what << ": the run's password file is left behind";
        if (!c.ok) {
            EXPECT_EQ(fileText(work / "pgpass"), before) << c.what;
            EXPECT_TRUE(outFiles().empty()) << c.what;
        }
    }
    unsetenv("PGPASSWORD");
    const std::string line = entries.server + ":5432:" + dbname + R"(:rimo_pw_esc:se\\cr\:et\\\:x'y\\)";
    EXPECT_EQ(fileText(work / "pgpass"), before + line + "\n");
    EXPECT_EQ(fileMode(work / "pgpass"), 0600u);

    // libpq itself finds the password in the kept line.
    db::Database viaFile("host=" + test::connValue(entries.server) + " port=5432 dbname=" + test::connValue(dbname)
                         + " user=rimo_pw_esc");
    EXPECT_EQ(viaFile.exec("SELECT current_user")[0][0].as<std::string>(), "rimo_pw_esc");

    // A restore with a mistyped password keeps the file as it is, too.
    const fs::path archive = outFiles().empty() ? fs::path() : work / "out" / outFiles().front();
    ASSERT_FALSE(archive.empty());
    entries.password = "wrong";
    ScriptedPrompter restoring;
    db.reset();
    EXPECT_FALSE(restoreWith(restoring, entries, archive).ok);
    EXPECT_EQ(fileText(work / "pgpass"), before + line + "\n");
}

// Every field escaped: a database whose name holds ':' and '\' gets a line
// that libpq matches.
TEST_F(BackupPassword, TheKeptLineMatchesEveryField)
{
    const std::string name = R"(clinic:a\b)";
    db::Database admin(test::TestCluster::instance().adminConninfo());
    admin.exec("CREATE DATABASE \"" + name + "\"");
    db::Database(test::connTo(name)).exec("CREATE SCHEMA \"RIMO\"");
    entries.user = "rimo_pw_esc";
    entries.password = kEscapedPassword;
    entries.database = name;
    ScriptedPrompter prompter;
    const ToolResult result = backup(prompter);
    ASSERT_TRUE(result.ok) << result.output;
    EXPECT_EQ(fileText(work / "pgpass"),
              entries.server
                  + R"(:5432:clinic\:a\\b:rimo_pw_esc:se\\cr\:et\\\:x'y\\)"
                    "\n");
    db::Database viaFile("host=" + test::connValue(entries.server) + " port=5432 dbname=" + test::connValue(name)
                         + " user=rimo_pw_esc");
    EXPECT_EQ(viaFile.exec("SELECT current_database()")[0][0].as<std::string>(), name);
}
