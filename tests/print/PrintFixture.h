#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

#include "core/Prompter.h"
#include "db/Database.h"
#include "print/PrintApplication.h"
#include "print/PrintFonts.h"
#include "print/PrintKit.h"
#include "tests/support/DbTest.h"

namespace rimo::test {

// Fonts for measuring: one offscreen application for the whole executable.
inline void ensureFonts()
{
    static std::unique_ptr<QGuiApplication> app = print::ensureGuiApplication();
}

// The print tests' rows: a patient read as ヨミ, a header without the day
// it was made or its first date, several doses a day.
inline void addPrintPatient(db::Database& db, int id, const std::string& name, Date birth, int sex)
{
    addPatient(db, {.id = id, .birth = birth, .name = name, .kana = "ヨミ", .sex = sex});
}
inline void addPrintHeader(db::Database& db, int kno, int id, const std::string& note)
{
    addHeader(db, {.kno = kno, .id = id, .biko = note, .douji = 1});
}

// A database with the initial masters for each suite, emptied of patients,
// schedules and closed days before every test.
class PrintDbTest : public DbTest {
protected:
    PrintDbTest() : DbTest(DatabasePer::Suite, "print") {}
    static void SetUpTestSuite()
    {
        ensureFonts();
        DbTest::SetUpTestSuite();
    }

    void addPatient(int id, const std::string& name, Date birth, int sex = 0)
    {
        addPrintPatient(db(), id, name, birth, sex);
    }
    void addHeader(int kno, int id, const std::string& note = "") { addPrintHeader(db(), kno, id, note); }
    void addDose(int kno, int wcd, int rno, Date sdte, int jflg = 0)
    {
        test::addDose(db(), {.kno = kno, .wcd = wcd, .rno = rno, .sdte = sdte, .jflg = jflg});
    }
};

// Reading recorded pages.
inline std::vector<const print::Op*> textOps(const print::Page& page)
{
    std::vector<const print::Op*> out;
    for (const auto& op : page.ops)
        if (op.kind == print::OpKind::TextOut || op.kind == print::OpKind::TextRect) out.push_back(&op);
    return out;
}

inline std::vector<std::string> texts(const print::Page& page)
{
    std::vector<std::string> out;
    for (const auto* op : textOps(page)) out.push_back(op->text);
    return out;
}

// The first text op with exactly this text; null when there is none.
inline const print::Op* findText(const print::Page& page, const std::string& text)
{
    for (const auto* op : textOps(page))
        if (op->text == text) return op;
    return nullptr;
}

inline int countText(const print::Page& page, const std::string& text)
{
    int n = 0;
    for (const auto* op : textOps(page)) n += op->text == text;
    return n;
}

inline bool hasLine(const print::Page& page, int x1, int x2, int y1, int y2)
{
    for (const auto& op : page.ops)
        if (op.kind == print::OpKind::Line && op.x1 == x1 && op.x2 == x2 && op.y1 == y1 && op.y2 == y2) return true;
    return false;
}

// Where a text lands on the page, in 0.1 mm, measured with the print font.
// Across: its advance width, placed by alignment or anchor. Down: a boxed
// text takes the font's full line height, centred or at the top as the
// renderer draws it; a text at a point takes the ink of its glyphs below
// the anchor's edge (the kit puts the bottom edge one line height below the
// top), so that marks stacked one em apart count as apart.
struct TextPlace {
    int left = 0, right = 0, top = 0, bottom = 0;
};

inline TextPlace placeOf(const print::Op& op)
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(print::kPrintDpi / 0.0254 + 0.5);
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        return img;
    }();
    const double unit = 254.0 / device.logicalDpiY();
    const QFontMetricsF metrics(print::qtFont(op.font), &device);
    const int width = int(std::ceil(print::textWidthUnits(op.font, op.text) - 1e-9));
    const double height = metrics.height() * unit;
    TextPlace at;
    if (op.kind == print::OpKind::TextRect) {
        const bool left = op.align == print::Align::LC, right = op.align == print::Align::RC;
        at.left = left ? op.x1 : right ? op.x2 - width : (op.x1 + op.x2 - width) / 2;
        const double top = op.align == print::Align::CT ? op.y1 : (op.y1 + op.y2 - height) / 2;
        // The renderer aligns the line and clips at the box: what must fit
        // is the ink, which a face with tall line spacing keeps well inside.
        const double baseline = top + metrics.ascent() * unit;
        const QRectF ink = metrics.tightBoundingRect(QString::fromStdString(op.text));
        at.top = int(std::floor(baseline + ink.top() * unit));
        at.bottom = int(std::ceil(baseline + ink.bottom() * unit));
    } else {
        const bool fromLeft = op.anchor == print::Anchor::LB || op.anchor == print::Anchor::LT;
        const bool fromTop = op.anchor == print::Anchor::LT || op.anchor == print::Anchor::RT;
        at.left = fromLeft ? op.x1 : op.x1 - width;
        const double baseline = (fromTop ? op.y1 : op.y1 - height) + metrics.ascent() * unit;
        const QRectF ink = metrics.tightBoundingRect(QString::fromStdString(op.text));
        at.top = int(std::floor(baseline + ink.top() * unit));
        at.bottom = int(std::ceil(baseline + ink.bottom() * unit));
    }
    at.right = at.left + width;
    return at;
}

