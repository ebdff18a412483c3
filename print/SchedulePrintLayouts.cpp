/*
 * Lays out the schedule print's three forms from the doses Proc_SetArray loads. print reloads the
 * period, reports an empty one, and dispatches on the layout. The dated list and the strip
 * calendar are drawn here with a PrintKit; both share the patient heading and the silver column
 * band. The month grids go to printMonthGrids with the patient's name, birth text, doses and
 * legend. All coordinates are 0.1 mm on portrait A4.
 */
#include <array>
#include <map>

#include "core/Text.h"
#include "core/Era.h"
#include "print/MonthGrid.h"
#include "print/PrintTexts.h"
#include "print/SchedulePrint.h"

namespace rimo::print {
namespace {

// Columns of the dated list (x ranges) and their headings.
struct Column {
    int x1, x2;
    const char* heading;
};
// Neighbouring columns share an edge. Each column's x1 is the separator drawn in every row, and
// the right border at 1950 is drawn separately.
constexpr std::array<Column, 6> kListColumns{{{150, 520, "接種日付"},
                                              {520, 980, "ワクチン"},
                                              {980, 1240, "種類"},
                                              {1240, 1360, "回数"},
                                              {1360, 1600, "接種時年齢"},
                                              {1600, 1950, "メモ"}}};
// Rows are 60 units tall, starting under the band at 460. A page takes a new row only while its
// top is at most 2800, so a page holds 40 rows, the last ending at 2860.
constexpr int kListTop = 460, kListRow = 60, kListLastTop = 2800;
// Room kept between a patient's name and the birth date on its right.
constexpr int kGapBeforeBirth = 20;

constexpr std::array<const char*, 7> kWeekdays{"日", "月", "火", "水", "木", "金", "土"};

// The silver heading band with its column titles and separators, at 10 pt;
// a title wider than its narrow column is set smaller instead of being cut.
// Leaves the font at 10 pt for the rows.
template <size_t N>
void headingBand(PrintKit& kit, const std::array<Column, N>& columns, int y1, int y2)
{
    kit.BrushColor(kSilver);
    kit.FillRect(columns.front().x1, columns.back().x2, y1, y2);
    kit.RectLine(columns.front().x1, columns.back().x2, y1, y2);
    for (size_t i = 0; i < N; ++i) {
        if (i > 0) kit.Line(columns[i].x1, columns[i].x1, y1, y2);
        // Each title is sized on its own, so one narrow column can get a smaller title than the
        // others.
        fitFontSize(kit, columns[i].heading, columns[i].x2 - columns[i].x1, {10, 9, 8, 7, 6});
        kit.TextRectCC(columns[i].x1, columns[i].x2, y1, y2, columns[i].heading);
    }
    kit.FontSize(10);
}

} // namespace

void printPatientHeading(PrintKit& kit, const std::string& name, const std::string& birthText, int xLeft, int xRight,
                         int y)
{
    const std::string birth = "(" + birthText + "生)";
    kit.FontSize(12);
    // Room left for the name: with xLeft 150, xRight 1950 and a birth text 600 wide at 12 pt, the
    // name gets 1950 − 600 − 20 − 150 = 1180 units.
    const int room = xRight - kit.TextWidth(birth) - kGapBeforeBirth - xLeft;
    fitFontSize(kit, name, room, {12, 11, 10, 9, 8, 7, 6});
    kit.TextOutLB(xLeft, y, name);
    // Back to 12 pt, since fitFontSize may have left the name's smaller size.
    kit.FontSize(12);
    kit.TextOutRB(xRight, y, birth);
}

void SchedulePrint::patientHeading(PrintKit& kit) const
{
    printPatientHeading(kit, patient.NAME, printBirthText(FBirth), 150, 1950, 390);
}

std::optional<Document> SchedulePrint::print(ScheduleLayout layout, int monthsPerPage, Date fromMonth, Date toMonth)
{
    // Reloads on every print, so aryWSC and FSetumei always match the period passed in.
    Proc_SetArray(fromMonth, toMonth);
    if (aryWSC.empty()) {
        prompter_.message(MsgKind::Information, kScheduleMsgTitle, "接種予定がありません。");
        return std::nullopt;
    }
    switch (layout) {
    case ScheduleLayout::List: return Proc_PrintPtn1();
    case ScheduleLayout::Strip: return Proc_PrintPtn2(fromMonth, toMonth);
    case ScheduleLayout::Calendar: return Proc_PrintPtn3(monthsPerPage, fromMonth, toMonth);
    }
    // Reached only for a layout value other than the three named ones.
    return std::nullopt;
}

// The dated list: one row per dose, a new page with the same headings once a
// row would start below y 2800.
Document SchedulePrint::Proc_PrintPtn1() const
{
    PrintKit kit;
    kit.BeginDoc(Orientation::Portrait, "接種予定一覧");
    kit.FontName("ＭＳ 明朝");
    kit.LineWidth(1);
    auto heading = [&] {
        kit.FontSize(14);
        kit.TextRectCT(0, 2100, 200, 300, "接種予定一覧");
        patientHeading(kit);
        headingBand(kit, kListColumns, 400, kListTop);
    };

    int y = kListTop;
    for (size_t i = 0; i < aryWSC.size(); ++i) {
        const TrecWSC& rec = aryWSC[i];
        // firstOnPage makes the date show at the top of each page, even when the row continues the
        // previous page's date.
        bool firstOnPage = i == 0;
        if (i == 0) {
            heading();
        } else if (y > kListLastTop) {
            // Closes the last row of the full page before the next one starts.
            kit.Line(150, 1950, y, y);
            kit.NewPage();
            heading();
            y = kListTop;
            firstOnPage = true;
        }
        const int y2 = y + kListRow;
        // The vertical separators: the left edge of every column, plus the right border below.
        for (const Column& c : kListColumns) kit.Line(c.x1, c.x1, y, y2);
        kit.Line(1950, 1950, y, y2);
        // The date cell spans the rows of one date: its text stands in the
        // first row of the date (and again at the top of a new page).
        if (firstOnPage) {
            kit.TextRectCC(150, 520, y, y2, Func_FormatDay(rec.SDTE));
        } else if (rec.SDTE != aryWSC[i - 1].SDTE) {
            kit.Line(150, 1950, y, y);
            kit.TextRectCC(150, 520, y, y2, Func_FormatDay(rec.SDTE));
        } else {
            kit.Line(520, 1950, y, y);
        }
        kit.TextRectLC(530, 980, y, y2, rec.WNAME);
        kit.TextRectLC(990, 1240, y, y2, rec.WSYUNM);
        // The dose number ends 20 units before the column's edge at 1360; the age likewise ends at
        // 1580.
        kit.TextRectRC(1240, 1340, y, y2, std::to_string(rec.RNO));
        kit.TextRectRC(1360, 1580, y, y2, printAgeText(FBirth, rec.SDTE));
        y = y2;
    }
    // Closes the bottom of the last row.
    kit.Line(150, 1950, y, y);
    return kit.EndDoc();
}

// The strip calendar: a page per month with a row for every day.
Document SchedulePrint::Proc_PrintPtn2(Date fromMonth, Date toMonth) const
{
    static constexpr std::array<Column, 3> columns{{{150, 250, "日"}, {250, 320, "曜日"}, {320, 1950, "接種ワクチン"}}};
    // Joins a day's doses in load order: two doses on one day give WNAME[1回目],WNAME[2回目].
    std::map<Date, std::string> dosesOfDay;
    for (const TrecWSC& rec : aryWSC) {
        std::string& text = dosesOfDay[rec.SDTE];
        if (!text.empty()) text += ",";
        text += rec.WNAME + "[" + std::to_string(rec.RNO) + "回目]";
    }

    PrintKit kit;
    kit.BeginDoc(Orientation::Portrait, "接種予定カレンダー");
    kit.FontName("ＭＳ 明朝");
    kit.LineWidth(1);
    bool firstPage = true;
    // One page per month, from fromMonth's month through toMonth's month inclusive. A start after
    // the end draws no month and leaves only the empty page BeginDoc made.
    for (Date month = monthStart(fromMonth); month <= monthStart(toMonth); month = month.addMonths(1)) {
        if (!firstPage) kit.NewPage();
        firstPage = false;
        kit.FontSize(10);
        kit.TextRectCC(0, 2100, 150, 200, formatDate(month, "gge\"(\"yyyy\")年\""));
        kit.FontSize(18);
        kit.TextRectCC(0, 2100, 200, 300, HanToZen(std::to_string(month.month())) + "月");
        patientHeading(kit);
        headingBand(kit, columns, 400, 474);

        int y = 474;
        const int days = Date::daysInMonth(month.year(), month.month());
        // Rows are 74 units tall from 474, so 31 days end at 474 + 31 × 74 = 2768, inside the 2970
        // page.
        for (int d = 1; d <= days; ++d, y += 74) {
            const Date date = Date::fromYmd(month.year(), month.month(), d);
            const int y2 = y + 74;
            for (const Column& c : columns) kit.Line(c.x1, c.x1, y, y2);
            kit.Line(1950, 1950, y, y2);
            kit.Line(150, 1950, y2, y2);
            kit.FontSize(14);
            kit.TextRectCC(150, 250, y, y2, std::to_string(d));
            kit.FontSize(11);
            kit.TextRectCC(250, 320, y, y2, kWeekdays[size_t(date.sundayFirstWeekday())]);
            const auto found = dosesOfDay.find(date);
            // A day without doses keeps an empty vaccine cell.
            if (found == dosesOfDay.end()) continue;
            // 1620 is the room from the text's start at 330 to the border at 1950.
            fitFontSize(kit, found->second, 1620, {11, 10, 9, 8, 7, 6});
            kit.TextRectLC(330, 1950, y, y2, found->second);
        }
    }
    return kit.EndDoc();
}

Document SchedulePrint::Proc_PrintPtn3(int monthsPerPage, Date fromMonth, Date toMonth) const
{
    MonthGridInput in;
    in.monthsPerPage = monthsPerPage;
    in.fromMonth = fromMonth;
    in.toMonth = toMonth;
    in.name = patient.NAME;
    in.birthText = printBirthText(FBirth);
    // The input points at this object's aryWSC, so the list must stay unchanged until
    // printMonthGrids returns.
    in.doses = &aryWSC;
    in.legend = FSetumei;
    return printMonthGrids(in);
}

} // namespace rimo::print
