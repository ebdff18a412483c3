#include "print/OverduePrint.h"

#include <array>
#include <cstdio>

#include "app/Startup.h"
#include "core/Era.h"
#include "db/Row.h"
#include "print/PrintTexts.h"

namespace rimo::print {
namespace {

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
constexpr int kTop = 400, kRow = 60, kLastTop = 2800;

std::string printTime(const DateTime& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", t.secondsOfDay / 3600, t.secondsOfDay / 60 % 60,
                  t.secondsOfDay % 60);
    return t.date.slashed() + buf;
}

} // namespace

void OverduePrint::Proc_Init()
{
    vaccines = {{0, "全て"}};
    const auto rows = db_.exec("SELECT \"WCD\", \"WNAME\""
                               "  FROM \"RIMO\".\"M_VAKZIN\""
                               " WHERE \"DSPFLG\" = 0"
                               " ORDER BY \"WCD\"");
    for (const auto& r : rows) vaccines.push_back({db::intOf(db::col(r, "WCD")), db::textOf(db::col(r, "WNAME"))});
    defaultDate = clock_.today().addDays(-1);
}

void OverduePrint::Proc_SetArray(Date date, int wcd)
{
    aryPrn.clear();
    // Dates travel as dates: tens of thousands of timestamps turned into
    // text would be most of the statement's work.
    std::string sql = "SELECT"
                      "  M.\"SDTE\"::date"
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
                      // Every day up to the date: a range over the stored timestamps,
                      // which the index of the open doses' dates serves.
                      " WHERE M.\"SDTE\" < TO_DATE(:DTE,'YYYY-MM-DD') + 1"
                      "   AND M.\"JFLG\" = 0";
    db::Params params;
    params.set("DTE", date.iso());
    if (wcd != 0) {
        sql += " AND M.\"WCD\" = :WCD";
        params.set("WCD", wcd);
    }
    sql += " ORDER BY M.\"SDTE\"";
    for (const auto& r : db_.exec(sql, params)) {
        TrecPRN rec;
        rec.SDTE = db::dateOf(r[0]);
        rec.RNO = db::intOf(r[1]);
        rec.ID = db::intOf(r[2]);
        rec.KNJNM = db::textOf(r[3]);
        rec.BIRTH = db::dateOf(r[4]);
        rec.SEX = db::intOf(r[5]);
        rec.WNAME = db::textOf(r[6]);
        aryPrn.push_back(std::move(rec));
    }
}

std::optional<Document> OverduePrint::print(Date date, int wcd, const std::string& vaccineText)
{
    Proc_SetArray(date, wcd);
    if (aryPrn.empty()) {
        prompter_.message(MsgKind::Information, kApplicationTitle, "指定条件で未接種はありません。");
        return std::nullopt;
    }
    return Proc_Print(date, vaccineText);
}

Document OverduePrint::Proc_Print(Date date, const std::string& vaccineText) const
{
    const std::string printedAt = printTime(clock_.now());
    PrintKit kit;
    kit.BeginDoc(Orientation::Portrait, "未接種一覧");
    kit.FontName("ＭＳ 明朝");
    kit.LineWidth(1);
    int page = 0;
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
        kit.FillRect(150, 1950, 340, kTop);
        kit.RectLine(150, 1950, 340, kTop);
        kit.FontSize(10);
        for (size_t i = 0; i < kColumns.size(); ++i) {
            if (i > 0) kit.Line(kColumns[i].x1, kColumns[i].x1, 340, kTop);
            kit.TextRectCC(kColumns[i].x1, kColumns[i].x2, 340, kTop, kColumns[i].heading);
        }
    };

    int y = kTop;
    for (size_t i = 0; i < aryPrn.size(); ++i) {
        const TrecPRN& rec = aryPrn[i];
        if (i == 0) {
            heading();
        } else if (y > kLastTop) {
            kit.NewPage();
            heading();
            y = kTop;
        }
        const int y2 = y + kRow;
        for (const Column& c : kColumns) kit.Line(c.x1, c.x1, y, y2);
        kit.Line(1950, 1950, y, y2);
        kit.Line(150, 1950, y2, y2);
        kit.FontSize(10);
        kit.TextRectRC(150, 345, y, y2, formatDate(rec.SDTE, "yyyy/m/d"));
        kit.TextRectRC(350, 520, y, y2, std::to_string(rec.ID));
        fitFontSize(kit, rec.KNJNM, 310, {10, 9, 8, 7, 6});
        kit.TextRectLC(540, 850, y, y2, rec.KNJNM);
        kit.FontSize(10);
        kit.TextRectRC(850, 1050, y, y2, formatDate(rec.BIRTH, "ge\".\"m\".\"d"));
        kit.TextRectCC(1060, 1150, y, y2, rec.SEX != 0 ? "女" : "男");
        fitFontSize(kit, rec.WNAME, 370, {10, 9, 8, 7, 6});
        kit.TextRectLC(1160, 1530, y, y2, rec.WNAME);
        kit.FontSize(10);
        kit.TextRectRC(1530, 1730, y, y2, std::to_string(rec.RNO));
        kit.TextRectRC(1750, 1940, y, y2, printAgeText(rec.BIRTH, rec.SDTE));
        y = y2;
    }
    return kit.EndDoc();
}

} // namespace rimo::print
