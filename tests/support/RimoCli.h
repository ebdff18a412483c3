#pragma once
#include <string>

#include "tests/support/TestCluster.h"

namespace rimo::test {

// Runs the built `rimo` with the given arguments (shell words) and returns
// its exit status and everything it printed.
struct CliRun {
    int status;
    std::string out;
};

inline CliRun rimoCmd(const std::string& args)
{
    std::string out = runCommand(binaryDir() + "/rimo " + args + " 2>&1; echo \"EXIT:$?\"");
    const auto pos = out.rfind("EXIT:");
    return {std::stoi(out.substr(pos + 5)), out.substr(0, pos)};
}

inline std::string shellQuoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace rimo::test
