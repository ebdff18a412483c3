#pragma once
#include <string>
#include <vector>

#include <QString>

#include "core/Prompter.h"
#include "reports/Csv.h"

class QWidget;

namespace rimo::reports {

// "CSV出力" of the report screens: asks where to save (proposing
// `proposedName` in the folder of the last CSV saved, the documents folder
// at first) and writes the lines there. False when the user cancelled or
// the file could not be written (after the error message).
bool saveCsvAs(QWidget* parent, Prompter& prompter, const std::string& title, const QString& proposedName,
               const std::vector<CsvLine>& lines);

} // namespace rimo::reports
