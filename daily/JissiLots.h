#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/Prompter.h"
#include "db/Database.h"

namespace rimo {

// A lot as the recording dialog offers it: the lot, its product and the
// product's vaccine.
struct LotChoice {
    int PRDCD = 0;
    std::string LOTNO;
    Date EXPDTE;
    int USEFLG = 1;
    std::string PRDNM;
    int WCD = 0;
    std::string WNAME;
};

// The lots of vaccine WCD in use and not expired on `day`, the one that
// expires first at the top (it is used up first), then by lot number.
std::vector<LotChoice> usableLots(db::Database& db, int WCD, Date day);

// "ヒブ製品甲　期限 2025/03/31": what the lot field's neighbour shows of a lot.
std::string lotDetailText(const LotChoice& lot);

// The lot field's text (a typed lot number, or what a barcode scanner typed,
// group separators included) resolved for vaccine WCD by the lot master: a
// package barcode names product, lot and expiry (an unknown lot of a known
// product is offered for adding); a typed number is looked for among every
// registered lot, the vaccine's own products first, so that the recording's
// checks can name what is wrong with a lot of another vaccine or an expired
// one. Nothing for an empty text, and nothing after a message that says why
// the text names no lot.
std::optional<LotChoice> resolveLotText(db::Database& db, Prompter& prompter, const std::string& text, int WCD);

} // namespace rimo
