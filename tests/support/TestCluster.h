#pragma once
#include <memory>
#include <string>

#include "db/Database.h"

namespace rimo::test {

// A throw-away PostgreSQL cluster for one test executable: started on first
// use in a temporary folder, removed when the executable ends. A missing or
// broken server fails the tests; nothing is skipped.
class TestCluster {
public:
    static TestCluster& instance();

    // Connection string for the maintenance database.
    const std::string& adminConninfo() const { return admin_; }
    const std::string& folder() const { return folder_; }

    // A new empty database; returns its connection string.
    std::string createDatabase(const std::string& prefix = "t");
    // A new database with the schema and the initial masters.
    std::string createSetupDatabase(const std::string& prefix = "t");
    // A new database as the first setup left it: the schema, the tables and
    // the initial masters, but no schema version and none of the upgrade
    // steps' indexes.
    std::string createOriginalDatabase(const std::string& prefix = "t");

    // Stops and starts the server: every open session is lost.
    void restart();

    ~TestCluster();

private:
    TestCluster();
    std::string folder_;
    std::string admin_;
    int counter_ = 0;
};

// Runs a shell command and returns its standard output; throws on failure.
std::string runCommand(const std::string& command);

// The source folder (for scripts) and the build folder (for programs).
std::string sourceDir();
std::string binaryDir();

} // namespace rimo::test
