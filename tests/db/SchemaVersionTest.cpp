#include <gtest/gtest.h>

#include "db/SchemaVersion.h"
#include "tests/support/TestCluster.h"

using namespace rimo;

// The setup reads the version inside its transactions: on a database without
// the schema the read must neither fail nor spoil the transaction.
TEST(SchemaVersion, ReadingWithoutTheSchemaKeepsAnOpenTransactionUsable)
{
    db::Database db(test::TestCluster::instance().createDatabase("ver"));
    db::Transaction tx(db);
    EXPECT_EQ(db::storedSchemaVersion(db), 0);
    db.exec("CREATE SCHEMA \"RIMO\"");
    EXPECT_EQ(db::storedSchemaVersion(db), 0);
    db.exec("CREATE TABLE \"RIMO\".\"M_SYSTEM\" (\"CODE\" integer PRIMARY KEY, \"NUM1\" integer)");
    EXPECT_EQ(db::storedSchemaVersion(db), 0);
    db.exec("INSERT INTO \"RIMO\".\"M_SYSTEM\" VALUES (10, 7), (90, 3)");
    EXPECT_EQ(db::storedSchemaVersion(db), 3);
    tx.commit();
    EXPECT_EQ(db::storedSchemaVersion(db), 3);
}
