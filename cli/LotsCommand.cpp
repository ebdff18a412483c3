// rimo lots list|products|add-product|add|retire: the vaccine products and
// their lots.
#include <memory>

#include "cli/Commands.h"
#include "masters/Gs1.h"
#include "masters/Lots.h"

namespace rimo::cli {
namespace {

nlohmann::json textOrNull(const std::string& text)
{
    // An empty string becomes null, so optional product fields read as unset in JSON.
    return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text);
}

nlohmann::json lotJson(const Lot& l)
{
    // Expiry is written in ISO form, unlike the slashed form in the add message.
    return {{"PRDCD", l.PRDCD}, {"LOTNO", l.LOTNO}, {"EXPDTE", l.EXPDTE.iso()}, {"USEFLG", l.USEFLG},
            {"PRDNM", l.PRDNM}, {"WCD", l.WCD},     {"WNAME", l.WNAME}};
}

nlohmann::json productJson(const Product& p)
{
    return {{"PRDCD", p.PRDCD}, {"WCD", p.WCD},
            {"PRDNM", p.PRDNM}, {"MAKER", textOrNull(p.MAKER)},
            {"ROUTE", p.ROUTE}, {"GTIN", textOrNull(p.GTIN)},
            {"WNAME", p.WNAME}};
}

const char* useText(int USEFLG)
{
    // Only 1 means in use; any other value is shown as retired.
    return USEFLG == 1 ? "使用中" : "使用中止";
}

// Connects and runs `body` with the master; none of these commands asks a
// question of its own.
template <typename Body>
int withLots(const Context& ctx, Body body)
{
    CliPrompter prompter(ctx.yes, ctx.json, false);
    Output out(ctx.json);
    auto db = ctx.connect(prompter);
    if (!db) return out.finish(false, prompter);
    // The master is given the prompter so its own messages join the records that finish writes
    // out.
    Lots lots(*db, prompter);
    // The body's return value decides the "ok" field and the exit code.
    return out.finish(body(lots, prompter, out), prompter);
}

} // namespace

