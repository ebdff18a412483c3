// rimo report monthly|lot: the monthly routine counts and the lot recall,
// shown, as CSV files and as PDF files.
#include <filesystem>
#include <memory>

#include <QGuiApplication>

#include "cli/Commands.h"
#include "db/ServerClock.h"
#include "print/PrintApplication.h"
#include "print/PrintRender.h"
#include "reports/Csv.h"
#include "reports/LotRecall.h"
#include "reports/LotRecallPrint.h"
#include "reports/MonthlyCounts.h"
#include "reports/MonthlyCountsPrint.h"
#include "reports/ReportPrint.h"

namespace rimo::cli {
namespace {

// "YYYY-MM" between 1900-01 and 2099-12; anything else is a usage error.
std::pair<int, int> optionYearMonth(const std::string& text, const char* option)
{
    // Reads text[i] without bounds checks; it is safe only because the length test on the
    // condition below runs first and short-circuits.
    const auto digits = [&](size_t from, size_t n) {
        for (size_t i = from; i < from + n; ++i)
            if (text[i] < '0' || text[i] > '9') return false;
        return true;
    };
    // "2024-04" passes. "2024-4" (six characters) and "2024/04" fail here and fall through to the
    // throw.
    if (text.size() == 7 && text[4] == '-' && digits(0, 4) && digits(5, 2)) {
        // std::stoi cannot throw here, because both substrings were just checked to be all digits.
        const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(5, 2));
        // A well-formed value that reports::isReportMonth rejects reaches the same ValidationError
        // as malformed text.
        if (reports::isReportMonth(year, month)) return {year, month};
    }
    // This is thrown from a subcommand callback while app.parse runs, so main catches it as a
    // CLI::ParseError and reports it as a usage error.
    throw CLI::ValidationError(option, "年月は 1900-01 から 2099-12 の YYYY-MM で指定してください");
}

// std::filesystem::absolute resolves a relative name against the current working directory, so the
// reported path is where the file was written.
std::string absolutePath(const std::string& file)
{
    return std::filesystem::absolute(file).string();
}

// On failure it shows an error through the prompter and leaves the output data untouched. On
// success it records the absolute path under "csv".
bool writeCsvFile(const std::vector<reports::CsvLine>& lines, const std::string& file, const std::string& title,
                  Prompter& prompter, Output& out)
{
    if (!reports::writeCsv(file, lines)) {
        prompter.message(MsgKind::Error, title, reports::csvFailureText(file));
        return false;
    }
    const std::string path = absolutePath(file);
    out.data()["csv"] = path;
    // The count is one less than the lines written, e.g. 11 lines give "10 行".
    out.addLine(path + " に " + std::to_string(lines.size() - 1) + " 行を出力しました。");
    return true;
}

bool writePdfFile(const print::Document& doc, const std::string& file, Prompter& prompter, Output& out)
{
    std::string error;
    // print::writePdf fills error on failure. The message then names both the file and that error,
    // under the document's title.
    if (!print::writePdf(doc, file, &error)) {
        prompter.message(MsgKind::Error, doc.title, "PDF ファイルを作成できません。\r\n" + file + " : " + error);
        return false;
    }
    const std::string path = absolutePath(file);
    out.data()["file"] = path;
    // The page count goes both into the JSON data and into the text line.
    out.data()["pages"] = doc.pages.size();
    out.addLine(path + " に " + std::to_string(doc.pages.size()) + " 頁を出力しました。");
    return true;
}

// An empty string means that output was not requested. Each command checks for this before
// writing.
struct FileOptions {
    std::string csv, pdf;
};

void addFileOptions(CLI::App* cmd, FileOptions& files)
{
    cmd->add_option("--csv", files.csv, "出力する CSV ファイル（UTF-8）");
    // -o and --output are the same option. Either output can be given alone, both together, or
    // neither.
    cmd->add_option("-o,--output", files.pdf, "出力する PDF ファイル");
}

// The counts are queried once and feed the shown rows, the JSON, the CSV and the PDF, so every
// output describes the same data.
int monthly(const Context& ctx, int year, int month, const FileOptions& files)
{
    CliPrompter prompter(ctx.yes, ctx.json, false);
    Output out(ctx.json);
    auto db = ctx.connect(prompter);
    if (!db) return out.finish(false, prompter);
    const reports::MonthlyCounts counts = reports::monthlyCounts(*db, year, month);

    out.addLine("月別定期接種件数　" + reports::eraMonthText(year, month) + "（" + reports::isoMonthText(year, month)
                + "）");
    // rows holds one entry per vaccine and dose number. doses flattens every given dose of every
    // count into one list.
    nlohmann::json rows = nlohmann::json::array(), doses = nlohmann::json::array();
    for (const reports::MonthlyCount& c : counts.counts) {
        rows.push_back({{"WCD", c.WCD}, {"WNAME", c.WNAME}, {"RNO", c.RNO}, {"COUNT", c.count()}});
        out.addRow({std::to_string(c.WCD), c.WNAME, std::to_string(c.RNO) + "回", std::to_string(c.count()) + "件"});
        // LOTNO is JSON null rather than text when d.recorded is false.
        for (const reports::GivenDose& d : c.doses)
            doses.push_back({{"WCD", d.WCD},
                             {"RNO", d.RNO},
                             {"ID", d.ID},
                             {"NAME", d.NAME},
                             {"JDTE", d.JDTE.iso()},
                             {"LOTNO", d.recorded ? nlohmann::json(d.LOTNO) : nlohmann::json(nullptr)},
                             {"RECORDED", d.recorded}});
    }
    out.addLine("合計 " + std::to_string(counts.total) + " 件");
    out.data()["rows"] = std::move(rows);
    out.data()["doses"] = std::move(doses);
    out.data()["total"] = counts.total;

    // The CSV is written before the PDF. A CSV failure ends the command with no PDF attempt, while
    // a PDF failure leaves the CSV written and its path in the data.
    if (!files.csv.empty()
        && !writeCsvFile(reports::monthlyCsvLines(counts), files.csv, reports::kMonthlyCountsTitle, prompter, out))
        return out.finish(false, prompter);
    if (!files.pdf.empty()) {
        // The printed-at text takes its time from a db::ServerClock on the same connection. The
        // clock is only created when a PDF is asked for.
        db::ServerClock clock(*db);
        // The returned object stays alive in gui until the block ends, covering both rendering and
        // writing.
        const auto gui = print::ensureGuiApplication();
        const auto doc = reports::monthlyCountsDocument(counts, reports::printedAtText(clock.now()));
        if (!writePdfFile(doc, files.pdf, prompter, out)) return out.finish(false, prompter);
    }
    return out.finish(true, prompter);
}

// Follows the same steps as monthly. PRDCD is nullopt when --product was absent, which is distinct
// from an explicit 0.
int lot(const Context& ctx, const std::string& LOTNO, std::optional<int> PRDCD, const FileOptions& files)
{
    CliPrompter prompter(ctx.yes, ctx.json, false);
    Output out(ctx.json);
    auto db = ctx.connect(prompter);
    if (!db) return out.finish(false, prompter);
    const reports::LotRecall recall = reports::lotRecall(*db, LOTNO, PRDCD);

    out.addLine("ロット回収対象者一覧　ロット " + LOTNO);
    // The product line is printed only when the recall found products.
    if (!recall.products.empty()) out.addLine("製品 " + reports::productsText(recall));
    nlohmann::json rows = nlohmann::json::array();
    for (const reports::GivenDose& d : recall.doses) {
        rows.push_back({{"ID", d.ID},
                        {"NAME", d.NAME},
                        {"KANA", d.KANA},
                        {"BIRTH", d.BIRTH ? nlohmann::json(d.BIRTH.iso()) : nlohmann::json(nullptr)},
                        {"POSTCD", d.POSTCD},
                        {"ADR1", d.ADR1},
                        {"ADR2", d.ADR2},
                        {"TEL", d.TEL},
                        {"KEITAI", d.KEITAI},
                        {"JDTE", d.JDTE.iso()},
                        {"WCD", d.WCD},
                        {"WNAME", d.WNAME},
                        {"RNO", d.RNO},
                        {"PRDCD", d.PRDCD},
                        {"PRDNM", d.PRDNM},
                        {"LOTNO", d.LOTNO}});
        // ADR1 and ADR2 are joined with no separator in the text row but stay separate in the
        // JSON.
        out.addRow({std::to_string(d.ID), d.NAME, d.KANA, d.BIRTH ? d.BIRTH.iso() : std::string(), d.POSTCD,
                    d.ADR1 + d.ADR2, d.TEL, d.KEITAI, d.JDTE.iso(), d.WNAME, std::to_string(d.RNO) + "回", d.PRDNM});
    }
    // patients comes from the recall itself and is reported separately from the dose count.
    out.addLine("対象者 " + std::to_string(recall.patients) + " 名・接種 " + std::to_string(recall.doses.size())
                + " 件");
    out.data()["rows"] = std::move(rows);
    out.data()["patients"] = recall.patients;
    nlohmann::json products = nlohmann::json::array();
    for (const reports::RecallProduct& p : recall.products)
        products.push_back({{"PRDCD", p.PRDCD},
                            {"PRDNM", p.PRDNM},
                            {"EXPDTE", p.EXPDTE ? nlohmann::json(p.EXPDTE.iso()) : nlohmann::json(nullptr)}});
    out.data()["products"] = std::move(products);

    if (!files.csv.empty()
        && !writeCsvFile(reports::lotRecallCsvLines(recall), files.csv, reports::kLotRecallTitle, prompter, out))
        return out.finish(false, prompter);
    if (!files.pdf.empty()) {
        db::ServerClock clock(*db);
        const auto gui = print::ensureGuiApplication();
        const auto doc = reports::lotRecallDocument(recall, reports::printedAtText(clock.now()));
        if (!writePdfFile(doc, files.pdf, prompter, out)) return out.finish(false, prompter);
    }
    return out.finish(true, prompter);
}

} // namespace

