/*
 * Lists the open planned doses up to a date, optionally for one vaccine, and lays them out as
 * numbered portrait pages of 41 rows. fetchMore reads rows into aryPrn in (SDTE, KNO, WCD, RNO)
 * order. It reads either all rows at once (print) or a batch of whole pages at a time
 * (printInPages), each batch continuing after the last row held. appendPages turns a range of
 * aryPrn into pages and appends them to a Document, numbering them after the pages it already has.
 * Both print paths report an empty result to the user and return nullopt.
 */
#include "print/OverduePrint.h"

#include <algorithm>
#include <array>

#include "core/Era.h"
#include "core/Product.h"
#include "db/Row.h"
#include "print/PrintTexts.h"

namespace rimo::print {
namespace {

// A table column: its left and right x and its heading; each x1 is also the column's left line.
struct Column {
    int x1, x2;
    const char* heading;
};
constexpr std::array<Column, 8> kColumns{{{150, 350, "接種日付"},
                                          {350, 530, "患者番号"},
                                          {530, 850, "氏名"},
                                          {850, 1060, "生年月日"},
                                          {1060, 1150, "性別"},
                                          {1150, 1530, "ワクチン"},
                                          {1530, 1740, "接種回数"},
                                          {1740, 1950, "接種時年齢"}}};
// The header band runs from y 340 to kTop, data rows are kRow high, and the last row on a page
// starts at kLastTop.
constexpr int kTop = 400, kRow = 60, kLastTop = 2800;
// (2800 - 400) / 60 + 1 = 41 rows a page.
constexpr int kRowsPerPage = (kLastTop - kTop) / kRow + 1; // rows start at 400, 460, … 2800

// Sets the title and orientation that appendPages passes to BeginDoc.
Document emptyDocument()
{
    Document doc;
    doc.title = "未接種一覧";
    doc.orientation = Orientation::Portrait;
    return doc;
}

std::string printTime(const DateTime& t)
{
    // The foot line of each page: the date with slashes, a space, then clockText's time.
    return t.date.slashed() + " " + clockText(t);
}

} // namespace

void OverduePrint::Proc_Init()
{
    // Code 0 means no filter: fetchMore adds the vaccine condition only when wcd is nonzero.
    vaccines = {{0, "全て"}};
    // Only vaccines with DSPFLG 0, in code order, follow the 全て entry.
    const auto rows = db_.exec("SELECT \"WCD\", \"WNAME\""
                               "  FROM \"RIMO\".\"M_VAKZIN\""
                               " WHERE \"DSPFLG\" = 0"
                               " ORDER BY \"WCD\"");
    for (const auto& r : rows) vaccines.push_back({db::intOf(db::col(r, "WCD")), db::textOf(db::col(r, "WNAME"))});
    // Yesterday by the server clock, not the local one.
    defaultDate = clock_.today().addDays(-1);
}

void OverduePrint::Proc_SetArray(Date date, int wcd)
{
    aryPrn.clear();
    // lastSDTE_ is cleared together with aryPrn, so the fetch starts from the first row.
    lastSDTE_.clear();
    // A limit of 0 reads every matching row in one query.
    fetchMore(date, wcd, 0);
}

// Appends the next rows to aryPrn and returns true when exactly limit rows came back, since more
// may be waiting; a last batch of exactly limit rows also returns true, and the call after it
// finds none. With limit 0 it reads to the end and returns false.
bool OverduePrint::fetchMore(Date date, int wcd, int limit)
{
    // Every day up to the date, as a range over the stored timestamps, and
    // after the last dose read: the partial index of the open doses holds
    // exactly this order, so a page costs its own rows only.
    std::string sql = "SELECT"
                      "  M.\"SDTE\""
                      ", M.\"KNO\""
                      ", M.\"WCD\""
                      ", M.\"RNO\""
                      ", H.\"ID\""
                      ", Z.\"NAME\""
                      ", Z.\"BIRTH\"::date"
                      ", Z.\"SEX\""
                      ", V.\"WNAME\""
                      "  FROM \"RIMO\".\"D_VAKZINMSC\" M"
                      " LEFT JOIN \"RIMO\".\"D_VAKZINHSC\" H ON M.\"KNO\" = H.\"KNO\""
                      " LEFT JOIN \"RIMO\".\"M_KANJA\" Z ON H.\"ID\" = Z.\"ID\""
                      " LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON M.\"WCD\" = V.\"WCD\""
                      " WHERE M.\"SDTE\" < TO_DATE(:DTE,'YYYY-MM-DD') + 1"
                      "   AND M.\"JFLG\" = 0";
    db::Params params;
    // Comparing with the day after the date keeps doses stored at any time on the given day.
    params.set("DTE", date.iso());
    // Continues after the last row held by comparing the four sort columns as one row, so rows
    // that share an SDTE are neither repeated nor skipped.
    if (!aryPrn.empty()) {
        const TrecPRN& last = aryPrn.back();
        sql += " AND (M.\"SDTE\", M.\"KNO\", M.\"WCD\", M.\"RNO\") > (:LSDTE, :LKNO, :LWCD, :LRNO)";
        // The last SDTE is passed as the text the server returned, so the comparison uses the
        // value as stored rather than the Date read from it.
        params.set("LSDTE", lastSDTE_).set("LKNO", last.KNO).set("LWCD", last.WCD).set("LRNO", last.RNO);
    }
    if (wcd != 0) {
        sql += " AND M.\"WCD\" = :WCD";
        params.set("WCD", wcd);
    }
    // This order must match the row comparison above for the batches to join up.
    sql += " ORDER BY M.\"SDTE\", M.\"KNO\", M.\"WCD\", M.\"RNO\"";
    if (limit > 0) {
        sql += " LIMIT :LIMIT";
        params.set("LIMIT", limit);
    }
    const auto result = db_.exec(sql, params);
    aryPrn.reserve(aryPrn.size() + result.size());
    for (const auto& r : result) {
        db::Fields f(r);
        TrecPRN rec;
        rec.SDTE = db::dateOf(f[0]);
        rec.KNO = db::intOf(f[1]);
        rec.WCD = db::intOf(f[2]);
        rec.RNO = db::intOf(f[3]);
        rec.ID = db::intOf(f[4]);
        rec.KNJNM = db::textOf(f[5]);
        rec.BIRTH = db::dateOf(f[6]);
        rec.SEX = db::intOf(f[7]);
        rec.WNAME = db::textOf(f[8]);
        aryPrn.push_back(std::move(rec));
    }
    // Updated only from a nonempty result, so an empty batch leaves the resume point as it was.
    if (!result.empty()) lastSDTE_ = result.back()[0].c_str();
    return limit > 0 && int(result.size()) == limit;
}

bool OverduePrint::reportedNothingOverdue()
{
    if (!aryPrn.empty()) return false;
    // The message is shown here, so callers only return nullopt.
    prompter_.message(MsgKind::Information, kApplicationTitle, "指定条件で未接種はありません。");
    return true;
}

std::optional<Document> OverduePrint::print(Date date, int wcd, const std::string& vaccineText)
{
    // Reads every row before laying out, unlike printInPages.
    Proc_SetArray(date, wcd);
    if (reportedNothingOverdue()) return std::nullopt;
    return Proc_Print(date, vaccineText);
}

std::optional<OverduePrint::PagedDocument> OverduePrint::printInPages(Date date, int wcd,
                                                                      const std::string& vaccineText, int pagesPerCall)
{
    // Starts afresh, dropping the rows of any earlier call.
    aryPrn.clear();
    lastSDTE_.clear();
    // The first document holds at most one page of rows.
    const bool more = fetchMore(date, wcd, kRowsPerPage);
    if (reportedNothingOverdue()) return std::nullopt;
    // The print time is taken once and captured, so every later page shows the same time.
    const std::string printedAt = printTime(clock_.now());
    PagedDocument out;
    out.first = emptyDocument();
    appendPages(out.first, 0, aryPrn.size(), date, vaccineText, printedAt);
    if (!more) return out;
    // Every call reads whole pages, so each page but the last is full.
    const int rows = kRowsPerPage * std::max(pagesPerCall, 1);
    // Reads the next batch into aryPrn and appends its pages to the caller's document, returning
    // whether more may follow. It captures this, so the OverduePrint must outlive it, and no other
    // fetch may run between calls.
    out.more = [this, date, wcd, vaccineText, printedAt, rows](Document& doc) {
        // Rows before from are already on earlier pages.
        const size_t from = aryPrn.size();
        const bool left = fetchMore(date, wcd, rows);
        appendPages(doc, from, aryPrn.size(), date, vaccineText, printedAt);
        return left;
    };
    return out;
}

Document OverduePrint::Proc_Print(Date date, const std::string& vaccineText) const
{
    Document doc = emptyDocument();
    // All rows go into one document, starting at page 1.
    appendPages(doc, 0, aryPrn.size(), date, vaccineText, printTime(clock_.now()));
    return doc;
}

void OverduePrint::appendPages(Document& doc, size_t from, size_t to, Date date, const std::string& vaccineText,
                               const std::string& printedAt) const
{
    // An empty range adds no page, not even a heading.
    if (from >= to) return;
    PrintKit kit;
    kit.BeginDoc(doc.orientation, doc.title);
    kit.FontName("ＭＳ 明朝");
    kit.LineWidth(1);
    // Page numbers continue from the pages already in doc; after one page, the next heading reads
    // 2 頁.
    int page = int(doc.pages.size());
    auto heading = [&] {
        ++page;
        kit.FontSize(14);
        kit.TextRectCT(0, 2100, 200, 300, "ワクチン未接種一覧");
        // A long vaccine name is made smaller rather than run into the title.
        const int titleLeft = (2100 - kit.TextWidth("ワクチン未接種一覧")) / 2;
        fitFontSize(kit, "ワクチン：" + vaccineText, titleLeft - 20 - 150, {12, 11, 10, 9, 8, 7, 6});
        kit.TextOutLT(150, 240, "ワクチン：" + vaccineText);
        kit.FontSize(12);
        kit.TextOutLT(150, 290, formatDate(date, "yyyy\"年\"m\"月\"d\"日以前未接種\""));
        kit.FontSize(9);
        kit.TextOutLT(150, 2860, printedAt);
        kit.TextOutRT(1950, 2860, std::to_string(page) + " 頁");
        kit.BrushColor(kSilver);
        // A grey header band, with a line at the left edge of each column after the first.
        kit.FillRect(150, 1950, 340, kTop);
        kit.RectLine(150, 1950, 340, kTop);
        kit.FontSize(10);
        for (size_t i = 0; i < kColumns.size(); ++i) {
            if (i > 0) kit.Line(kColumns[i].x1, kColumns[i].x1, 340, kTop);
            kit.TextRectCC(kColumns[i].x1, kColumns[i].x2, 340, kTop, kColumns[i].heading);
        }
    };

    int y = kTop;
    for (size_t i = from; i < to; ++i) {
        const TrecPRN& rec = aryPrn[i];
        // A heading every kRowsPerPage rows, counted from from, so each batch's pages begin on a
        // page boundary as long as earlier batches held whole pages.
        if ((i - from) % kRowsPerPage == 0) {
            // The first row of the call draws on the kit's first page; only later page breaks call
            // NewPage.
            if (i > from) kit.NewPage();
            heading();
            y = kTop;
        }
        const int y2 = y + kRow;
        // Each column's left line, then the right edge and the row's bottom line; the top line
        // comes from the header band or the row above.
        for (const Column& c : kColumns) kit.Line(c.x1, c.x1, y, y2);
        kit.Line(1950, 1950, y, y2);
        kit.Line(150, 1950, y2, y2);
        // A date such as 2026/12/10 is wider than its column at 10 pt.
        const std::string planned = formatDate(rec.SDTE, "yyyy/m/d");
        fitFontSize(kit, planned, 345 - 150, {10, 9, 8});
        kit.TextRectRC(150, 345, y, y2, planned);
        kit.FontSize(10);
        kit.TextRectRC(350, 520, y, y2, std::to_string(rec.ID));
        fitFontSize(kit, rec.KNJNM, 310, {10, 9, 8, 7, 6});
        kit.TextRectLC(540, 850, y, y2, rec.KNJNM);
        kit.FontSize(10);
        kit.TextRectRC(850, 1050, y, y2, formatDate(rec.BIRTH, "ge\".\"m\".\"d"));
        // A nonzero SEX prints 女 and zero prints 男.
        kit.TextRectCC(1060, 1150, y, y2, rec.SEX != 0 ? "女" : "男");
        fitFontSize(kit, rec.WNAME, 370, {10, 9, 8, 7, 6});
        kit.TextRectLC(1160, 1530, y, y2, rec.WNAME);
        kit.FontSize(10);
        kit.TextRectRC(1530, 1730, y, y2, std::to_string(rec.RNO));
        const std::string age = printAgeText(rec.BIRTH, rec.SDTE); // "11才10ヶ月" is wider than 10 pt allows
        fitFontSize(kit, age, 1940 - 1750, {10, 9, 8});
        kit.TextRectRC(1750, 1940, y, y2, age);
        y = y2;
    }
    // The kit's pages are moved onto the end of doc, whose title and orientation stay as they
    // were.
    for (Page& p : kit.EndDoc().pages) doc.pages.push_back(std::move(p));
}

} // namespace rimo::print
