/*
 * Reads vaccine lots for the recording dialog. usableLots narrows one shared lot query to a
 * vaccine's lots that are in use and not expired on a day, and lotOf turns each joined row into a
 * LotChoice. lotDetailText formats a lot for the screen. resolveLotText hands the typed text to
 * the lot master and copies its answer field by field into a LotChoice.
 */
#include "daily/JissiLots.h"

#include "core/Text.h"
#include "daily/Recording.h"
#include "db/Row.h"
#include "masters/Lots.h"

namespace rimo {

namespace {

// The vaccine table is joined with LEFT JOIN, so a product whose WCD has no vaccine row still
// yields its lots, without a WNAME.
const char* const kSelectLots = "SELECT L.\"PRDCD\", L.\"LOTNO\", L.\"EXPDTE\", L.\"USEFLG\", P.\"PRDNM\", P.\"WCD\","
                                " V.\"WNAME\"\n"
                                "  FROM \"RIMO\".\"M_VAKZINLOT\" L\n"
                                "  JOIN \"RIMO\".\"M_VAKZINPRD\" P ON P.\"PRDCD\" = L.\"PRDCD\"\n"
                                "  LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON V.\"WCD\" = P.\"WCD\"\n";

LotChoice lotOf(const pqxx::row& r)
{
    LotChoice lot;
    lot.PRDCD = db::intOf(db::col(r, "PRDCD"));
    lot.LOTNO = db::textOf(db::col(r, "LOTNO"));
    lot.EXPDTE = db::dateOf(db::col(r, "EXPDTE"));
    lot.USEFLG = db::intOf(db::col(r, "USEFLG"));
    lot.PRDNM = db::textOf(db::col(r, "PRDNM"));
    lot.WCD = db::intOf(db::col(r, "WCD"));
    lot.WNAME = db::textOf(db::col(r, "WNAME"));
    return lot;
}

} // namespace

std::vector<LotChoice> usableLots(db::Database& db, int WCD, Date day)
{
    std::vector<LotChoice> out;
    // EXPDTE >= day keeps a lot that expires on the day itself. Ordering by expiry, then lot
    // number, then product fixes the order even when lots share a date.
    for (const auto& r :
         db.exec(std::string(kSelectLots)
                     + " WHERE P.\"WCD\" = :WCD AND L.\"USEFLG\" = 1 AND L.\"EXPDTE\" >= CAST(:DAY AS date)\n"
                       " ORDER BY L.\"EXPDTE\", L.\"LOTNO\", L.\"PRDCD\"",
                 db::Params().set("WCD", WCD).set("DAY", day)))
        out.push_back(lotOf(r));
    return out;
}

std::string lotDetailText(const LotChoice& lot)
{
    std::string text = lot.PRDNM;
    // The full-width space goes in only after a product name, so a lot without one shows just its
    // expiry.
    if (lot.EXPDTE) text += (text.empty() ? "" : "　") + std::string("期限 ") + lot.EXPDTE.slashed();
    return text;
}

std::optional<LotChoice> resolveLotText(db::Database& db, Prompter& prompter, const std::string& text, int WCD)
{
    const auto lot = Lots(db, prompter, Recording::kTitle).resolveEntry(text, WCD);
    if (!lot) return std::nullopt;
    return LotChoice{lot->PRDCD, lot->LOTNO, lot->EXPDTE, lot->USEFLG, lot->PRDNM, lot->WCD, lot->WNAME};
}

} // namespace rimo
