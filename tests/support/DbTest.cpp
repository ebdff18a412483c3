/*
 * Sets up each test's database: a per-test fixture gets a new setup database, while a per-suite
 * fixture makes one on its first test and empties its plans before each test.
 */
#include "tests/support/DbTest.h"

#include "db/Row.h"
#include "tests/support/TestCluster.h"

namespace rimo::test {

std::string& DbTest::suiteConninfo()
{
    // One string for every suite; SetUpTestSuite clears it.
    static std::string info;
    return info;
}

void DbTest::SetUp()
{
    if (per_ == DatabasePer::Test) {
        conninfo_ = TestCluster::instance().createSetupDatabase(prefix_);
    } else {
        if (suiteConninfo().empty()) suiteConninfo() = TestCluster::instance().createSetupDatabase(prefix_);
        conninfo_ = suiteConninfo();
    }
    connection_ = std::make_unique<db::Database>(conninfo_);
    db_ = connection_.get();
    if (per_ == DatabasePer::Suite) emptyPlans(*db_);
}

int DbTest::intValue(const std::string& sql, db::Params params)
{
    const auto r = db().exec(sql, params);
    return r.empty() ? -1 : db::intOf(r[0][0]);
}

} // namespace rimo::test
