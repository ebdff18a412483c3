/*
 * Tests Lots, which keeps vaccine products and their lots and turns a typed lot number or a
 * scanned package barcode into a lot. Each test first saves three products through addProducts. It
 * then checks what the save and add methods return, the prompter's last message, the rows and
 * audit entries written, and the lists the query methods give. A refused call returns an empty
 * optional or false, and the row counts checked after each refusal loop show nothing was written.
 */
#include <gtest/gtest.h>

#include "db/Row.h"
#include "masters/Lots.h"
#include "tests/support/DbTest.h"

using namespace rimo;
using test::day;

namespace {

const std::string kGtinHib = "04987123456784";
const std::string kGtinMr = "04987654321018";

class LotsTest : public test::DbTest {
protected:
    LotsTest() : DbTest(DatabasePer::Test, "lots") {}

    // Counts the rows of a table in the RIMO schema; the name is pasted straight into the SQL.
    int count(const std::string& table) { return intValue("SELECT count(*) FROM \"RIMO\".\"" + table + "\""); }

    // Two products of vaccine 10 (ヒブ) and one of 50 (ＭＲ).
    void addProducts()
    {
        Lots lots(db(), prompter);
        // Product fields are, in order, the code, vaccine code, name, maker, route and GTIN. Code
        // 0 saves a new product, and saveProduct returns the code it assigns, here 1, 2 and 3 in
        // turn.
        ASSERT_EQ(lots.saveProduct({0, 10, "ヒブ製品Ａ", "メーカーＡ", 2, kGtinHib}), 1);
        ASSERT_EQ(lots.saveProduct({0, 10, "ヒブ製品Ｂ", "", 1, ""}), 2);
        ASSERT_EQ(lots.saveProduct({0, 50, "ＭＲ製品", "メーカーＢ", 1, kGtinMr}), 3);
    }
};

TEST_F(LotsTest, RouteNamesAndCodes)
{
    // Route codes 1 to 4 map both ways; 0 and 5 give an empty name, and an unknown name gives no
    // code.
    const char* const names[] = {"", "皮下", "筋肉内", "経口", "経皮"};
    for (int route = 0; route <= 4; ++route) {
        EXPECT_STREQ(routeName(route), names[route]);
        if (route > 0) EXPECT_EQ(routeCode(names[route]), route);
    }
    EXPECT_STREQ(routeName(5), "");
    EXPECT_FALSE(routeCode("静脈内").has_value());
}

TEST_F(LotsTest, ProductsAreCheckedAndSaved)
{
    addProducts();
    Lots lots(db(), prompter);
    const auto all = lots.products();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].PRDNM, "ヒブ製品Ａ");
    // The list joins each product with its vaccine's name.
    EXPECT_EQ(all[0].WNAME, "ヒブワクチン");
    EXPECT_EQ(all[0].GTIN, kGtinHib);
    EXPECT_EQ(all[1].GTIN, "");
    EXPECT_EQ(all[1].MAKER, "");
    // An empty maker or GTIN is stored as NULL and read back as an empty string; product 2 is the
    // only one with both empty.
    EXPECT_EQ(intValue("SELECT count(*) FROM \"RIMO\".\"M_VAKZINPRD\" WHERE \"GTIN\" IS NULL AND \"MAKER\" IS NULL"),
              1);
    // The audit trail names the screen's operation.
    EXPECT_EQ(intValue("SELECT count(*) FROM \"RIMO\".\"D_AUDIT\" WHERE \"TBLNM\" = 'M_VAKZINPRD'"
                       " AND \"OPNM\" = 'マスタ保存（製品・ロットメンテ）'"),
              3);

    struct Case {
        Product p;
        const char* text;
    };
    std::string name61;
    for (int i = 0; i < 61; ++i) name61 += "名";
    // Each refusal shows its own message and leaves the table untouched; name61 is one character
    // over the 60-character limit. A 13-digit JAN is taken as its GTIN with a leading 0, so
    // 4987654321018 clashes with the MR product just as the full GTIN does. A nonzero code that is
    // not in the table cannot be updated.
    const Case refusals[] = {
        {{0, 0, "名", "", 0, ""}, "ワクチンが選択されていません。"},
        {{0, 999, "名", "", 0, ""}, "ワクチンコード999はワクチンマスタに登録されていません。"},
        {{0, 10, "  ", "", 0, ""}, "製品名が未入力です。"},
        {{0, 10, "名\x1b名", "", 0, ""}, "製品名に制御文字が含まれています。"},
        {{0, 10, "名", "メー\nカー", 0, ""}, "メーカーに制御文字が含まれています。"},
        {{0, 10, name61, "", 0, ""}, "製品名は60文字以内で入力してください。"},
        {{0, 10, "名", name61, 0, ""}, "メーカーは60文字以内で入力してください。"},
        {{0, 10, "名", "", 5, ""}, "投与経路を選択し直してください。"},
        {{0, 10, "名", "", -1, ""}, "投与経路を選択し直してください。"},
        {{0, 10, "名", "", 0, "12345"}, "ＧＴＩＮは14桁の数字で入力してください（13桁のJANコードも入力できます）。"},
        {{0, 10, "名", "", 0, "0498712345678A"},
         "ＧＴＩＮは14桁の数字で入力してください（13桁のJANコードも入力できます）。"},
        {{0, 10, "名", "", 0, "04987123456785"}, "ＧＴＩＮのチェックデジットが正しくありません。"},
        {{0, 10, "名", "", 0, "4987123456783"}, "ＧＴＩＮのチェックデジットが正しくありません。"},
        {{0, 10, "名", "", 0, kGtinMr}, "このＧＴＩＮは他の製品（ＭＲ製品）に登録されています。"},
        {{0, 10, "名", "", 0, "4987654321018"}, "このＧＴＩＮは他の製品（ＭＲ製品）に登録されています。"},
        {{99, 10, "名", "", 0, ""}, "製品コード99の製品は登録されていません。"},
    };
    for (const Case& c : refusals) {
        prompter.clear();
        EXPECT_FALSE(lots.saveProduct(c.p).has_value()) << c.text;
        EXPECT_EQ(prompter.lastText(), c.text);
    }
    EXPECT_EQ(count("M_VAKZINPRD"), 3);

    // A JAN code is stored as its GTIN; blanks around the texts go.
    prompter.clear();
    // Moves product 2 to vaccine 20: the blanks around name and maker are trimmed, and the JAN
    // gains its leading 0.
    EXPECT_EQ(lots.saveProduct({2, 20, " 肺炎球菌製品 ", " メーカーＣ ", 2, "4987000111225"}), 2);
    const auto changed = lots.product(2);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->WCD, 20);
    EXPECT_EQ(changed->PRDNM, "肺炎球菌製品");
    EXPECT_EQ(changed->MAKER, "メーカーＣ");
    EXPECT_EQ(changed->GTIN, "04987000111225");
    // productByGtin also accepts the JAN form, and an unknown or non-numeric GTIN finds nothing.
    EXPECT_EQ(lots.productByGtin("4987000111225")->PRDCD, 2);
    EXPECT_FALSE(lots.productByGtin("04987999888771").has_value());
    EXPECT_FALSE(lots.productByGtin("abc").has_value());
    // Saving it unchanged writes nothing; keeping its own GTIN is no clash.
    const int audits = count("D_AUDIT");
    EXPECT_EQ(lots.saveProduct(*changed), 2);
    EXPECT_EQ(count("D_AUDIT"), audits);
    EXPECT_TRUE(prompter.records().empty());

    // A product recorded with keeps its vaccine.
    db().exec("INSERT INTO \"RIMO\".\"D_VAKZINREC\" (\"KNO\", \"ID\", \"WCD\", \"RNO\", \"JDTE\", \"PRDCD\","
              " \"LOTNO\", \"RECUSER\") VALUES (1, 1, 20, 1, '2026-04-01', 2, 'X', 'SYSTEM')");
    // The recording row inserted above refers to product 2 under vaccine 20, so moving the product
    // to vaccine 10 is refused, while a name change still saves.
    Product moved = *changed;
    moved.WCD = 10;
    EXPECT_FALSE(lots.saveProduct(moved).has_value());
    EXPECT_EQ(prompter.lastText(), "この製品は接種記録で使用されています。ワクチンは変更できません。");
    moved.WCD = 20;
    moved.PRDNM = "肺炎球菌製品（新）";
    EXPECT_EQ(lots.saveProduct(moved), 2);
    EXPECT_EQ(lots.product(2)->PRDNM, "肺炎球菌製品（新）");
}

