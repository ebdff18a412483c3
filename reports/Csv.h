#pragma once
#include <string>
#include <vector>

namespace rimo::reports {

// The reports' CSV files, as a spreadsheet on the clinic's computers opens
// them: UTF-8 with a byte-order mark (without it Japanese text is read in
// the local code page), lines ended by CR LF, and a field quoted when it
// holds a comma, a quote, CR or LF, its quotes doubled.

using CsvLine = std::vector<std::string>;

std::string csvField(const std::string& text);
// The fields joined by commas, ended by CR LF.
std::string csvLine(const CsvLine& fields);
// The whole file: the byte-order mark, then every line.
std::string csvText(const std::vector<CsvLine>& lines);

// Writes the lines to `file`. A new file is readable by its owner only (it
// names patients), as the PDFs are; an existing file is overwritten and
// keeps its mode. False with the reason in `error` when the file cannot be
// written.
bool writeCsv(const std::string& file, const std::vector<CsvLine>& lines, std::string* error = nullptr);

// The message for a CSV file that could not be written (the reason goes to
// the log).
std::string csvFailureText(const std::string& file);

} // namespace rimo::reports
