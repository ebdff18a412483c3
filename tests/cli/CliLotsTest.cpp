// rimo lots: products and lots through the command line, with the JSON
// envelope and the exit statuses of the contract.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/RimoCli.h"

using namespace rimo;
using test::rimoCmd;
using test::shellQuoted;

namespace {

// Gives each test a fresh set-up database made from "clilots", with helpers that run rimo against
// it.
class CliLots : public ::testing::Test {
protected:
    void SetUp() override { dsn_ = test::TestCluster::instance().createSetupDatabase("clilots"); }

    test::CliRun rimo(const std::string& args) { return rimoCmd("--dsn " + shellQuoted(dsn_) + " " + args); }
    // Appends --json, checks the exit status without stopping the test, and parses the output.
    // Output that is not JSON makes parse throw, which fails the test.
    nlohmann::json json(const std::string& args, int status)
    {
        const auto run = rimo(args + " --json");
        EXPECT_EQ(run.status, status) << args << "\n" << run.out;
        return nlohmann::json::parse(run.out);
    }
    // at(0) throws on an empty messages array, so a refusal that carries no message fails the test
    // instead of comparing against a null.
    static std::string firstMessage(const nlohmann::json& j) { return j["messages"].at(0)["text"]; }

    std::string dsn_;
};

TEST_F(CliLots, ProductsAndLotsAreAddedListedAndRetired)
{
    // Products: the code comes out of the command.
    auto j = json("lots add-product --wcd 10 --name ヒブ製品 --maker メーカーＡ --route 筋肉内 --gtin 4987123456784",
                  0);
    EXPECT_TRUE(j["ok"]);
    // In a fresh database the command hands out product codes: 1 for the first product, then 2.
    EXPECT_EQ(j["PRDCD"], 1);
    j = json("lots add-product --wcd 50 --name ＭＲ製品", 0);
    EXPECT_EQ(j["PRDCD"], 2);
    j = json("lots products", 0);
    ASSERT_EQ(j["rows"].size(), 2u);
    // The route 筋肉内 comes back as ROUTE 2. The 13-digit GTIN comes back padded to 14 digits with a
    // leading zero. WNAME is joined in from the vaccine master for WCD 10.
    EXPECT_EQ(j["rows"][0],
              (nlohmann::json{{"PRDCD", 1},
                              {"WCD", 10},
                              {"PRDNM", "ヒブ製品"},
                              {"MAKER", "メーカーＡ"},
                              {"ROUTE", 2},
                              {"GTIN", "04987123456784"},
                              {"WNAME", "ヒブワクチン"}}));
    // Options left out come back null, except ROUTE, which comes back 0.
    EXPECT_EQ(j["rows"][1]["MAKER"], nullptr);
    EXPECT_EQ(j["rows"][1]["GTIN"], nullptr);
    EXPECT_EQ(j["rows"][1]["ROUTE"], 0);

    // Lots: by product code, by GTIN, and from the package's barcode.
    j = json("lots add --product 2 --lot M001 --expiry 2027-05-31", 0);
    EXPECT_EQ(j["row"]["LOTNO"], "M001");
    // The 14-digit GTIN finds product 1 even though it was registered in 13-digit form.
    j = json("lots add --gtin 04987123456784 --lot H001 --expiry 2027-03-31", 0);
    EXPECT_EQ(j["row"]["PRDCD"], 1);
    // The raw barcode form, with its symbology prefix and trailing group separator, resolves to
    // product 1. Its expected expiry is the last day of a leap-year February.
    j = json("lots add --gs1 " + shellQuoted("]d201049871234567841728020010H002\x1d"), 0);
    EXPECT_EQ(j["row"],
              (nlohmann::json{{"PRDCD", 1},
                              {"LOTNO", "H002"},
                              {"EXPDTE", "2028-02-29"},
                              {"USEFLG", 1},
                              {"PRDNM", "ヒブ製品"},
                              {"WCD", 10},
                              {"WNAME", "ヒブワクチン"}}));
    // The same data is also accepted with the application identifiers in parentheses.
    j = json("lots add --gs1 " + shellQuoted("(01)04987123456784(17)260930(10)H000"), 0);
    EXPECT_EQ(j["row"]["EXPDTE"], "2026-09-30");

    // Retiring a lot sets USEFLG to 0, and --undo sets it back to 1.
    j = json("lots retire --product 1 --lot H001", 0);
    EXPECT_EQ(j["row"]["USEFLG"], 0);
    // Without --all only lots in use are listed, so the retired H001 is missing.
    j = json("lots list", 0);
    std::vector<std::string> listed;
    for (const auto& row : j["rows"]) listed.push_back(row["LOTNO"].get<std::string>());
    EXPECT_EQ(listed, (std::vector<std::string>{"H000", "H002", "M001"}));
    // --all brings back the retired lot, and --wcd 10 keeps only lots whose product belongs to
    // vaccine 10, so M001 drops out.
    j = json("lots list --all --wcd 10", 0);
    listed.clear();
    for (const auto& row : j["rows"]) listed.push_back(row["LOTNO"].get<std::string>());
    EXPECT_EQ(listed, (std::vector<std::string>{"H000", "H001", "H002"}));
    EXPECT_EQ(j["rows"][1]["USEFLG"], 0);
    EXPECT_EQ(j["rows"][1]["EXPDTE"], "2027-03-31");
    j = json("lots retire --product 1 --lot H001 --undo", 0);
    EXPECT_EQ(j["row"]["USEFLG"], 1);

    // The text form: one row per lot, tab-separated.
    const auto text = rimo("lots list --wcd 50");
    EXPECT_EQ(text.status, 0);
    // Each text field is separated by a tab: product code, lot, expiry, use status, product name
    // and vaccine name.
    EXPECT_EQ(text.out, "2\tM001\t2027-05-31\t使用中\tＭＲ製品\t麻疹、風疹（ＭＲ）\n");
}

// Refusals of valid commands exit with 1, and malformed command lines exit with 2. Both still
// print a JSON envelope.
TEST_F(CliLots, RefusalsAndUsageErrors)
{
    ASSERT_EQ(rimo("lots add-product --wcd 10 --name ヒブ製品 --gtin 04987123456784").status, 0);
    ASSERT_EQ(rimo("lots add --product 1 --lot H001 --expiry 2027-03-31").status, 0);

    struct Refusal {
        const char* args;
        const char* text;
    };
    // The first message must match the expected text exactly. The wrong check digit, the GTIN
    // already taken, the duplicate lot and the barcode without a lot or expiry are all refused
    // before any write.
    const Refusal refusals[] = {
        {"lots add-product --wcd 999 --name 製品", "ワクチンコード999はワクチンマスタに登録されていません。"},
        {"lots add-product --wcd 10 --name 製品 --gtin 04987123456785",
         "ＧＴＩＮのチェックデジットが正しくありません。"},
        {"lots add-product --wcd 20 --name 製品 --gtin 04987123456784",
         "このＧＴＩＮは他の製品（ヒブ製品）に登録されています。"},
        {"lots add --product 1 --lot H001 --expiry 2027-04-30", "ロット「H001」はこの製品に登録済みです。"},
        {"lots add --product 7 --lot H009 --expiry 2027-04-30", "製品が選択されていないか、登録されていません。"},
        {"lots add --gtin 04987654321018 --lot X --expiry 2027-04-30",
         "このＧＴＩＮの製品は登録されていません。（GTIN 04987654321018）"},
        {"lots add --gs1 '(01)04987123456784(17)270331'",
         "このバーコードにはロット番号または有効期限が含まれていません。"},
        {"lots retire --product 1 --lot NONE", "ロット「NONE」は登録されていません。"},
        {"lots retire --product 1 --lot H001 --undo", "ロット「H001」は既に使用中です。"},
    };
    for (const Refusal& r : refusals) {
        const auto j = json(r.args, 1);
        EXPECT_FALSE(j["ok"]) << r.args;
        EXPECT_EQ(firstMessage(j), r.text) << r.args;
    }
    // Nothing of the refused commands was written.
    auto j = json("lots products", 0);
    EXPECT_EQ(j["rows"].size(), 1u);
    j = json("lots list --all", 0);
    EXPECT_EQ(j["rows"].size(), 1u);

    // These are usage errors: a missing required option, an unknown route name, a hex WCD, a 30
    // February, both --product and --gtin, an unreadable barcode, --gs1 together with --lot, and a
    // negative WCD.
    const char* const usage[] = {
        "lots",
        "lots add-product --name 製品",
        "lots add-product --wcd 10 --name 製品 --route 静脈内",
        "lots add-product --wcd 0x10 --name 製品",
        "lots add --lot H --expiry 2027-01-01",
        "lots add --product 1 --expiry 2027-01-01",
        "lots add --product 1 --lot H",
        "lots add --product 1 --lot H --expiry 2027-02-30",
        "lots add --product 1 --gtin 04987123456784 --lot H --expiry 2027-01-01",
        "lots add --gs1 AB123",
        "lots add --gs1 '(01)04987123456784(17)270331(10)H' --lot H",
        "lots retire --lot H001",
        "lots list --wcd -1",
    };
    // Each usage error exits 2 and still gives ok false with at least one message.
    for (const char* args : usage) {
        const auto j = json(args, 2);
        EXPECT_FALSE(j["ok"]) << args;
        EXPECT_FALSE(j["messages"].empty()) << args;
    }
}

} // namespace
