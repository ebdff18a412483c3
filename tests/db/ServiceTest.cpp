/*
 * Checks that a bare data source name is used as a PostgreSQL connection service. The test writes
 * a service file from a test database's conninfo with its user= pair left out, points
 * PGSERVICEFILE at that file, connects by service name, and checks how connectionString treats
 * names and full conninfo strings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "db/Database.h"
#include "tests/support/TestCluster.h"

using namespace rimo;

// A data source name is a connection service; its user is postgres unless
// the service names another.
TEST(DataSource, ServiceNamesResolveThroughTheServiceFile)
{
    const std::string conninfo = test::TestCluster::instance().createDatabase("svc");
    const auto dir = std::filesystem::temp_directory_path() / ("rimo-svc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "pg_service.conf";
    {
        std::ofstream out(file);
        out << "[rimo-test]\n";
        std::string rest = conninfo;
        // Splits the conninfo at single blanks and writes one key=value per line, leaving out
        // user=; the last pair has no blank after it and is written after the loop.
        for (size_t pos; (pos = rest.find(' ')) != std::string::npos;) {
            const std::string kv = rest.substr(0, pos);
            if (kv.rfind("user=", 0) != 0) out << kv << "\n";
            rest = rest.substr(pos + 1);
        }
        out << rest << "\n";
    }
    setenv("PGSERVICEFILE", file.c_str(), 1);
    db::Database db("rimo-test");
    EXPECT_EQ(db.exec("SELECT current_user")[0][0].as<std::string>(), "postgres");
    // Trailing blanks are cut, and the bare name becomes a quoted service.
    EXPECT_EQ(db::Database::connectionString("rimo-test  "), "service='rimo-test'");
    // A string with key=value pairs passes through unchanged.
    EXPECT_EQ(db::Database::connectionString("host=/tmp dbname=x"), "host=/tmp dbname=x");
    unsetenv("PGSERVICEFILE");
    std::filesystem::remove_all(dir);
}
