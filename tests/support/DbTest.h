#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/Prompter.h"
#include "db/Database.h"
#include "tests/support/Seed.h"
#include "tests/support/TestCluster.h"

namespace rimo::test {

// A test on a database of the test cluster with the schema and the initial
// masters, a connection to it and a scripted prompter.
//
// By default the tests of one suite share a database, emptied of patients,
// schedules and closed days before every test; a fixture that changes the
// masters, or needs a database nobody else touched, asks for a new one per
// test.
class DbTest : public ::testing::Test {
protected:
    enum class DatabasePer { Suite, Test };

    explicit DbTest(DatabasePer per = DatabasePer::Suite, std::string prefix = "t")
        : per_(per), prefix_(std::move(prefix))
    {
    }

    // A new suite makes its database on its first test.
    static void SetUpTestSuite() { suiteConninfo().clear(); }
    void SetUp() override;

    db::Database& db() { return *db_; }
    const std::string& conninfo() const { return conninfo_; }
    // The first column of the first row a query returns, -1 without a row.
    int intValue(const std::string& sql, db::Params params = {});

    // Hands the connection to whoever keeps it from now on (a screen's
    // context); db() stays the same connection.
    std::unique_ptr<db::Database> takeConnection() { return std::move(connection_); }

    ScriptedPrompter prompter;

private:
    static std::string& suiteConninfo();

    DatabasePer per_;
    std::string prefix_;
    std::string conninfo_;
    std::unique_ptr<db::Database> connection_;
    db::Database* db_ = nullptr;
};

} // namespace rimo::test