TEST_F(LotsTest, LotsAreCheckedAddedAndRetired)
{
    addProducts();
    Lots lots(db(), prompter);
    // A lot is identified by its product code and lot number together, so H001 may also exist
    // under product 2.
    EXPECT_TRUE(lots.addLot(1, "H001", day("2027-03-31")));
    // Blanks are trimmed and full-width characters are turned into ASCII, so this lot is stored as
    // H002, as the lookup below shows.
    EXPECT_TRUE(lots.addLot(1, " Ｈ００２ ", day("2026-12-31"))); // typed in full width
    EXPECT_TRUE(lots.addLot(2, "H001", day("2027-06-30"))); // the same number at another product
    EXPECT_TRUE(lots.addLot(3, "M001", day("2026-05-31")));
    EXPECT_TRUE(prompter.records().empty());
    EXPECT_EQ(lots.lot(1, "H002")->EXPDTE, day("2026-12-31"));
    EXPECT_EQ(intValue("SELECT count(*) FROM \"RIMO\".\"D_AUDIT\" WHERE \"TBLNM\" = 'M_VAKZINLOT'"
                       " AND \"OPNM\" = 'マスタ保存（製品・ロットメンテ）'"),
              4);

    struct Case {
        int PRDCD;
        std::string LOTNO;
        Date EXPDTE;
        const char* text;
    };
    // Product 0 and the unregistered product 9 share one message. Lot numbers may be at most 20
    // characters, and the expiry must lie between 1900 and 2099. The duplicate check runs on the
    // converted number, so Ｈ００１ clashes with the stored H001.
    const Case refusals[] = {
        {0, "L1", day("2027-01-31"), "製品が選択されていないか、登録されていません。"},
        {9, "L1", day("2027-01-31"), "製品が選択されていないか、登録されていません。"},
        {1, "  ", day("2027-01-31"), "ロット番号が未入力です。"},
        {1, "L\t1", day("2027-01-31"), "ロット番号に制御文字が含まれています。"},
        {1, "ABCDEFGHIJ0123456789X", day("2027-01-31"), "ロット番号は20文字以内で入力してください。"},
        {1, "L1", Date(), "有効期限が未入力です。"},
        {1, "L1", day("2100-01-01"), "有効期限は1900年から2099年までの日付を入力してください。"},
        {1, "H001", day("2027-01-31"), "ロット「H001」はこの製品に登録済みです。"},
        {1, "Ｈ００１", day("2027-01-31"), "ロット「H001」はこの製品に登録済みです。"},
    };
    for (const Case& c : refusals) {
        EXPECT_FALSE(lots.addLot(c.PRDCD, c.LOTNO, c.EXPDTE)) << c.text;
        EXPECT_EQ(prompter.lastText(), c.text);
    }
    EXPECT_EQ(count("M_VAKZINLOT"), 4);

    // In use and not expired on the day, earliest expiry first; the last day
    // of a lot is its expiry.
    const auto lotNumbers = [](const std::vector<Lot>& list) {
        std::vector<std::string> out;
        for (const Lot& l : list) out.push_back(std::to_string(l.PRDCD) + ":" + l.LOTNO);
        return out;
    };
    using Numbers = std::vector<std::string>;
    // Lots are sorted by expiry: H002 (2026-12-31), H001 (2027-03-31), then product 2's H001
    // (2027-06-30). On 2027-01-01 H002 has gone, and M001 (2026-05-31) still shows on its own
    // expiry day but not on 2026-06-01.
    EXPECT_EQ(lotNumbers(lots.lotsInUse(10, day("2026-06-01"))), (Numbers{"1:H002", "1:H001", "2:H001"}));
    EXPECT_EQ(lotNumbers(lots.lotsInUse(10, day("2026-12-31"))), (Numbers{"1:H002", "1:H001", "2:H001"}));
    EXPECT_EQ(lotNumbers(lots.lotsInUse(10, day("2027-01-01"))), (Numbers{"1:H001", "2:H001"}));
    EXPECT_EQ(lotNumbers(lots.lotsInUse(50, day("2026-06-01"))), Numbers{});
    EXPECT_EQ(lotNumbers(lots.lotsInUse(50, day("2026-05-31"))), Numbers{"3:M001"});

    prompter.clear();
    // Retiring sets USEFLG to 0, which drops the lot from lotsInUse and from lots(false), while
    // lots(true) still lists it.
    EXPECT_TRUE(lots.retireLot(1, "H001"));
    EXPECT_EQ(lots.lot(1, "H001")->USEFLG, 0);
    EXPECT_EQ(lotNumbers(lots.lotsInUse(10, day("2026-06-01"))), (Numbers{"1:H002", "2:H001"}));
    // Both lists run in order of product code and then expiry, across all vaccines.
    EXPECT_EQ(lotNumbers(lots.lots(false)), (Numbers{"1:H002", "2:H001", "3:M001"}));
    EXPECT_EQ(lotNumbers(lots.lots(true)), (Numbers{"1:H002", "1:H001", "2:H001", "3:M001"}));
    EXPECT_EQ(lotNumbers(lots.lotsOf(1)), (Numbers{"1:H002", "1:H001"}));
    // Each Lot also carries its product's name and its vaccine's code and name.
    const Lot first = lots.lots(true)[0];
    EXPECT_EQ(first.PRDNM, "ヒブ製品Ａ");
    EXPECT_EQ(first.WCD, 10);
    EXPECT_EQ(first.WNAME, "ヒブワクチン");
    EXPECT_TRUE(prompter.records().empty());

    struct StateCase {
        int PRDCD;
        const char* LOTNO;
        bool inUse;
        const char* text;
    };
    // setInUse refuses to set the state a lot already has, and refuses a lot that is unknown for
    // that product or an empty lot number.
    const StateCase stateRefusals[] = {
        {1, "H001", false, "ロット「H001」は既に使用中止になっています。"},
        {1, "H002", true, "ロット「H002」は既に使用中です。"},
        {1, "NONE", false, "ロット「NONE」は登録されていません。"},
        {3, "H001", false, "ロット「H001」は登録されていません。"},
        {1, "", false, "ロットが選択されていません。"},
    };
    for (const StateCase& c : stateRefusals) {
        EXPECT_FALSE(lots.setInUse(c.PRDCD, c.LOTNO, c.inUse)) << c.text;
        EXPECT_EQ(prompter.lastText(), c.text);
    }
    // Putting the retired lot back in use sets USEFLG to 1.
    EXPECT_TRUE(lots.setInUse(1, "H001", true));
    EXPECT_EQ(lots.lot(1, "H001")->USEFLG, 1);
}

