/*
 * Compares SetCommaTextToStrings with the expected fields of each line: quotes removed, doubled
 * quotes made one, empty and trailing empty fields kept, blanks around fields kept.
 */
#include <gtest/gtest.h>

#include "setup/SeedLine.h"

using rimo::setup::SetCommaTextToStrings;
using V = std::vector<std::string>;

TEST(SeedLine, SplitsFieldsLikeTheSetupTexts)
{
    struct Case {
        const char* line;
        V fields;
    };
    // In the last case, leading control characters and a final carriage return are dropped.
    const Case cases[] = {
        {"1,10,10,1,10", {"1", "10", "10", "1", "10"}},
        {"10,\"生ワクチン\",\"生\",0,28", {"10", "生ワクチン", "生", "0", "28"}},
        {"100,\"ﾛﾀ\",\"ロタ\",\"ロタ\",10,1,0,", {"100", "ﾛﾀ", "ロタ", "ロタ", "10", "1", "0", ""}},
        {"1,,3", {"1", "", "3"}},
        {"\"a,b\",\"say \"\"hi\"\"\"", {"a,b", "say \"hi\""}},
        {" 1 , 2 ", {" 1 ", " 2 "}},
        {"\x01\x02"
         "5,6\r",
         {"5", "6"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SetCommaTextToStrings(c.line), c.fields) << c.line;
}
