#pragma once
#include <vector>

#include "core/Date.h"

namespace rimo::schedule {

// Look-ups over the working arrays of the schedule screens. They take any
// record type with the named fields, since each screen keeps its own variant.

// Doses of all vaccines (one inner array per vaccine) whose planned date
// `SDTE` is `pDte`.
template <typename Dose>
int Func_GetDouji(const std::vector<std::vector<Dose>>& arySC, Date pDte)
{
    int n = 0;
    for (const auto& doses : arySC)
        for (const auto& d : doses)
            if (d.SDTE == pDte) ++n;
    return n;
}

// The next-dose date `JDTE` of the first entry with dose number `pRNO` of
// vaccine `pWCD`; the null date when there is none.
template <typename Entry>
Date Func_GetKSday(const std::vector<Entry>& ary, int pRNO, int pWCD)
{
    for (const auto& e : ary)
        if (e.WCD == pWCD && e.RNO == pRNO) return e.JDTE;
    return {};
}

} // namespace rimo::schedule
