/*
 * Builds the landscape print of a lot recall: a subtitle summing up the products, patients and
 * doses, and one table row per dose. The layout itself is left to layoutReport.
 */
#include "reports/LotRecallPrint.h"

#include "reports/ReportPrint.h"

namespace rimo::reports {

using print::Align;

std::string lotRecallPrintTitle(const LotRecall& recall)
{
    return "ロット回収対象者一覧　ロット " + recall.LOTNO;
}

print::Document lotRecallDocument(const LotRecall& recall, const std::string& printedAt)
{
    ReportLayout layout;
    layout.title = lotRecallPrintTitle(recall);
    layout.orientation = print::Orientation::Landscape;
    const std::string products = productsText(recall);
    // The product part is left out when no product is known. Three patients and four doses give
    // "対象者 3 名・接種 4 件".
    layout.subtitle = (products.empty() ? std::string() : "製品 " + products + "　") + "対象者 "
        + std::to_string(recall.patients) + " 名・接種 " + std::to_string(recall.doses.size()) + " 件";
    layout.printedAt = printedAt;

    ReportTable table;
    // The widths add up to 2650, which is 265 mm at the 0.1 mm unit of ReportColumn.
    table.columns = {{130, "患者ID", Align::RC}, {240, "氏名"},     {270, "カナ"},     {200, "生年月日", Align::CC},
                     {190, "郵便番号"},          {470, "住所"},     {230, "電話番号"}, {230, "携帯電話"},
                     {200, "接種日", Align::CC}, {250, "ワクチン"}, {240, "製品名"}};
    for (const GivenDose& d : recall.doses) {
        std::string address = d.ADR1;
        // The two address lines are joined with a space only when both are present. ADR2 alone is
        // printed without a leading space.
        if (!d.ADR2.empty()) address += (address.empty() ? "" : " ") + d.ADR2;
        table.rows.push_back({std::to_string(d.ID), d.NAME, d.KANA, d.BIRTH ? d.BIRTH.slashed() : std::string(),
                              d.POSTCD, address, d.TEL, d.KEITAI, d.JDTE.slashed(),
                              d.WNAME + " " + std::to_string(d.RNO) + "回", d.PRDNM});
    }
    return layoutReport(layout, {table});
}

} // namespace rimo::reports
