/*
 * Checks that PrintKit records each drawing call on its current page with the font in effect at
 * that moment, measures text in 0.1 mm units with the IPAex Mincho face, takes a Noto Serif CJK
 * face when bold is asked for, and wraps a string list to the width and height of its box.
 */
#include <gtest/gtest.h>

#include <QFontInfo>

#include "print/PrintFonts.h"
#include "print/PrintKit.h"
#include "tests/print/PrintFixture.h"

using namespace rimo;
using namespace rimo::print;

TEST(PrintKit, RecordsOperationsWithTheFontInEffect)
{
    test::ensureFonts();
    PrintKit kit;
    // Landscape gives the A4 page in 0.1 mm units, 2970 by 2100, as checked below.
    kit.BeginDoc(Orientation::Landscape, "接種予定カレンダー");
    kit.FontSize(12);
    kit.TextOutLB(150, 200, "山田 花子");
    kit.FontSize(9);
    // The second text must carry both the 9 pt size and the bold style, each set by its own call.
    kit.FontStyle(true);
    kit.TextRectCC(0, 100, 10, 20, "日");
    // The line drawn after this goes to pages[1], not pages[0].
    kit.NewPage();
    // Arguments run x1, x2, y1, y2, as the checks below read them back.
    kit.Line(1, 2, 3, 4);
    const Document doc = kit.EndDoc();

    EXPECT_EQ(doc.pageWidth(), 2970);
    EXPECT_EQ(doc.pageHeight(), 2100);
    ASSERT_EQ(doc.pages.size(), 2u);
    ASSERT_EQ(doc.pages[0].ops.size(), 2u);
    const Op& name = doc.pages[0].ops[0];
    EXPECT_EQ(name.anchor, Anchor::LB);
    EXPECT_EQ(name.font, (Font{"ＭＳ 明朝", 12, false}));
    EXPECT_EQ(doc.pages[0].ops[1].font, (Font{"ＭＳ 明朝", 9, true}));
    EXPECT_EQ(doc.pages[0].ops[1].align, Align::CC);
    const Op& line = doc.pages[1].ops[0];
    EXPECT_EQ(line.x1, 1);
    EXPECT_EQ(line.x2, 2);
    EXPECT_EQ(line.y1, 3);
    EXPECT_EQ(line.y2, 4);
}

TEST(PrintKit, MeasuresWithTheMinchoFace)
{
    test::ensureFonts();
    EXPECT_EQ(QFontInfo(qtFont(Font{})).family(), "IPAexMincho");

    PrintKit kit;
    kit.BeginDoc(Orientation::Portrait, "");
    // A full-width character is one em: 10 pt = 35.28 units of 0.1 mm.
    kit.FontSize(10);
    // Five kana at one em each: 5 × 35.28 = 176.4, within 2 units.
    EXPECT_NEAR(kit.TextWidth("あいうえお"), 5 * 35.28, 2);
    kit.FontSize(20);
    EXPECT_NEAR(kit.TextWidth("あいうえお"), 10 * 35.28, 2);
    // Proportional Latin digits are narrower than the kana.
    EXPECT_LT(kit.TextWidth("1111"), kit.TextWidth("ああああ"));
    EXPECT_EQ(kit.TextWidth(""), 0);
}

TEST(PrintKit, BoldTextTakesAMinchoFaceWithARealBold)
{
    test::ensureFonts();
    // IPAex Mincho has no bold: a bold drawn from it would print regular.
    Font bold;
    bold.bold = true;
    const QFontInfo info(qtFont(bold));
    EXPECT_EQ(info.family(), "Noto Serif CJK JP");
    EXPECT_TRUE(info.styleName().contains(QStringLiteral("Bold"))) << info.styleName().toStdString();
    EXPECT_EQ(QFontInfo(qtFont(Font{})).family(), "IPAexMincho");
}

TEST(PrintKit, WrapsLineBlocksInsideTheirBox)
{
    test::ensureFonts();
    PrintKit kit;
    kit.BeginDoc(Orientation::Portrait, "");
    kit.FontSize(10); // 35.28 units a character: 5 fit in 180
    kit.StringListOut({"あいうえおかきくけこさ", "短い"}, 0, 180, 100, 220, 40);
    const Document doc = kit.EndDoc();
    const Op& block = doc.pages[0].ops[0];
    EXPECT_EQ(block.kind, OpKind::StringList);
    // Three lines fit in 120 units at 40 apart; the fourth is dropped.
    EXPECT_EQ(block.lines, (std::vector<std::string>{"あいうえお", "かきくけこ", "さ"}));
}
