#include <gtest/gtest.h>

#include "daily/Recording.h"
#include "db/Row.h"
#include "masters/Lots.h"
#include "tests/support/DbTest.h"

using namespace rimo;
using test::day;

namespace {

// Two Hib products and one of another vaccine, with lots in use, expired,
// retired, and one lot number that two vaccines share.
class JissiLotsTest : public test::DbTest {
protected:
    JissiLotsTest() : DbTest(DatabasePer::Test, "lots") {}
    void SetUp() override
    {
        DbTest::SetUp();
        db().exec("INSERT INTO \"RIMO\".\"M_VAKZINPRD\" (\"PRDCD\", \"WCD\", \"PRDNM\") VALUES"
                  " (101, 10, 'ヒブA'), (102, 10, 'ヒブB'), (201, 20, '肺炎球菌A')");
        db().exec("INSERT INTO \"RIMO\".\"M_VAKZINLOT\" (\"PRDCD\", \"LOTNO\", \"EXPDTE\", \"USEFLG\") VALUES"
                  " (101, 'A2', DATE '2025-03-31', 1), (102, 'B1', DATE '2024-12-31', 1),"
                  " (101, 'A1', DATE '2025-03-31', 1), (101, 'OLD', DATE '2024-05-31', 1),"
                  " (102, 'RET', DATE '2026-01-31', 0), (201, 'SAME', DATE '2026-01-31', 1),"
                  " (102, 'SAME', DATE '2025-06-30', 1), (201, 'P1', DATE '2026-01-31', 1)");
    }
    // What the recording dialog offers and how it reads its lot field.
    std::vector<Lot> usableLots(int WCD, Date d) { return Lots(db(), prompter).lotsInUse(WCD, d); }
    std::optional<Lot> resolveLotText(const std::string& text, int WCD)
    {
        return Lots(db(), prompter, Recording::kTitle).resolveEntry(text, WCD);
    }
    static std::vector<std::string> numbers(const std::vector<Lot>& lots)
    {
        std::vector<std::string> out;
        for (const Lot& l : lots) out.push_back(l.LOTNO + "/" + std::to_string(l.PRDCD));
        return out;
    }
};

} // namespace

TEST_F(JissiLotsTest, UsableLotsAreTheVaccinesInUseAndUnexpiredSoonestFirst)
{
    EXPECT_EQ(numbers(usableLots(10, day("2024-06-01"))),
              (std::vector<std::string>{"B1/102", "A1/101", "A2/101", "SAME/102"}));
    // The day of expiry still counts; the day after does not.
    EXPECT_EQ(numbers(usableLots(10, day("2024-12-31"))).front(), "B1/102");
    EXPECT_EQ(numbers(usableLots(10, day("2025-01-01"))).front(), "A1/101");
    EXPECT_EQ(numbers(usableLots(20, day("2024-06-01"))), (std::vector<std::string>{"P1/201", "SAME/201"}));
    EXPECT_TRUE(usableLots(30, day("2024-06-01")).empty());

    const Lot first = usableLots(10, day("2024-06-01")).front();
    EXPECT_EQ(first.PRDNM, "ヒブB");
    EXPECT_EQ(first.WCD, 10);
    EXPECT_EQ(first.EXPDTE, day("2024-12-31"));
    EXPECT_EQ(lotDetailText(first), "ヒブB　期限 2024/12/31");
}

TEST_F(JissiLotsTest, ATypedLotNumberIsFoundTheVaccinesOwnFirst)
{
    struct Case {
        const char* text;
        int WCD;
        int PRDCD; // 0: nothing found
        const char* said; // the warning, or nothing
    };
    const Case cases[] = {
        {"A1", 10, 101, ""},
        {"  A1 ", 10, 101, ""}, // blanks around a typed number
        {"SAME", 10, 102, ""},
        {"SAME", 20, 201, ""},
        {"P1", 10, 201, ""}, // another vaccine's lot: the recording's checks name it
        {"OLD", 10, 101, ""}, // expired: likewise
        {"NONE", 10, 0, "ロット「NONE」は登録されていません。"},
        {"", 10, 0, ""},
        {"   ", 10, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' for " + std::to_string(c.WCD));
        prompter.clear();
        const auto lot = resolveLotText(c.text, c.WCD);
        EXPECT_EQ(lot ? lot->PRDCD : 0, c.PRDCD);
        EXPECT_EQ(prompter.lastText(), c.said);
        if (*c.said) EXPECT_EQ(prompter.records().back().title, "実施処理");
    }
}
