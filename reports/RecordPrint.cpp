/*
 * Loads a patient with every dose given to them and the clinic settings, then draws the
 * vaccination record directly with PrintKit at fixed coordinates. loadRecord produces the
 * RecordContent that layoutRecord consumes. Each page repeats the title, the patient block, the
 * column heading band, up to 33 dose rows, the note and the foot with the clinic, the print date
 * and the page number.
 */
#include "reports/RecordPrint.h"

#include <algorithm>
#include <array>

#include "core/Era.h"
#include "db/Row.h"
#include "print/PrintTexts.h"

namespace rimo::reports {
namespace {

using print::PrintKit;

// x1 and x2 are the left and right edges of a column.
struct Column {
    int x1, x2;
    const char* heading;
};
// The columns are contiguous: each x2 is the next column's x1, from kLeft to kRight.
constexpr std::array<Column, 8> kColumns{{{150, 360, "接種日"},
                                          {360, 450, "区分"},
                                          {450, 850, "ワクチン"},
                                          {850, 910, "回"},
                                          {910, 1290, "製品名"},
                                          {1290, 1560, "ロット"},
                                          {1560, 1760, "部位"},
                                          {1760, 1950, "医師"}}};
constexpr int kLeft = 150, kRight = 1950;
constexpr int kBandTop = 580, kTop = 640, kRow = 60;
// 640 + 33 × 60 = 2620, which leaves room before the note at 2640.
constexpr int kRowsPerPage = 33; // the last row ends at 2620, above the note and the foot
constexpr int kNoteTop = 2640, kFootLine = 2700;
constexpr int kPad = 10; // room between a cell's frame and its text

constexpr const char* kNotRecorded = "記録なし";

// The patient block: label and value cells in three rows.
constexpr int kPatientTop = 340, kPatientRow = 60;
constexpr int kLabel1 = 150, kValue1 = 350, kLabel2 = 1150, kValue2 = 1350;

std::string sexText(int sex)
{
    // Any SEX other than 0 prints 女.
    return sex != 0 ? "女" : "男";
}

// A text in a cell, set smaller (down to 6 pt) when it is wider than the
// cell; a text too long even then takes two lines at 6.5 pt, and what does
// not fit in them is cut.
void cellText(PrintKit& kit, const Column& c, int y1, int y2, const std::string& text, bool right = false)
{
    // The text is laid out inside the frame with kPad on both sides.
    const int x1 = c.x1 + kPad, x2 = c.x2 - kPad;
    print::fitFontSize(kit, text, x2 - x1, {10, 9, 8, 7, 6});
    // fitFontSize may leave a size at which the text is still too wide, so the width is checked
    // again here.
    if (kit.TextWidth(text) > x2 - x1) {
        kit.FontSize(6.5);
        kit.StringListOut({text}, x1, x2, y1 + 3, y2, 28);
    } else if (right) {
        kit.TextRectRC(x1, x2, y1, y2, text);
    } else {
        kit.TextRectLC(x1, x2, y1, y2, text);
    }
    // Later drawing assumes 10 pt, so the size is put back.
    kit.FontSize(10);
}

void labelCell(PrintKit& kit, int x1, int x2, int y1, int y2, const std::string& text)
{
    kit.BrushColor(print::kSilver);
    // The fill is drawn before the frame, so the frame line stays on top.
    kit.FillRect(x1, x2, y1, y2);
    kit.RectLine(x1, x2, y1, y2);
    kit.FontSize(10);
    kit.TextRectCC(x1, x2, y1, y2, text);
}

void valueCell(PrintKit& kit, int x1, int x2, int y1, int y2, const std::string& text, double size = 10)
{
    kit.RectLine(x1, x2, y1, y2);
    std::initializer_list<double> sizes = {12, 11, 10, 9, 8, 7, 6};
    print::fitFontSize(kit, text, x2 - x1 - 2 * kPad, sizes);
    // The fitted size is capped at the size argument. The name row may use up to 12 pt, and every
    // other value at most 10 pt.
    if (kit.font().size > size) kit.FontSize(size);
    kit.TextRectLC(x1 + kPad, x2 - kPad, y1, y2, text);
    kit.FontSize(10);
}

void patientBlock(PrintKit& kit, const RecordPatient& p)
{
    // Three rows of 60 with edges at 340, 400, 460 and 520.
    const int r0 = kPatientTop, r1 = r0 + kPatientRow, r2 = r1 + kPatientRow, r3 = r2 + kPatientRow;
    labelCell(kit, kLabel1, kValue1, r0, r1, "患者番号");
    // Number and name values stop at the second label, while the kana value spans the full width.
    valueCell(kit, kValue1, kLabel2, r0, r1, std::to_string(p.ID));
    labelCell(kit, kLabel2, kValue2, r0, r1, "性別");
    valueCell(kit, kValue2, kRight, r0, r1, sexText(p.SEX));
    labelCell(kit, kLabel1, kValue1, r1, r2, "フリガナ");
    valueCell(kit, kValue1, kRight, r1, r2, p.KANA);
    labelCell(kit, kLabel1, kValue1, r2, r3, "氏名");
    valueCell(kit, kValue1, kLabel2, r2, r3, p.NAME, 12);
    labelCell(kit, kLabel2, kValue2, r2, r3, "生年月日");
    valueCell(kit, kValue2, kRight, r2, r3, print::printBirthText(p.BIRTH));
}

void headingBand(PrintKit& kit)
{
    kit.BrushColor(print::kSilver);
    kit.FillRect(kLeft, kRight, kBandTop, kTop);
    kit.RectLine(kLeft, kRight, kBandTop, kTop);
    kit.FontSize(10);
    for (size_t i = 0; i < kColumns.size(); ++i) {
        // The first column's left edge is already drawn by the band's frame.
        if (i > 0) kit.Line(kColumns[i].x1, kColumns[i].x1, kBandTop, kTop);
        kit.TextRectCC(kColumns[i].x1, kColumns[i].x2, kBandTop, kTop, kColumns[i].heading);
    }
}

// The foot of every page: the clinic at the left, the print date and the
// page number at the right.
void foot(PrintKit& kit, const RecordContent& content, int page, int pages)
{
    kit.Line(kLeft, kRight, kFootLine, kFootLine);
    // Clinic texts are fitted to the width left of 1420, and the print date and page number are
    // right-aligned after it.
    constexpr int textRight = 1420; // the print date takes the room after it
    const ClinicSettings& c = content.clinic;
    // Each clinic line is printed only when it is set, and an empty one leaves its slot blank.
    if (!c.name.empty()) {
        print::fitFontSize(kit, c.name, textRight - kLeft, {11, 10, 9, 8, 7, 6});
        kit.TextRectLC(kLeft, textRight, 2710, 2770, c.name);
    }
    if (!c.address.empty()) {
        print::fitFontSize(kit, c.address, textRight - kLeft, {9, 8, 7, 6});
        kit.TextRectLC(kLeft, textRight, 2775, 2825, c.address);
    }
    if (!c.tel.empty()) {
        const std::string tel = "TEL " + c.tel;
        print::fitFontSize(kit, tel, textRight - kLeft, {9, 8, 7, 6});
        kit.TextRectLC(kLeft, textRight, 2825, 2875, tel);
    }
    kit.FontSize(9);
    kit.TextRectRC(textRight, kRight, 2710, 2770, "印刷日 " + eraLongDate(content.printed));
    kit.TextRectRC(textRight, kRight, 2825, 2875, std::to_string(page) + " / " + std::to_string(pages) + " 頁");
    kit.FontSize(10);
}

void doseRow(PrintKit& kit, const GivenDose& g, int y)
{
    const int y2 = y + kRow;
    // Each row draws its left edges, the right edge and its bottom line. Its top edge is the
    // previous row's bottom or the heading band's frame.
    for (const Column& c : kColumns) kit.Line(c.x1, c.x1, y, y2);
    kit.Line(kRight, kRight, y, y2);
    kit.Line(kLeft, kRight, y2, y2);
    kit.FontSize(10);
    cellText(kit, kColumns[0], y, y2, formatDate(g.JDTE, "yyyy/mm/dd"), true);
    // NINI 0 is printed as routine, and any other value as voluntary.
    kit.TextRectCC(kColumns[1].x1, kColumns[1].x2, y, y2, g.NINI == 0 ? "定期" : "任意");
    // A vaccine without a name shows its code instead.
    cellText(kit, kColumns[2], y, y2, g.WNAME.empty() ? "ワクチン" + std::to_string(g.WCD) : g.WNAME);
    cellText(kit, kColumns[3], y, y2, std::to_string(g.RNO), true);
    // A dose without a record shows only the date, kind, vaccine and dose number, with 記録なし in the
    // lot column. The product, site and doctor stay blank.
    if (!g.recorded) {
        kit.TextRectCC(kColumns[5].x1, kColumns[5].x2, y, y2, kNotRecorded);
        return;
    }
    cellText(kit, kColumns[4], y, y2, g.PRDNM);
    cellText(kit, kColumns[5], y, y2, g.LOTNO);
    cellText(kit, kColumns[6], y, y2, g.SITE);
    // Falls back to DOCID when there is no doctor name.
    cellText(kit, kColumns[7], y, y2, g.DOCNM.empty() ? g.DOCID : g.DOCNM);
}

} // namespace

std::optional<RecordPatient> recordPatient(db::Database& db, int id)
{
    const auto rows = db.exec("SELECT \"ID\", \"NAME\", \"KANA\", \"SEX\", \"BIRTH\" FROM \"RIMO\".\"M_KANJA\""
                              " WHERE \"ID\" = :ID",
                              db::Params().set("ID", id));
    if (rows.empty()) return std::nullopt;
    // The fields are read by position, so they must follow the SELECT column order.
    db::Fields f(rows[0]);
    RecordPatient p;
    p.ID = db::intOf(f[0]);
    p.NAME = db::textOf(f[1]);
    p.KANA = db::textOf(f[2]);
    p.SEX = db::intOf(f[3]);
    p.BIRTH = db::dateOf(f[4]);
    return p;
}

std::optional<RecordContent> loadRecord(db::Database& db, Prompter& prompter, int id, Date printed)
{
    auto patient = recordPatient(db, id);
    if (!patient) {
        prompter.message(MsgKind::Warning, kRecordTitle, "存在しない患者番号です。");
        return std::nullopt;
    }
    RecordContent content;
    content.patient = std::move(*patient);
    GivenDoseFilter filter;
    filter.ID = id;
    // The doses keep the order givenDoses returns.
    content.doses = givenDoses(db, filter);
    content.clinic = loadClinicSettings(db);
    content.printed = printed;
    return content;
}

print::Document layoutRecord(const RecordContent& content)
{
    PrintKit kit;
    kit.BeginDoc(print::Orientation::Portrait, kRecordTitle);
    kit.FontName("ＭＳ 明朝");
    kit.LineWidth(1);
    const auto& doses = content.doses;
    // The page count rounds up and is at least 1: 34 doses give (34 + 32) / 33 = 2 pages, and none
    // gives 1.
    const int pages = std::max(1, int((doses.size() + kRowsPerPage - 1) / kRowsPerPage));
    // Checked over all doses, so the note appears on every page once any dose lacks a record.
    const bool anyNotRecorded = std::any_of(doses.begin(), doses.end(), [](const GivenDose& g) { return !g.recorded; });

    for (int page = 0; page < pages; ++page) {
        if (page > 0) kit.NewPage();
        kit.FontSize(14);
        kit.TextRectCT(0, kit.pageWidth(), 200, 300, kRecordTitle);
        patientBlock(kit, content.patient);
        headingBand(kit);
        // With no doses, a box two rows high holds the message in place of rows.
        if (doses.empty()) {
            kit.RectLine(kLeft, kRight, kTop, kTop + 2 * kRow);
            kit.FontSize(12);
            kit.TextRectCC(kLeft, kRight, kTop, kTop + 2 * kRow, "接種記録はありません。");
            kit.FontSize(10);
        }
        // Page n shows doses n·33 up to the end or 33 more.
        const size_t from = size_t(page) * kRowsPerPage;
        const size_t to = std::min(doses.size(), from + kRowsPerPage);
        for (size_t i = from; i < to; ++i) doseRow(kit, doses[i], kTop + int(i - from) * kRow);
        // Whoever reads "記録なし" learns why the lot is missing and whose
        // date stands there.
        if (anyNotRecorded) {
            kit.FontSize(8);
            kit.TextRectLC(kLeft, kRight, kNoteTop, kNoteTop + 45,
                           "記録なし：接種記録の導入前に接種済みとした接種です（接種日は予定日）。");
        }
        // Pages are numbered from 1.
        foot(kit, content, page + 1, pages);
    }
    return kit.EndDoc();
}

} // namespace rimo::reports
