#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/Prompter.h"
#include "db/Database.h"

namespace rimo {

// A vaccine product (M_VAKZINPRD): which vaccine it is, its name and maker,
// how it is given, and the trade item number its barcode carries.
struct Product {
    int PRDCD = 0;
    int WCD = 0;
    std::string PRDNM, MAKER;
    int ROUTE = 0; // 0 unset, 1 皮下, 2 筋肉内, 3 経口, 4 経皮
    std::string GTIN; // 14 digits, or empty
    std::string WNAME; // of the vaccine, for the lists
};

// A lot of a product (M_VAKZINLOT) with its product's name and vaccine.
struct Lot {
    int PRDCD = 0;
    std::string LOTNO;
    Date EXPDTE;
    int USEFLG = 1; // 1 in use, 0 retired
    std::string PRDNM;
    int WCD = 0;
    std::string WNAME;
};

// "皮下", "筋肉内", "経口", "経皮"; "" for 0 or an unknown code.
const char* routeName(int route);
// "製品名　期限 2025/03/31": what the recording shows of a lot beside its number.
std::string lotDetailText(const Lot& lot);
// The code of a route's name; nullopt for an unknown name.
std::optional<int> routeCode(const std::string& name);

// What the barcode of a package names: its product, found by GTIN, the lot
// number and the expiry.
struct Gs1Code;

struct ScannedPackage {
    Product product;
    std::string LOTNO;
    Date EXPDTE;
};

// The products and their lots: lists, checks and writes, and what the lot
// field of a recording holds (a scanned barcode or a typed lot number).
class Lots {
public:
    static constexpr const char* kTitle = "製品・ロットメンテ";

    // `title` heads the messages (the recording screen gives its own).
    Lots(db::Database& db, Prompter& prompter, std::string title = kTitle)
        : db_(db), prompter_(prompter), title_(std::move(title))
    {
    }

    // Every product, by vaccine and product code.
    std::vector<Product> products();
    std::optional<Product> product(int PRDCD);
    // The product whose GTIN is `gtin` (a 13-digit JAN code is read with a
    // leading 0); nullopt when none or when the text is no GTIN.
    std::optional<Product> productByGtin(const std::string& gtin);

    // The lots by vaccine, product and expiry; retired ones only when asked.
    std::vector<Lot> lots(bool includeRetired);
    // The lots of one product, retired ones too, by expiry.
    std::vector<Lot> lotsOf(int PRDCD);
    // The lot of that number (read as it is stored: see addLot).
    std::optional<Lot> lot(int PRDCD, const std::string& LOTNO);
    // The lots of vaccine WCD in use and not expired on `day`, earliest
    // expiry first (it is used up first), then by lot number.
    std::vector<Lot> lotsInUse(int WCD, Date day);

    // Adds the product (PRDCD 0: the next free code) or changes it, after
    // the checks; the product's code, or nullopt after a warning.
    std::optional<int> saveProduct(const Product& p);
    // Registers a lot in use, after the checks; false after a warning. The
    // number is stored without blanks around it and with full-width letters
    // and digits in ASCII, so that a typed number matches a scanned one.
    bool addLot(int PRDCD, const std::string& LOTNO, Date EXPDTE);
    // Retires the lot (no longer offered) or puts it back in use; false
    // after a warning.
    bool retireLot(int PRDCD, const std::string& LOTNO) { return setInUse(PRDCD, LOTNO, false); }
    bool setInUse(int PRDCD, const std::string& LOTNO, bool inUse);

    // The package a scanned barcode names; nullopt after a warning (no
    // barcode, no lot number or expiry in it, or an unknown product).
    std::optional<ScannedPackage> readPackage(const std::string& text);

    // What the lot field of a recording holds, for a dose of vaccine WCD: a
    // scanned barcode (its product found by GTIN; an unknown lot of a known
    // product is registered when the user agrees) or a typed lot number (a
    // lot of this vaccine first, else any lot of that number, which the
    // recording then refuses as another vaccine's). Empty text: nullopt
    // without a message. Otherwise nullopt after a warning or a No.
    std::optional<Lot> resolveEntry(const std::string& text, int WCD);

private:
    void warn(const std::string& text);
    std::optional<ScannedPackage> packageOf(const Gs1Code& code);
    // Runs the statements as one transaction named for the audit trail; on a
    // failure nothing stays, the detail goes to the log and `failure` (with
    // the reason the user can act on) is shown. True when written.
    bool write(const std::string& failure, const std::function<void()>& statements);

    db::Database& db_;
    Prompter& prompter_;
    std::string title_;
};

} // namespace rimo
