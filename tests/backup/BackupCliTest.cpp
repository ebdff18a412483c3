/*
 * Runs `rimo backup` as a separate process against a database whose name looks like a pg_dump
 * option. It runs once with only the password given, so the server, port, user and database come
 * from --dsn, and once with every entry spelled out. Each run must succeed and leave exactly one
 * archive, with mode 0600, that lists the expected database and the RIMO schema. No run may create
 * the file that the option-like name points at.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/backup/BackupFixture.h"
#include "tests/support/RimoCli.h"

using namespace rimo;
using test::shellQuoted;
namespace fs = std::filesystem;

namespace {

using BackupCli = test::BackupFixture;

} // namespace

// `rimo backup` takes what it is not told from --dsn, and passes --db to
// pg_dump as a database name whatever it looks like.
TEST_F(BackupCli, EntriesLeftOutComeFromTheDataSourceAndNoneBecomesAnOption)
{
    const fs::path evil = work / "evil.backup";
    // The name reads as pg_dump's -f followed by a path. Were it taken as an option, the dump
    // would go to evil.backup, and the loop checks that this file never appears.
    const std::string optionLike = "-f" + evil.string();
    db::Database admin(test::TestCluster::instance().adminConninfo());
    admin.exec("CREATE DATABASE \"" + optionLike + "\"");
    db::Database(test::connTo(optionLike)).exec("CREATE SCHEMA \"RIMO\"");

    struct Case {
        const char* what;
        std::string args;
        std::string database;
    };
    const Case cases[] = {
        {"from --dsn", "backup --password secret", dbname},
        {"--db like an option",
         "backup --server " + shellQuoted(entries.server) + " --port 5432 --user postgres --password secret --db "
             + shellQuoted(optionLike),
         optionLike},
    };
    for (const auto& c : cases) {
        fs::remove_all(work / "out");
        fs::create_directories(work / "out");
        const auto run = test::rimoCmd("--dsn " + shellQuoted(conninfo) + " " + c.args + " --out "
                                       + shellQuoted((work / "out").string()));
        ASSERT_EQ(run.status, 0) << c.what << "\n" << run.out;
        EXPECT_NE(run.out.find("バックアップ終了しました。"), std::string::npos) << c.what;
        ASSERT_EQ(outFiles().size(), 1u) << c.what;
        const fs::path file = work / "out" / outFiles().front();
        EXPECT_EQ(test::fileMode(file), 0600u) << c.what;
        const std::string toc = listing(file);
        EXPECT_NE(toc.find(";     dbname: " + c.database + "\n"), std::string::npos) << c.what << "\n" << toc;
        EXPECT_TRUE(BackupJob::listingHasSchema(toc, "RIMO")) << c.what;
        EXPECT_FALSE(fs::exists(evil)) << c.what;
    }
}
