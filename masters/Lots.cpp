/*
 * Reads and writes the vaccine product master and its lot master, joined with the vaccine master
 * for names. Every query builds on one of two shared column lists, so lotOf and productOf can read
 * columns by position. The save methods trim and normalise the entered values and check them in
 * order. The first problem is shown through the prompter and ends the call; only then are the
 * statements run through write, inside one transaction labelled for the audit trail. Barcode entry
 * runs parseGs1, then packageOf, then a lot lookup, offering to register an unknown lot. Typed lot
 * numbers pass through lotNumber wherever they are stored or looked up.
 */
#include "masters/Lots.h"

#include <algorithm>
#include <functional>

#include "core/Log.h"
#include "core/Text.h"
#include "db/Failure.h"
#include "db/Row.h"
#include "masters/Gs1.h"

namespace rimo {
namespace {

// Index 0 is empty so a route code indexes its name directly: codes 1 to 4 name a route, and 0
// means none.
constexpr const char* kRoutes[] = {"", "皮下", "筋肉内", "経口", "経皮"};

// The operation the audit trail names for every write of this master.
constexpr const char* kOperation = "マスタ保存（製品・ロットメンテ）";

// The column order must match the indexes lotOf reads (0 to 6). Callers append WHERE and ORDER BY
// text, which is why the list ends in a blank. The inner join drops lots whose product is missing;
// the left join keeps products whose vaccine is missing.
const char* const kLotColumns = "SELECT L.\"PRDCD\", L.\"LOTNO\", L.\"EXPDTE\", L.\"USEFLG\", P.\"PRDNM\", P.\"WCD\","
                                " V.\"WNAME\" FROM \"RIMO\".\"M_VAKZINLOT\" L"
                                " JOIN \"RIMO\".\"M_VAKZINPRD\" P ON P.\"PRDCD\" = L.\"PRDCD\""
                                " LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON V.\"WCD\" = P.\"WCD\" ";

// The column order must match productOf's indexes, and the trailing blank lets callers append
// clauses.
const char* const kProductColumns =
    "SELECT P.\"PRDCD\", P.\"WCD\", P.\"PRDNM\", P.\"MAKER\", P.\"ROUTE\", P.\"GTIN\", V.\"WNAME\""
    " FROM \"RIMO\".\"M_VAKZINPRD\" P LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON V.\"WCD\" = P.\"WCD\" ";

Lot lotOf(const pqxx::row& r)
{
    db::Fields f(r);
    Lot l;
    l.PRDCD = db::intOf(f[0]);
    l.LOTNO = db::textOf(f[1]);
    l.EXPDTE = db::dateOf(f[2]);
    l.USEFLG = db::intOf(f[3]);
    l.PRDNM = db::textOf(f[4]);
    l.WCD = db::intOf(f[5]);
    l.WNAME = db::textOf(f[6]);
    return l;
}

Product productOf(const pqxx::row& r)
{
    db::Fields f(r);
    Product p;
    p.PRDCD = db::intOf(f[0]);
    p.WCD = db::intOf(f[1]);
    p.PRDNM = db::textOf(f[2]);
    p.MAKER = db::textOf(f[3]);
    p.ROUTE = db::intOf(f[4]);
    p.GTIN = db::textOf(f[5]);
    p.WNAME = db::textOf(f[6]);
    return p;
}

// A GTIN as stored: 14 digits with the right check digit; a 13-digit JAN
// code gets the leading 0 that makes it one. Nullopt for anything else.
std::optional<std::string> storedGtin(const std::string& typed)
{
    std::string digits = trimmed(halfWidthAscii(typed));
    // The leading zero adds nothing to the weighted sum, so a valid 13-digit JAN stays valid as 14
    // digits. Full-width digits are narrowed first, so they match too.
    if (digits.size() == 13) digits = "0" + digits;
    if (digits.size() != 14 || !hasValidCheckDigit(digits)) return std::nullopt;
    return digits;
}

// A lot number as stored: without blanks around it and in ASCII however the
// input method typed it, so that a typed number matches the scanned one.
std::string lotNumber(const std::string& typed)
{
    return trimmed(halfWidthAscii(typed));
}

} // namespace

std::string lotDetailText(const Lot& lot)
{
    std::string text = lot.PRDNM;
    // The full-width blank separates the expiry only when a product name precedes it. A null
    // expiry adds nothing, so a lot with neither field gives an empty text.
    if (lot.EXPDTE) text += (text.empty() ? "" : "　") + std::string("期限 ") + lot.EXPDTE.slashed();
    return text;
}

const char* routeName(int route)
{
    // The range check keeps the array index in bounds; 0 and unknown codes give the empty name.
    return route >= 1 && route <= 4 ? kRoutes[route] : "";
}

std::optional<int> routeCode(const std::string& name)
{
    // The loop starts at 1, so an empty name gives nullopt rather than route 0.
    for (int route = 1; route <= 4; ++route)
        if (name == kRoutes[route]) return route;
    return std::nullopt;
}

void Lots::warn(const std::string& text)
{
    prompter_.message(MsgKind::Warning, title_, text);
}

std::vector<Product> Lots::products()
{
    std::vector<Product> out;
    for (const auto& r : db_.exec(std::string(kProductColumns) + "ORDER BY P.\"WCD\", P.\"PRDCD\""))
        out.push_back(productOf(r));
    return out;
}

std::optional<Product> Lots::product(int PRDCD)
{
    const auto r = db_.exec(std::string(kProductColumns) + "WHERE P.\"PRDCD\" = :PRDCD",
                            db::Params().set("PRDCD", PRDCD));
    if (r.empty()) return std::nullopt;
    return productOf(r[0]);
}

std::optional<Product> Lots::productByGtin(const std::string& gtin)
{
    // The typed GTIN is normalised first, so a 13-digit or full-width value finds the stored 14
    // digits. An invalid one returns nullopt without querying.
    const auto stored = storedGtin(gtin);
    if (!stored) return std::nullopt;
    const auto r = db_.exec(std::string(kProductColumns) + "WHERE P.\"GTIN\" = :GTIN",
                            db::Params().set("GTIN", *stored));
    if (r.empty()) return std::nullopt;
    return productOf(r[0]);
}

std::vector<Lot> Lots::lots(bool includeRetired)
{
    std::vector<Lot> out;
    // Without includeRetired, only lots with USEFLG 1 (in use) are listed.
    for (const auto& r : db_.exec(std::string(kLotColumns) + (includeRetired ? "" : "WHERE L.\"USEFLG\" = 1 ")
                                  + "ORDER BY P.\"WCD\", L.\"PRDCD\", L.\"EXPDTE\", L.\"LOTNO\""))
        out.push_back(lotOf(r));
    return out;
}

std::vector<Lot> Lots::lotsOf(int PRDCD)
{
    std::vector<Lot> out;
    for (const auto& r :
         db_.exec(std::string(kLotColumns) + "WHERE L.\"PRDCD\" = :PRDCD ORDER BY L.\"EXPDTE\", L.\"LOTNO\"",
                  db::Params().set("PRDCD", PRDCD)))
        out.push_back(lotOf(r));
    return out;
}

std::optional<Lot> Lots::lot(int PRDCD, const std::string& LOTNO)
{
    // The lot number is normalised here, so callers may pass text exactly as typed or scanned.
    const auto r = db_.exec(std::string(kLotColumns) + "WHERE L.\"PRDCD\" = :PRDCD AND L.\"LOTNO\" = :LOTNO",
                            db::Params().set("PRDCD", PRDCD).set("LOTNO", lotNumber(LOTNO)));
    if (r.empty()) return std::nullopt;
    return lotOf(r[0]);
}

std::vector<Lot> Lots::lotsInUse(int WCD, Date day)
{
    std::vector<Lot> out;
    // The comparison is inclusive: a lot expiring on `day` itself is still offered. The list is
    // ordered soonest expiry first.
    for (const auto& r :
         db_.exec(std::string(kLotColumns)
                      + "WHERE P.\"WCD\" = :WCD AND L.\"USEFLG\" = 1 AND L.\"EXPDTE\" >= CAST(:DAY AS date)"
                        " ORDER BY L.\"EXPDTE\", L.\"LOTNO\", L.\"PRDCD\"",
                  db::Params().set("WCD", WCD).set("DAY", day)))
        out.push_back(lotOf(r));
    return out;
}

std::optional<int> Lots::saveProduct(const Product& entered)
{
    // Each check returns through refuse, so the user sees only the first problem and nothing is
    // written.
    const auto refuse = [&](const std::string& text) -> std::optional<int> {
        warn(text);
        return std::nullopt;
    };
    Product p = entered;
    p.PRDNM = trimmed(p.PRDNM);
    p.MAKER = trimmed(p.MAKER);
    p.GTIN = trimmed(p.GTIN);

    if (p.WCD <= 0) return refuse("ワクチンが選択されていません。");
    if (db_.exec("SELECT 1 FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = :WCD", db::Params().set("WCD", p.WCD)).empty())
        return refuse("ワクチンコード" + std::to_string(p.WCD) + "はワクチンマスタに登録されていません。");
    if (p.PRDNM.empty()) return refuse("製品名が未入力です。");
    for (const auto& [text, label] :
         {std::pair(&p.PRDNM, "製品名"), std::pair(&p.MAKER, "メーカー"), std::pair(&p.GTIN, "ＧＴＩＮ")})
        if (hasControlCharacter(*text)) return refuse(controlCharacterText(label));
    if (charCount(p.PRDNM) > 60) return refuse("製品名は60文字以内で入力してください。");
    if (charCount(p.MAKER) > 60) return refuse("メーカーは60文字以内で入力してください。");
    // ROUTE 0 passes, meaning no route chosen; only codes outside 0 to 4 are refused.
    if (p.ROUTE < 0 || p.ROUTE > 4) return refuse("投与経路を選択し直してください。");
    if (!p.GTIN.empty()) {
        const auto gtin = storedGtin(p.GTIN);
        if (!gtin) {
            const std::string digits = trimmed(halfWidthAscii(p.GTIN));
            const bool allDigits = !digits.empty()
                && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
            // All-digit text of 13 or 14 digits can only have failed on its check digit, so it
            // gets that message; anything else gets the format message.
            if (allDigits && (digits.size() == 13 || digits.size() == 14))
                return refuse("ＧＴＩＮのチェックデジットが正しくありません。");
            return refuse("ＧＴＩＮは14桁の数字で入力してください（13桁のJANコードも入力できます）。");
        }
        p.GTIN = *gtin;
        // The GTIN must be unique across products. The product's own row is excluded, so saving an
        // unchanged GTIN is not a clash.
        const auto other = db_.exec("SELECT \"PRDNM\" FROM \"RIMO\".\"M_VAKZINPRD\""
                                    " WHERE \"GTIN\" = :GTIN AND \"PRDCD\" <> :PRDCD",
                                    db::Params().set("GTIN", p.GTIN).set("PRDCD", p.PRDCD));
        if (!other.empty())
            return refuse("このＧＴＩＮは他の製品（" + db::textOf(other[0][0]) + "）に登録されています。");
    }

    if (p.PRDCD != 0) {
        const auto stored = product(p.PRDCD);
        if (!stored) return refuse("製品コード" + std::to_string(p.PRDCD) + "の製品は登録されていません。");
        // The comparison uses the trimmed and normalised values, so retyping the same GTIN in full
        // width or adding blanks writes nothing and returns the existing code.
        if (stored->WCD == p.WCD && stored->PRDNM == p.PRDNM && stored->MAKER == p.MAKER && stored->ROUTE == p.ROUTE
            && stored->GTIN == p.GTIN)
            return p.PRDCD; // nothing changed: nothing to write
        // What was recorded with a product stays a dose of its vaccine.
        if (stored->WCD != p.WCD
            && !db_.exec("SELECT 1 FROM \"RIMO\".\"D_VAKZINREC\" WHERE \"PRDCD\" = :PRDCD LIMIT 1",
                         db::Params().set("PRDCD", p.PRDCD))
                    .empty())
            return refuse("この製品は接種記録で使用されています。ワクチンは変更できません。");
    }

    int code = p.PRDCD;
    const bool written = write(p.PRDCD == 0 ? "登録に失敗しました。" : "更新に失敗しました。", [&] {
        db::Params params;
        params.set("WCD", p.WCD).set("PRDNM", p.PRDNM).setTextOrNull("MAKER", p.MAKER).set("ROUTE", p.ROUTE);
        params.setTextOrNull("GTIN", p.GTIN);
        if (p.PRDCD == 0) {
            // The new code is one more than the largest stored code, or 1 for an empty table, and
            // is read inside the same transaction as the insert.
            code = db::intOf(db_.exec("SELECT COALESCE(MAX(\"PRDCD\"), 0) + 1 FROM \"RIMO\".\"M_VAKZINPRD\"")[0][0]);
            db_.exec(
                "INSERT INTO \"RIMO\".\"M_VAKZINPRD\" (\"PRDCD\", \"WCD\", \"PRDNM\", \"MAKER\", \"ROUTE\", \"GTIN\")"
                " VALUES (:PRDCD, :WCD, :PRDNM, :MAKER, :ROUTE, :GTIN)",
                params.set("PRDCD", code));
        } else {
            db_.exec("UPDATE \"RIMO\".\"M_VAKZINPRD\" SET \"WCD\" = :WCD, \"PRDNM\" = :PRDNM, \"MAKER\" = :MAKER,"
                     " \"ROUTE\" = :ROUTE, \"GTIN\" = :GTIN WHERE \"PRDCD\" = :PRDCD",
                     params.set("PRDCD", code));
        }
    });
    // write has already logged the failure and warned the user, so a failure only needs the empty
    // result here.
    if (!written) return std::nullopt;
    return code;
}

bool Lots::addLot(int PRDCD, const std::string& typedLot, Date EXPDTE)
{
    const auto refuse = [&](const std::string& text) {
        warn(text);
        return false;
    };
    // The checks, the duplicate test and the insert all see the same normalised form.
    const std::string LOTNO = lotNumber(typedLot);
    if (!product(PRDCD)) return refuse("製品が選択されていないか、登録されていません。");
    if (LOTNO.empty()) return refuse("ロット番号が未入力です。");
    if (hasControlCharacter(LOTNO)) return refuse(controlCharacterText("ロット番号"));
    if (charCount(LOTNO) > 20) return refuse("ロット番号は20文字以内で入力してください。");
    if (EXPDTE.isNull()) return refuse("有効期限が未入力です。");
    if (!isStorableDate(EXPDTE)) return refuse(storableDateText("有効期限"));
    // Duplicates are checked per product; the same lot number may exist under another product.
    if (lot(PRDCD, LOTNO)) return refuse("ロット「" + LOTNO + "」はこの製品に登録済みです。");
    // A new lot always starts in use (USEFLG 1).
    return write("登録に失敗しました。", [&] {
        db_.exec("INSERT INTO \"RIMO\".\"M_VAKZINLOT\" (\"PRDCD\", \"LOTNO\", \"EXPDTE\", \"USEFLG\")"
                 " VALUES (:PRDCD, :LOTNO, CAST(:EXPDTE AS date), 1)",
                 db::Params().set("PRDCD", PRDCD).set("LOTNO", LOTNO).set("EXPDTE", EXPDTE));
    });
}

bool Lots::setInUse(int PRDCD, const std::string& typedLot, bool inUse)
{
    const std::string LOTNO = lotNumber(typedLot);
    const auto stored = lot(PRDCD, LOTNO);
    if (!stored) {
        warn(LOTNO.empty() ? std::string("ロットが選択されていません。")
                           : "ロット「" + LOTNO + "」は登録されていません。");
        return false;
    }
    // Asking for the state the lot already has is refused with a warning rather than written
    // again.
    if ((stored->USEFLG == 1) == inUse) {
        warn("ロット「" + LOTNO + (inUse ? "」は既に使用中です。" : "」は既に使用中止になっています。"));
        return false;
    }
    return write("更新に失敗しました。", [&] {
        db_.exec(
            "UPDATE \"RIMO\".\"M_VAKZINLOT\" SET \"USEFLG\" = :USEFLG WHERE \"PRDCD\" = :PRDCD AND \"LOTNO\" = :LOTNO",
            db::Params().set("USEFLG", inUse ? 1 : 0).set("PRDCD", PRDCD).set("LOTNO", LOTNO));
    });
}

std::optional<ScannedPackage> Lots::packageOf(const Gs1Code& code)
{
    // A lot row needs both the lot number and the expiry, so a barcode carrying only a GTIN cannot
    // give a package.
    if (code.lot.empty() || code.expiry.isNull()) {
        warn("このバーコードにはロット番号または有効期限が含まれていません。");
        return std::nullopt;
    }
    auto p = productByGtin(code.gtin);
    if (!p) {
        warn("このバーコードの製品は登録されていません。（GTIN " + code.gtin + "）");
        return std::nullopt;
    }
    // The lot number and expiry come from the barcode, not from any stored lot.
    return ScannedPackage{std::move(*p), code.lot, code.expiry};
}

std::optional<ScannedPackage> Lots::readPackage(const std::string& text)
{
    const auto code = parseGs1(text);
    if (!code) {
        warn("バーコードを読み取れませんでした。もう一度読み取ってください。");
        return std::nullopt;
    }
    return packageOf(*code);
}

std::optional<Lot> Lots::resolveEntry(const std::string& text, int WCD)
{
    if (trimmed(text).empty()) return std::nullopt;

    // Text that parses as a GS1 element string takes the barcode path; anything else is treated as
    // a typed lot number.
    if (const auto code = parseGs1(text)) {
        const auto package = packageOf(*code);
        if (!package) return std::nullopt;
        // An existing lot is returned as stored, with its stored expiry, even if the barcode's
        // expiry differs.
        if (auto found = lot(package->product.PRDCD, package->LOTNO)) return found;
        if (!prompter_.ask(MsgKind::Confirmation, title_,
                           "ロット「" + package->LOTNO + "」（" + package->product.PRDNM + "、有効期限 "
                               + package->EXPDTE.slashed() + "）は未登録です。登録しますか？"))
            return std::nullopt;
        // addLot repeats its own checks and warns by itself. The lot is then read back so the
        // result carries the joined product and vaccine names.
        if (!addLot(package->product.PRDCD, package->LOTNO, package->EXPDTE)) return std::nullopt;
        return lot(package->product.PRDCD, package->LOTNO);
    }

    const std::string LOTNO = lotNumber(text);
    // No lot number is that long or holds the separator: a barcode misread.
    if (LOTNO.find(kGroupSeparator) != std::string::npos || charCount(LOTNO) > 20) {
        warn("バーコードを読み取れませんでした。もう一度読み取るか、ロット番号を入力してください。");
        return std::nullopt;
    }
    if (hasControlCharacter(LOTNO)) {
        warn(controlCharacterText("ロット番号"));
        return std::nullopt;
    }
    // A lot of this vaccine first; of several, the one in use that expires last.
    const auto r = db_.exec(std::string(kLotColumns)
                                + "WHERE L.\"LOTNO\" = :LOTNO"
                                  " ORDER BY (P.\"WCD\" = :WCD) DESC, L.\"USEFLG\" DESC, L.\"EXPDTE\" DESC,"
                                  " L.\"PRDCD\" LIMIT 1",
                            db::Params().set("LOTNO", LOTNO).set("WCD", WCD));
    if (r.empty()) {
        warn("ロット「" + LOTNO + "」は登録されていません。");
        return std::nullopt;
    }
    return lotOf(r[0]);
}

bool Lots::write(const std::string& failure, const std::function<void()>& statements)
{
    try {
        // Any exception from the statements or the commit is caught below, logged and shown with
        // the failure text and its reason, giving false. The statements must therefore let errors
        // propagate rather than handle them.
        db::Transaction tx(db_, kOperation);
        statements();
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        log::failure(title_, e.what());
        warn(db::withReason(failure, e));
        return false;
    }
}

} // namespace rimo
