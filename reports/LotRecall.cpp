/*
 * Turns what was typed or scanned into the lot field into a lot number and an optional product,
 * then gathers the products carrying that lot and the uncancelled doses given from it, and formats
 * them for the subtitle and the CSV. lotQueryOf produces the arguments for lotRecall, and
 * productsText and lotRecallCsvLines only read its result. lotRecall fills the dose list before
 * finishing the product list, because products missing from the lot master are added from the
 * doses.
 */
#include "reports/LotRecall.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "core/Era.h"
#include "db/Row.h"
#include "masters/Gs1.h"
#include "masters/Lots.h"

namespace rimo::reports {

std::string normalisedLot(const std::string& text)
{
    // Width conversion runs before trimming, so the trim works on the converted text. Only spaces
    // and tabs are trimmed.
    std::string lot = halfWidthAscii(text);
    const auto first = lot.find_first_not_of(" \t");
    // Empty or all-blank text gives the empty lot, which must not be passed on to lotRecall.
    if (first == std::string::npos) return {};
    // The length is last minus first plus one. For " A12 ", first is 1 and last is 3, so substr(1,
    // 3) gives "A12".
    return lot.substr(first, lot.find_last_not_of(" \t") - first + 1);
}

LotQuery lotQueryOf(db::Database& db, Prompter& prompter, const std::string& text)
{
    const auto code = parseGs1(text);
    // Text that does not parse as a GS1 code is taken as a typed lot number, with no product.
    if (!code) return {normalisedLot(text), std::nullopt};
    // The barcode's lot goes through the same normalisation. An unregistered GTIN leaves PRDCD
    // empty, so every product with the lot is searched.
    LotQuery query{normalisedLot(code->lot), std::nullopt};
    if (const auto product = Lots(db, prompter, kLotRecallTitle).productByGtin(code->gtin))
        query.PRDCD = product->PRDCD;
    return query;
}

LotRecall lotRecall(db::Database& db, const std::string& LOTNO, std::optional<int> PRDCD)
{
    LotRecall out;
    out.LOTNO = LOTNO;
    out.PRDCD = PRDCD;
    db::Params p;
    // An empty PRDCD binds as null, and the query's "IS NULL OR" then drops the product condition.
    p.set("LOTNO", LOTNO).set("PRDCD", PRDCD);
    const auto rows = db.exec("SELECT L.\"PRDCD\", P.\"PRDNM\", L.\"EXPDTE\""
                              "  FROM \"RIMO\".\"M_VAKZINLOT\" L"
                              "  JOIN \"RIMO\".\"M_VAKZINPRD\" P ON P.\"PRDCD\" = L.\"PRDCD\""
                              " WHERE L.\"LOTNO\" = :LOTNO"
                              "   AND (CAST(:PRDCD AS integer) IS NULL OR L.\"PRDCD\" = CAST(:PRDCD AS integer))"
                              " ORDER BY L.\"PRDCD\"",
                              p);
    for (const auto& r : rows)
        out.products.push_back(
            {db::intOf(db::col(r, "PRDCD")), db::textOf(db::col(r, "PRDNM")), db::dateOf(db::col(r, "EXPDTE"))});

    GivenDoseFilter filter;
    filter.LOTNO = LOTNO;
    filter.PRDCD = PRDCD;
    // Cancelled records are dropped here, so both the dose list and the patient count leave them
    // out.
    for (GivenDose& dose : givenDoses(db, filter))
        if (!dose.cancelled) out.doses.push_back(std::move(dose));
    // Orders by patient, date given, vaccine code and dose number. The sort is stable, so doses
    // with equal keys keep the order givenDoses returned.
    std::stable_sort(out.doses.begin(), out.doses.end(), [](const GivenDose& a, const GivenDose& b) {
        return std::tie(a.ID, a.JDTE, a.WCD, a.RNO) < std::tie(b.ID, b.JDTE, b.WCD, b.RNO);
    });
    // The set counts each patient once. Two doses to patient 7 and one to patient 9 give patients
    // = 2.
    std::set<int> patients;
    for (const GivenDose& dose : out.doses) {
        patients.insert(dose.ID);
        // A lot taken out of the lot master still names its product in the
        // records.
        const bool known = std::any_of(out.products.begin(), out.products.end(),
                                       [&](const RecallProduct& pr) { return pr.PRDCD == dose.PRDCD; });
        // The product is taken from the dose, with its name and expiry. It is checked against the
        // growing list, so each code is added only once.
        if (!known) out.products.push_back({dose.PRDCD, dose.PRDNM, dose.EXPDTE});
    }
    // Products appended from doses break the code order the query gave, so the list is sorted
    // again.
    std::sort(out.products.begin(), out.products.end(),
              [](const RecallProduct& a, const RecallProduct& b) { return a.PRDCD < b.PRDCD; });
    out.patients = int(patients.size());
    return out;
}

std::string productsText(const LotRecall& recall)
{
    std::string out;
    for (const RecallProduct& p : recall.products) {
        if (!out.empty()) out += "、";
        // A product without a name shows its code. Code 12 with no name and no expiry gives
        // "製品コード12".
        out += p.PRDNM.empty() ? "製品コード" + std::to_string(p.PRDCD) : p.PRDNM;
        if (p.EXPDTE) out += "（有効期限 " + p.EXPDTE.slashed() + "）";
    }
    return out;
}

std::vector<CsvLine> lotRecallCsvLines(const LotRecall& recall)
{
    // The 16 headings match the cells of each dose line position by position, so a column must be
    // added to both.
    std::vector<CsvLine> lines{{"患者ID", "氏名", "カナ", "生年月日", "郵便番号", "住所1", "住所2", "電話番号",
                                "携帯電話", "接種日", "ワクチンコード", "ワクチン名", "回", "製品コード", "製品名",
                                "ロット"}};
    for (const GivenDose& d : recall.doses)
        lines.push_back({std::to_string(d.ID), d.NAME, d.KANA, d.BIRTH ? d.BIRTH.iso() : std::string(), d.POSTCD,
                         d.ADR1, d.ADR2, d.TEL, d.KEITAI, d.JDTE.iso(), std::to_string(d.WCD), d.WNAME,
                         std::to_string(d.RNO), std::to_string(d.PRDCD), d.PRDNM, d.LOTNO});
    return lines;
}

} // namespace rimo::reports