// The texts of a document that would be cut off or run into something: a
// boxed text wider or higher than its box (the renderer clips it there); a
// text at a point that leaves the page, is crossed by a line or an outline,
// or overlaps another text at a point. One description per fault (empty
// when everything fits).
inline std::vector<std::string> misplacedTexts(const print::Document& doc)
{
    std::vector<std::string> faults;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        const print::Page& page = doc.pages[p];
        auto fault = [&](const print::Op& op, const std::string& why) {
            faults.push_back("page " + std::to_string(p + 1) + " \"" + op.text + "\" at " + std::to_string(op.x1) + ","
                             + std::to_string(op.y1) + " " + std::to_string(op.font.size) + " pt: " + why);
        };
        std::vector<std::pair<const print::Op*, TextPlace>> points;
        for (const print::Op* op : textOps(page)) {
            if (op->text.empty()) continue;
            const TextPlace at = placeOf(*op);
            if (op->kind == print::OpKind::TextRect) {
                if (at.right - at.left > op->x2 - op->x1) fault(*op, "wider than its box");
                if (at.top < op->y1 || at.bottom > op->y2) fault(*op, "higher than its box");
                continue;
            }
            if (at.left < 0 || at.top < 0 || at.right > doc.pageWidth() || at.bottom > doc.pageHeight())
                fault(*op, "off the page");
            for (const auto& [other, there] : points)
                if (at.left < there.right && there.left < at.right && at.top < there.bottom && there.top < at.bottom)
                    fault(*op, "overlaps \"" + other->text + "\"");
            points.emplace_back(op, at);
        }
        // Lines and the edges of outlined rectangles.
        std::vector<std::array<int, 4>> lines;
        for (const print::Op& op : page.ops) {
            if (op.kind == print::OpKind::Line) lines.push_back({op.x1, op.x2, op.y1, op.y2});
            if (op.kind != print::OpKind::RectLine) continue;
            lines.push_back({op.x1, op.x2, op.y1, op.y1});
            lines.push_back({op.x1, op.x2, op.y2, op.y2});
            lines.push_back({op.x1, op.x1, op.y1, op.y2});
            lines.push_back({op.x2, op.x2, op.y1, op.y2});
        }
        for (const auto& [op, at] : points)
            for (const auto& [x1, x2, y1, y2] : lines) {
                const bool crossesX = std::min(x1, x2) < at.right && at.left < std::max(x1, x2);
                const bool crossesY = std::min(y1, y2) < at.bottom && at.top < std::max(y1, y2);
                if (crossesX && crossesY) {
                    fault(*op,
                          "crossed by the line " + std::to_string(x1) + "-" + std::to_string(x2) + " x "
                              + std::to_string(y1) + "-" + std::to_string(y2));
                    break;
                }
            }
    }
    return faults;
}

} // namespace rimo::test