void addLotsCommand(CLI::App& app, Context& ctx, Runner& run)
{
    auto* lots = app.add_subcommand("lots", "ワクチンの製品とロット");
    // A subcommand is required, so "rimo lots" alone is a usage error.
    lots->require_subcommand(1);

    struct ListOptions {
        bool all = false;
        int wcd = 0;
        // Kept so run can tell whether --wcd was given at all; a wcd of 0 alone would not show
        // that.
        CLI::Option* wcdGiven = nullptr;
    };
    auto list = std::make_shared<ListOptions>();
    auto* listCmd = lots->add_subcommand("list", "ロットの一覧（ワクチン・製品・有効期限の順）");
    listCmd->add_flag("--all", list->all, "使用中止のロットも表示します");
    list->wcdGiven = listCmd->add_option("--wcd", list->wcd, "このワクチンコードの製品のロットだけを表示します");
    listCmd->callback([&ctx, &run, list] {
        run = [&ctx, list] {
            return withLots(ctx, [&](Lots& master, Prompter&, Output& out) {
                nlohmann::json rows = nlohmann::json::array();
                // All lots are loaded, including retired ones when --all is set, and the vaccine
                // filter is applied here row by row.
                for (const Lot& l : master.lots(list->all)) {
                    if (list->wcdGiven->count() > 0 && l.WCD != list->wcd) continue;
                    rows.push_back(lotJson(l));
                    out.addRow({std::to_string(l.PRDCD), l.LOTNO, l.EXPDTE.iso(), useText(l.USEFLG), l.PRDNM, l.WNAME});
                }
                out.data()["rows"] = std::move(rows);
                return true;
            });
        };
    });

    auto* productsCmd = lots->add_subcommand("products", "製品の一覧（ワクチン・製品コードの順）");
    productsCmd->callback([&ctx, &run] {
        run = [&ctx] {
            return withLots(ctx, [&](Lots& master, Prompter&, Output& out) {
                nlohmann::json rows = nlohmann::json::array();
                for (const Product& p : master.products()) {
                    rows.push_back(productJson(p));
                    out.addRow({std::to_string(p.PRDCD), std::to_string(p.WCD), p.WNAME, p.PRDNM, p.MAKER,
                                routeName(p.ROUTE), p.GTIN});
                }
                out.data()["rows"] = std::move(rows);
                return true;
            });
        };
    });

    struct ProductOptions {
        int wcd = 0;
        std::string name, maker, route, gtin;
    };
    auto product = std::make_shared<ProductOptions>();
    auto* productCmd = lots->add_subcommand("add-product", "製品を登録します（製品コードは自動で付きます）");
    productCmd->add_option("--wcd", product->wcd, "ワクチンコード")->required();
    productCmd->add_option("--name", product->name, "製品名")->required();
    productCmd->add_option("--maker", product->maker, "メーカー");
    productCmd->add_option("--route", product->route, "投与経路 皮下|筋肉内|経口|経皮");
    productCmd->add_option("--gtin", product->gtin, "GTIN（14桁、13桁のJANコードも可）");
    // The product is built and its route checked at parse time, before any connection.
    productCmd->callback([&ctx, &run, product] {
        Product p;
        p.WCD = product->wcd;
        p.PRDNM = product->name;
        p.MAKER = product->maker;
        p.GTIN = product->gtin;
        // --route is optional; when it is empty, p.ROUTE keeps the Product default.
        if (!product->route.empty()) {
            const auto route = routeCode(product->route);
            if (!route)
                throw CLI::ValidationError("--route",
                                           "投与経路は 皮下・筋肉内・経口・経皮 のいずれかで指定してください");
            p.ROUTE = *route;
        }
        run = [&ctx, p] {
            return withLots(ctx, [&](Lots& master, Prompter&, Output& out) {
                // No code back means saveProduct refused; returning false makes finish report
                // failure.
                const auto code = master.saveProduct(p);
                if (!code) return false;
                out.data()["PRDCD"] = *code;
                out.addLine("製品を製品コード" + std::to_string(*code) + "で登録しました。");
                return true;
            });
        };
    });

    struct AddOptions {
        int product = 0;
        std::string gtin, gs1, lot, expiry;
        // The option pointers tell which options were given, since an empty string or 0 could also
        // be a value.
        CLI::Option *productGiven = nullptr, *gtinGiven = nullptr, *gs1Given = nullptr, *lotGiven = nullptr,
                    *expiryGiven = nullptr;
    };
    auto add = std::make_shared<AddOptions>();
    auto* addCmd = lots->add_subcommand(
        "add", "ロットを使用中で登録します（製品は --product か --gtin、または --gs1 のバーコード文字列で指定）");
    add->productGiven = addCmd->add_option("--product", add->product, "製品コード");
    add->gtinGiven = addCmd->add_option("--gtin", add->gtin, "製品のGTIN");
    add->lotGiven = addCmd->add_option("--lot", add->lot, "ロット番号");
    add->expiryGiven = addCmd->add_option("--expiry", add->expiry, "有効期限 yyyy-mm-dd");
    add->gs1Given = addCmd->add_option("--gs1", add->gs1,
                                       "包装のバーコード文字列（GS1：(01)GTIN(17)有効期限(10)ロット番号）");
    // --gs1 excludes all four other selectors, and --product excludes --gtin; CLI11 enforces these
    // at parse time.
    add->productGiven->excludes(add->gtinGiven);
    add->gs1Given->excludes(add->productGiven)->excludes(add->gtinGiven);
    add->gs1Given->excludes(add->lotGiven)->excludes(add->expiryGiven);
    addCmd->callback([&ctx, &run, add] {
        struct Entry {
            std::optional<int> product;
            std::string gtin, gs1, lot;
            Date expiry;
        } e;
        // Either the barcode alone, or a product (by code or GTIN) with lot and expiry. The latter
        // three are required only on that path, so they cannot be marked required().
        if (add->gs1Given->count() > 0) {
            // A text that is no barcode at all is a usage error; what the
            // barcode names is checked against the masters.
            if (!parseGs1(add->gs1))
                throw CLI::ValidationError(
                    "--gs1", "GS1 のバーコード文字列（(01)GTIN(17)有効期限(10)ロット番号）で指定してください");
            e.gs1 = add->gs1;
        } else {
            if (add->productGiven->count() == 0 && add->gtinGiven->count() == 0)
                throw CLI::ValidationError("--product", "製品を --product、--gtin、--gs1 のいずれかで指定してください");
            if (add->lotGiven->count() == 0) throw CLI::RequiredError("--lot");
            if (add->expiryGiven->count() == 0) throw CLI::RequiredError("--expiry");
            // Set only when given, so an empty optional marks the GTIN route in run.
            if (add->productGiven->count() > 0) e.product = add->product;
            e.gtin = add->gtin;
            e.lot = add->lot;
            e.expiry = optionDate(add->expiry, "--expiry");
        }
        run = [&ctx, e] {
            return withLots(ctx, [&](Lots& master, Prompter& prompter, Output& out) {
                // Start from the options, then overwrite from the barcode or the GTIN lookup
                // below.
                int PRDCD = e.product.value_or(0);
                std::string LOTNO = e.lot;
                Date EXPDTE = e.expiry;
                if (!e.gs1.empty()) {
                    // readPackage looks the barcode up in the masters; an empty result ends the
                    // command with failure.
                    const auto package = master.readPackage(e.gs1);
                    if (!package) return false;
                    PRDCD = package->product.PRDCD;
                    LOTNO = package->LOTNO;
                    EXPDTE = package->EXPDTE;
                } else if (!e.product) {
                    // GTIN route: an unregistered GTIN gets a warning and stops the command.
                    const auto p = master.productByGtin(e.gtin);
                    if (!p) {
                        prompter.message(MsgKind::Warning, Lots::kTitle,
                                         "このＧＴＩＮの製品は登録されていません。（GTIN " + e.gtin + "）");
                        return false;
                    }
                    PRDCD = p->PRDCD;
                }
                if (!master.addLot(PRDCD, LOTNO, EXPDTE)) return false;
                // The lot is read back for the product name; if that read finds nothing, a Lot
                // with only code, number and expiry is used, so the name in the message may be
                // empty.
                const Lot l = master.lot(PRDCD, LOTNO).value_or(Lot{PRDCD, LOTNO, EXPDTE});
                out.data()["row"] = lotJson(l);
                out.addLine("ロット" + l.LOTNO + "（" + l.PRDNM + "、有効期限 " + l.EXPDTE.slashed()
                            + "）を登録しました。");
                return true;
            });
        };
    });

    struct RetireOptions {
        int product = 0;
        std::string lot;
        bool undo = false;
    };
    auto retire = std::make_shared<RetireOptions>();
    auto* retireCmd = lots->add_subcommand("retire", "ロットを使用中止にします（--undo で使用中に戻します）");
    retireCmd->add_option("--product", retire->product, "製品コード")->required();
    retireCmd->add_option("--lot", retire->lot, "ロット番号")->required();
    retireCmd->add_flag("--undo", retire->undo, "使用中に戻します");
    retireCmd->callback([&ctx, &run, retire] {
        run = [&ctx, retire] {
            return withLots(ctx, [&](Lots& master, Prompter&, Output& out) {
                // undo is passed straight in as the third argument; a false result ends the
                // command with failure.
                if (!master.setInUse(retire->product, retire->lot, retire->undo)) return false;
                const auto l = master.lot(retire->product, retire->lot);
                // The JSON row is added only when the lot can be read back; the text line is
                // printed either way.
                if (l) out.data()["row"] = lotJson(*l);
                out.addLine(retire->undo ? "使用中に戻しました。" : "使用中止にしました。");
                return true;
            });
        };
    });
}

} // namespace rimo::cli