// Option values live in shared_ptr structs that CLI11 writes into during parsing. The callbacks
// validate them during parse and then set run, which main calls after parsing succeeds.
void addReportCommands(CLI::App& app, Context& ctx, Runner& run)
{
    CLI::App& group = commandGroup(app, "report", "集計・帳票");

    struct MonthlyOptions {
        std::string month;
        FileOptions files;
    };
    // CLI11 binds options by reference, and the lambdas outlive this function, so the storage must
    // be shared and heap-held.
    auto mo = std::make_shared<MonthlyOptions>();
    auto* monthlyCmd = group.add_subcommand("monthly", "月別定期接種件数（ワクチン・回ごとの件数と接種者）");
    monthlyCmd->add_option("--month", mo->month, "対象年月 YYYY-MM")->required();
    addFileOptions(monthlyCmd, mo->files);
    monthlyCmd->callback([&ctx, &run, mo] {
        // Parsing here makes a bad --month a parse-time usage error. Year and month are copied
        // into run.
        const auto [year, month] = optionYearMonth(mo->month, "--month");
        run = [&ctx, mo, year, month] { return monthly(ctx, year, month, mo->files); };
    });

    struct LotOptions {
        std::string lot;
        int product = 0;
        // Kept so that an explicit "--product 0" can be told apart from no --product at all.
        CLI::Option* productGiven = nullptr;
        FileOptions files;
    };
    auto lo = std::make_shared<LotOptions>();
    auto* lotCmd = group.add_subcommand("lot", "ロット回収対象者一覧（そのロットを接種した患者と連絡先）");
    lotCmd->add_option("--lot", lo->lot, "ロット番号")->required();
    lo->productGiven = lotCmd->add_option("--product", lo->product, "製品コード（同じロット番号の製品が複数あるとき）");
    addFileOptions(lotCmd, lo->files);
    lotCmd->callback([&ctx, &run, lo] {
        // A lot that normalises to nothing, e.g. only blanks, is refused as if --lot were missing.
        const std::string LOTNO = reports::normalisedLot(lo->lot);
        if (LOTNO.empty()) throw CLI::ValidationError("--lot", "ロット番号を指定してください");
        // count() is above zero only when --product appeared on the command line.
        const std::optional<int> PRDCD = lo->productGiven->count() > 0 ? std::optional<int>(lo->product) : std::nullopt;
        run = [&ctx, lo, LOTNO, PRDCD] { return lot(ctx, LOTNO, PRDCD, lo->files); };
    });
}

} // namespace rimo::cli
