#pragma once
#include <string>

#include "print/PrintKit.h"
#include "reports/LotRecall.h"

namespace rimo::reports {

// "ロット回収対象者一覧　ロット A001": the title of the print and of its preview.
std::string lotRecallPrintTitle(const LotRecall& recall);

// Everybody given the lot with their contact details, on A4 landscape (the
// address and telephone columns need the width).
print::Document lotRecallDocument(const LotRecall& recall, const std::string& printedAt);

} // namespace rimo::reports
