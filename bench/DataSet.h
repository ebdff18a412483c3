#pragma once
#include <functional>
#include <string>

#include "db/Database.h"

namespace rimo::bench {

// The size of a generated clinic.
struct DataSetSize {
    int patients = 50000;
    int schedules = 60000; // the first `patients` get one each, the rest a second one
    unsigned seed = 20261212;
};

// Fills a database that has the schema and the initial masters with a big
// clinic's ten years: patients born 2016 to 2026, closed days (Sundays,
// holidays, Saturdays, the year-end window) from 2016 to 2028 by the
// automatic calendar setting, and schedules planned by the real automatic
// planner with realistic options, stored in bulk. Doses planned before the
// "today" of the data set (2026-12-12) are mostly marked given.
void generateDataSet(db::Database& db, const DataSetSize& size,
                     const std::function<void(const std::string&)>& progress);

} // namespace rimo::bench