TEST_F(LotsTest, TheLotFieldOfARecordingResolvesScansAndTypedNumbers)
{
    addProducts();
    Lots lots(db(), prompter);
    ASSERT_TRUE(lots.addLot(1, "H001", day("2027-03-31")));
    ASSERT_TRUE(lots.addLot(3, "M001", day("2027-05-31")));
    // SHARED exists under product 3 (vaccine 50) and product 2 (vaccine 10), so a typed SHARED
    // resolves by the recording's vaccine.
    ASSERT_TRUE(lots.addLot(3, "SHARED", day("2027-05-31")));
    ASSERT_TRUE(lots.addLot(2, "SHARED", day("2027-01-31")));

    const std::string GS = "\x1d";
    struct Case {
        const char* what;
        std::string text;
        int WCD;
        std::optional<bool> answer; // the answer to the question, when one is asked
        int PRDCD; // 0: no lot
        std::string LOTNO;
        std::string message; // the last thing said, empty when nothing
    };
    // The cases run in order on one database: the Yes case registers H777, which the next case
    // then finds without asking. A scan resolves through its GTIN to the product and lot, even
    // when the product belongs to another vaccine. A GTIN whose last digit 4 became 0 fails its
    // check digit and asks for a rescan or a typed number. Typed numbers are trimmed and converted
    // from full width before lookup.
    const Case cases[] = {
        {"nothing typed", "  ", 10, {}, 0, "", ""},
        {"scan of a known lot", "01" + kGtinHib + "17270331" + "10H001", 10, {}, 1, "H001", ""},
        {"scan, printed form", "(01)" + kGtinHib + "(17)270331(10)H001", 10, {}, 1, "H001", ""},
        {"scan of an unknown lot, No", "]d201" + kGtinHib + "17280200" + "10H777" + GS, 10, false, 0, "",
         "ロット「H777」（ヒブ製品Ａ、有効期限 2028/02/29）は未登録です。登録しますか？"},
        {"scan of an unknown lot, Yes", "]d201" + kGtinHib + "17280200" + "10H777" + GS, 10, true, 1, "H777",
         "ロット「H777」（ヒブ製品Ａ、有効期限 2028/02/29）は未登録です。登録しますか？"},
        {"the lot now known", "01" + kGtinHib + "17280200" + "10H777", 10, {}, 1, "H777", ""},
        {"scan of an unknown product",
         "01" + std::string("04987999888771") + "17270331" + "10Z1",
         10,
         {},
         0,
         "",
         "このバーコードの製品は登録されていません。（GTIN 04987999888771）"},
        {"scan without lot",
         "01" + kGtinHib + "17270331",
         10,
         {},
         0,
         "",
         "このバーコードにはロット番号または有効期限が含まれていません。"},
        {"scan without expiry",
         "01" + kGtinHib + "10H001",
         10,
         {},
         0,
         "",
         "このバーコードにはロット番号または有効期限が含まれていません。"},
        {"scan of another vaccine's lot, as it is", "01" + kGtinMr + "17270531" + "10M001", 10, {}, 3, "M001", ""},
        {"barcode misread",
         "01" + kGtinHib.substr(0, 13) + "0" + "17270331" + "10H001",
         10,
         {},
         0,
         "",
         "バーコードを読み取れませんでした。もう一度読み取るか、ロット番号を入力してください。"},
        {"typed lot of this vaccine", "H001", 10, {}, 1, "H001", ""},
        {"typed in full width", "Ｈ００１", 10, {}, 1, "H001", ""},
        {"typed lot of another vaccine", "M001", 10, {}, 3, "M001", ""},
        {"a number of two vaccines: this vaccine's", "SHARED", 10, {}, 2, "SHARED", ""},
        {"a number of two vaccines: the other's", "SHARED", 50, {}, 3, "SHARED", ""},
        {"unknown typed lot", "X999", 10, {}, 0, "", "ロット「X999」は登録されていません。"},
        {"typed with a control character",
         "H\x1b"
         "001",
         10,
         {},
         0,
         "",
         "ロット番号に制御文字が含まれています。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own prompter holding its one scripted answer, or none when no
        // question is expected, and a resolver built on that prompter.
        ScriptedPrompter p(c.answer ? std::deque<bool>{*c.answer} : std::deque<bool>{});
        Lots resolver(db(), p);
        const auto lot = resolver.resolveEntry(c.text, c.WCD);
        EXPECT_EQ(lot.has_value(), c.PRDCD != 0);
        if (lot) {
            EXPECT_EQ(lot->PRDCD, c.PRDCD);
            EXPECT_EQ(lot->LOTNO, c.LOTNO);
        }
        EXPECT_EQ(p.lastText(), c.message);
        // Each entry shows at most one message: the question or the refusal text, and nothing on
        // success.
        EXPECT_EQ(p.records().size(), c.message.empty() ? 0u : 1u);
        if (c.answer) EXPECT_EQ(p.records().at(0).kind, MsgKind::Confirmation);
    }
    // The lot registered from the scan is in use with the barcode's expiry.
    const auto added = lots.lot(1, "H777");
    ASSERT_TRUE(added);
    // Day 00 of February 2028 in the scan gave the registered lot the expiry 2028-02-29.
    EXPECT_EQ(added->EXPDTE, day("2028-02-29"));
    EXPECT_EQ(added->USEFLG, 1);
}

} // namespace

