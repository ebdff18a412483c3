/*
 * Gives each test executable one PostgreSQL cluster. A shell script starts it in a fresh temporary
 * folder on the first call to instance(), and the same script removes it when the static object is
 * destroyed. runCommand carries every script call: it collects standard output and turns a nonzero
 * exit into an exception holding that output. The admin connection string is the script's start
 * output plus "dbname=postgres", and createDatabase derives each new string from it by swapping
 * the dbname. The two setup variants build on createDatabase and drive DatabaseSetup through a
 * ScriptedPrompter, reporting its last text on failure.
 */
#include "tests/support/TestCluster.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

#include "core/Prompter.h"
#include "setup/DatabaseSetup.h"

namespace rimo::test {

std::string sourceDir()
{
    return RIMO_SOURCE_DIR;
}
std::string binaryDir()
{
    return RIMO_BINARY_DIR;
}

std::string runCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    // pclose yields the command's exit status, so any nonzero result throws, with the output read
    // so far attached.
    const int status = pclose(pipe);
    if (status != 0) throw std::runtime_error("command failed: " + command + "\n" + out);
    return out;
}

TestCluster& TestCluster::instance()
{
    static TestCluster cluster;
    return cluster;
}

TestCluster::TestCluster()
{
    char templ[] = "/tmp/rimo-test-XXXXXX";
    if (!mkdtemp(templ)) throw std::runtime_error("mkdtemp failed");
    folder_ = templ;
    std::string info = runCommand(sourceDir() + "/scripts/pg-cluster.sh start " + folder_);
    while (!info.empty() && (info.back() == '\n' || info.back() == '\r')) info.pop_back();
    // The trailing "dbname=" is what createDatabase later finds with rfind and replaces.
    admin_ = info + " dbname=postgres";
}

TestCluster::~TestCluster()
{
    // std::system reports failure only through its return value, which is ignored, so teardown
    // never throws from the destructor.
    std::system((sourceDir() + "/scripts/pg-cluster.sh remove " + folder_ + " >/dev/null 2>&1").c_str());
}

void TestCluster::restart()
{
    runCommand(sourceDir() + "/scripts/pg-cluster.sh stop " + folder_);
    runCommand(sourceDir() + "/scripts/pg-cluster.sh start " + folder_);
}

std::string TestCluster::createDatabase(const std::string& prefix)
{
    // With prefix "t", pid 4321 and a third call, the name is "t_4321_3".
    const std::string name = prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter_);
    db::Database admin(admin_);
    admin.exec("CREATE DATABASE \"" + name + "\"");
    const auto pos = admin_.rfind("dbname=");
    return admin_.substr(0, pos) + "dbname=" + name;
}

std::string TestCluster::createSetupDatabase(const std::string& prefix)
{
    const std::string conninfo = createDatabase(prefix);
    db::Database db(conninfo);
    ScriptedPrompter prompter;
    setup::DatabaseSetup setup(db, prompter);
    // The tests are written against the first release's masters.
    setup.setMasterSet(setup::MasterSet::Seed);
    if (!setup.Func_Execute()) throw std::runtime_error("setup failed: " + prompter.lastText());
    return conninfo;
}

std::string TestCluster::createOriginalDatabase(const std::string& prefix)
{
    const std::string conninfo = createDatabase(prefix);
    db::Database db(conninfo);
    db.exec("CREATE SCHEMA \"RIMO\"");
    ScriptedPrompter prompter;
    setup::DatabaseSetup setup(db, prompter);
    // The && chain stops at the first import that returns false and skips the rest.
    const bool ok = setup.Func_CreateTABLE() && setup.Func_Import_DYSCH() && setup.Func_Import_DYSCM()
        && setup.Func_Import_VAKZIN() && setup.Func_Import_VAKZINPTN() && setup.Func_Import_VAKZINSC()
        && setup.Func_Import_VAKZINSYU() && setup.Func_Import_USER();
    if (!ok) throw std::runtime_error("original layout failed: " + prompter.lastText());
    return conninfo;
}

} // namespace rimo::test
