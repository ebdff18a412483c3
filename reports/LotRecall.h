#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/Prompter.h"
#include "db/Database.h"
#include "reports/Csv.h"
#include "reports/GivenDoses.h"

namespace rimo::reports {

inline constexpr const char* kLotRecallTitle = "ロット回収";

// A product that has the lot number (several makers may use the same one).
struct RecallProduct {
    int PRDCD = 0;
    std::string PRDNM;
    Date EXPDTE; // null when the lot is not in the lot master
};

// Everybody given a lot, to be told of its recall: each dose given from the
// lot (routine or voluntary; cancelled records do not count) with the
// patient's contact details, by patient.
struct LotRecall {
    std::string LOTNO;
    std::optional<int> PRDCD; // one product only
    std::vector<RecallProduct> products; // the products the lot belongs to, by code
    std::vector<GivenDose> doses; // by patient, then date given
    int patients = 0; // how many patients
};

// The lot number as it is looked for: blanks around it dropped, full-width
// letters and digits as ASCII (as the lot master keeps them).
std::string normalisedLot(const std::string& text);

// What the lot field holds: a typed lot number, or the barcode of a package
// as a scanner types it (its lot, and its product when the GTIN is
// registered). The lot is empty when the text holds none.
struct LotQuery {
    std::string LOTNO;
    std::optional<int> PRDCD;
};
LotQuery lotQueryOf(db::Database& db, Prompter& prompter, const std::string& text);

// The recall of a lot; the lot number must not be empty.
LotRecall lotRecall(db::Database& db, const std::string& LOTNO, std::optional<int> PRDCD = std::nullopt);

// "製品名（有効期限 2027/03/31）" for each product, joined by "、".
std::string productsText(const LotRecall& recall);

// The CSV: a header line, then one line per dose given from the lot.
std::vector<CsvLine> lotRecallCsvLines(const LotRecall& recall);

} // namespace rimo::reports