namespace {

TEST_F(LotsTest, AScannedPackageNamesItsProductLotAndExpiry)
{
    addProducts();
    Lots lots(db(), prompter);
    // The scan's expiry 270500 reads as 2027-05-31, and the reported lot M123 is not registered.
    const auto package = lots.readPackage("]d201" + kGtinMr + "17270500" + "10M123");
    ASSERT_TRUE(package);
    EXPECT_EQ(package->product.PRDCD, 3);
    EXPECT_EQ(package->product.PRDNM, "ＭＲ製品");
    EXPECT_EQ(package->LOTNO, "M123");
    EXPECT_EQ(package->EXPDTE, day("2027-05-31"));
    EXPECT_TRUE(prompter.records().empty());

    struct Case {
        std::string text;
        const char* message;
    };
    // Plain text such as M123 gets the rescan message, and so does a GTIN whose last digit 8
    // became 9. A scan without its expiry and an unknown GTIN give the same messages as in
    // resolveEntry.
    const Case refusals[] = {
        {"M123", "バーコードを読み取れませんでした。もう一度読み取ってください。"},
        {"01" + kGtinMr.substr(0, 13) + "9" + "17270500" + "10M123",
         "バーコードを読み取れませんでした。もう一度読み取ってください。"},
        {"01" + kGtinMr + "10M123", "このバーコードにはロット番号または有効期限が含まれていません。"},
        {"(01)04987999888771(17)270531(10)Z", "このバーコードの製品は登録されていません。（GTIN 04987999888771）"},
    };
    for (const Case& c : refusals) {
        EXPECT_FALSE(lots.readPackage(c.text).has_value()) << c.message;
        EXPECT_EQ(prompter.lastText(), c.message);
    }
    // Reading writes nothing.
    EXPECT_EQ(count("M_VAKZINLOT"), 0);
}

} // namespace
