/*
 * Turns rows of text into CSV and writes them to a file. csvField quotes one value, csvLine joins
 * values into a CR LF line, and csvText puts the byte-order mark before all lines. writeCsv builds
 * that text, writes it in one call, and logs and reports any failure from opening, writing or
 * closing.
 */
#include "reports/Csv.h"

#include <QFile>

#include "core/Log.h"

namespace rimo::reports {

std::string csvField(const std::string& text)
{
    // Only a field holding a comma, quote, CR or LF is quoted. For example, a"b,c becomes
    // "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string csvLine(const CsvLine& fields)
{
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        out += csvField(fields[i]);
    }
    // Every line, the last included, ends with CR LF. An empty field list gives just "\r\n".
    return out + "\r\n";
}

std::string csvText(const std::vector<CsvLine>& lines)
{
    // The mark is written even when there are no lines, giving a three-byte file.
    std::string out = "\xEF\xBB\xBF";
    for (const CsvLine& line : lines) out += csvLine(line);
    return out;
}

bool writeCsv(const std::string& file, const std::vector<CsvLine>& lines, std::string* error)
{
    auto fail = [&](const QFile& f) {
        const std::string why = f.errorString().toStdString();
        log::failure("CSV出力", file + ": " + why);
        if (error) *error = why;
        return false;
    };
    const std::string text = csvText(lines);
    // Same as the PDFs: the permissions apply to a file this call creates only.
    QFile out(QString::fromStdString(file));
    // Truncate drops the old contents, so a shorter export leaves no tail of an earlier one.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(out);
    // A short write counts as a failure, just like an error.
    if (out.write(text.data(), qint64(text.size())) != qint64(text.size())) return fail(out);
    out.close();
    // Closing flushes buffered data, so an error can appear only now.
    if (out.error() != QFileDevice::NoError) return fail(out);
    return true;
}

std::string csvFailureText(const std::string& file)
{
    return "CSV ファイルを作成できません。\r\n" + file
        + "\r\n保存先のフォルダーと、ファイルが他のプログラムで開かれていないかを確かめてください。";
}

} // namespace rimo::reports
