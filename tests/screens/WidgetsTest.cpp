/*
 * Checks the small input widgets and style helpers on their own: colour constants stored in
 * blue-green-red order, the number field's limits while typing and on leaving, the date parser for
 * Western and Japanese era forms, and the date field that shows, keeps and falls back to dates.
 * Leaving a field is done by moving the focus to a second line edit in the same window.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "tests/support/ScreenTestSupport.h"
#include "ui/DateEdit.h"
#include "ui/DateEntry.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"
#include "ui/Style.h"

using namespace rimo;
using namespace rimo::ui;

TEST(Colours, StoredBlueGreenRedValuesBecomeRgb)
{
    EXPECT_EQ(bgr(kInputLabelBgr), qRgb(0x00, 0x00, 0xD5)); // dark blue, not dark red
    EXPECT_EQ(bgr(kShownLabelBgr), qRgb(0x35, 0x35, 0x35));
    EXPECT_EQ(bgr(kFocusBgr), qRgb(0xB3, 0xFB, 0xFD)); // light cyan
    EXPECT_EQ(bgr(kButtonBandBgr), qRgb(0xEE, 0xED, 0xF8)); // lavender
    EXPECT_EQ(bgr(kSetupBandBgr), qRgb(0xDD, 0xFF, 0xDD));

    // The filled labels really paint those colours.
    for (const auto& [kind, expected] :
         {std::pair{TFieldLabel::Kind::Input, kInputLabelBgr}, std::pair{TFieldLabel::Kind::Shown, kShownLabelBgr}}) {
        // Pixel (2,2) is sampled to compare the painted fill with the converted constant.
        TFieldLabel label(QStringLiteral("氏名"), kind);
        label.resize(80, 20);
        EXPECT_EQ(label.grab().toImage().pixel(2, 2), bgr(expected));
    }
}

TEST(NumberEdit, RefusesWhatDoesNotFitAndShowsZeroEmpty)
{
    struct Case {
        long long min, max;
        int digits;
        const char* typed;
        const char* shown;
    };
    // A key that would break a limit is dropped: with 3 digits and a maximum of 99, typing 100
    // keeps 10 because 100 > 99; with a minimum of -10, typing -11 keeps -1 because -11 < -10.
    const Case cases[] = {
        {0, 9999999999LL, 10, "123456789012", "1234567890"}, // digit limit
        {0, 99, 3, "100", "10"}, // maximum
        {0, 99, 3, "a1b2", "12"}, // letters
        {0, 99, 3, "-5", "5"}, // no sign below a minimum of 0
        {-10, 10, 2, "-5", "-5"},
        {-10, 10, 2, "-11", "-1"},
    };
    for (const Case& c : cases) {
        TNumberEdit edit;
        edit.setLimits(c.min, c.max, c.digits);
        test::showActive(&edit);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.typed;
    }

    TNumberEdit edit;
    edit.setLimits(0, 99, 2);
    // Zero shows as empty text but still reads back as 0, and setValue clamps, so 500 becomes the
    // maximum 99.
    edit.setValue(0);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(edit.value(), 0);
    edit.setValue(500);
    EXPECT_EQ(edit.text(), QStringLiteral("99"));
    edit.setValue(7);
    EXPECT_EQ(edit.value(), 7);
}

TEST(NumberEdit, LeavingRaisesAnEntryBelowTheMinimumAndEmptiesZero)
{
    QWidget window;
    auto* months = new TNumberEdit(&window);
    auto* other = new QLineEdit(&window);
    // Months from 3 to 12: on leaving, 1 is raised to the minimum 3, 0 empties the field, and 11
    // stays.
    months->setLimits(3, 12, 2);
    test::showActive(&window);
    for (const auto& [typed, shown] : {std::pair{"1", "3"}, std::pair{"0", ""}, std::pair{"11", "11"}}) {
        // Cleared and focused before typing so that each entry starts empty and the later focus
        // change counts as leaving.
        months->clear();
        months->setFocus();
        QTest::keyClicks(months, QString::fromLatin1(typed));
        other->setFocus();
        EXPECT_EQ(months->text().toStdString(), shown) << typed;
    }
}

TEST(DateEntry, ReadsWesternAndEraForms)
{
    struct Case {
        const char* typed;
        DateMode mode;
        const char* iso; // "" for the empty date, nullptr for no date at all
    };
    const DateMode D = DateMode::Day, YM = DateMode::YearMonth;
    // Era years count from the year before each era began: R6 is 2018 + 6 = 2024, H26 is 1988 + 26
    // = 2014, and 元年 is year 1. A date that falls outside its era's days is refused, as H31.5.1
    // shows.
    const Case cases[] = {
        {"2024/4/1", D, "2024-04-01"},
        {"2024-04-01", D, "2024-04-01"},
        {"20240401", D, "2024-04-01"},
        {"2024年4月1日", D, "2024-04-01"},
        {"２０２４／０４／０１", D, "2024-04-01"}, // full-width digits and slashes
        {"R6.4.1", D, "2024-04-01"},
        {"r6/4/1", D, "2024-04-01"},
        {"R060401", D, "2024-04-01"},
        {"令和6年4月1日", D, "2024-04-01"},
        {"令和元年5月1日", D, "2019-05-01"},
        {"R1.5.1", D, "2019-05-01"},
        {"H26.12.31", D, "2014-12-31"},
        {"平成31年4月30日", D, "2019-04-30"},
        {"S64.1.7", D, "1989-01-07"},
        {"H1.1.8", D, "1989-01-08"},
        {"  ", D, ""},
        {"", D, ""},
        // Not a date.
        {"H31.5.1", D, nullptr}, // that day belongs to 令和
        {"R1.4.30", D, nullptr}, // before 令和 began
        {"H1.1.7", D, nullptr}, // still 昭和
        {"R6.2.30", D, nullptr},
        {"2023/2/29", D, nullptr},
        {"R6.4", D, nullptr}, // the day is missing
        {"X6.4.1", D, nullptr},
        {"令和0年4月1日", D, nullptr},
        {"2024/13/1", D, nullptr},
        {"abc", D, nullptr},
        {"1899/12/31", D, nullptr}, // outside 1900 to 2099
        {"2100/1/1", D, nullptr},
        {"M32.12.31", D, nullptr}, // 1899
        // Year and month.
        {"2024/4", YM, "2024-04-01"},
        {"202404", YM, "2024-04-01"},
        {"R6.4", YM, "2024-04-01"},
        {"令和6年4月", YM, "2024-04-01"},
        {"2024/4/15", YM, "2024-04-01"},
        {"H31.4", YM, "2019-04-01"},
        {"H1.1", YM, "1989-01-01"}, // the month in which 平成 began
        {"H31.5", YM, nullptr}, // all of May 2019 is 令和
        {"2024/13", YM, nullptr},
    };
    for (const Case& c : cases) {
        const auto date = parseDateEntry(QString::fromUtf8(c.typed), c.mode);
        // A null iso expects no value at all; otherwise an empty entry must give a value that
        // isNull, compared as an empty string.
        if (!c.iso) {
            EXPECT_FALSE(date.has_value()) << c.typed << " gave " << date->iso();
            continue;
        }
        ASSERT_TRUE(date.has_value()) << c.typed;
        EXPECT_EQ(date->isNull() ? std::string() : date->iso(), c.iso) << c.typed;
    }
}

TEST(DateEdit, ShowsTheDateAndFallsBackToTheLastGoodOne)
{
    QWidget window;
    auto* edit = new TplDateEdit(&window);
    auto* other = new QLineEdit(&window);
    test::showActive(&window);

    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("R6.4.1"));
    EXPECT_EQ(edit->date().iso(), "2024-04-01"); // read while still typing
    other->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("2024/04/01"));

    edit->setFocus();
    edit->selectAll();
    // H31.5.1 is not a date, so on leaving the field goes back to the last good date.
    QTest::keyClicks(edit, QStringLiteral("H31.5.1"));
    other->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("2024/04/01"));
    EXPECT_EQ(edit->date().iso(), "2024-04-01");

    edit->setFocus();
    // With empty dates allowed, clearing the field gives a null date.
    edit->clear();
    other->setFocus();
    EXPECT_TRUE(edit->date().isNull());

    // With empty dates not allowed, clearing falls back to the last date instead.
    edit->setAllowEmpty(false);
    edit->setDate(Date::fromYmd(2014, 12, 31));
    // gg gives the era name and e the year within it, so 2014-12-31 shows as 平成26年12月31日.
    edit->setDisplayFormat(QStringLiteral("gge\"年\"m\"月\"d\"日\""));
    EXPECT_EQ(edit->text(), QStringLiteral("平成26年12月31日"));
    edit->setFocus();
    edit->clear();
    other->setFocus();
    EXPECT_EQ(edit->date().iso(), "2014-12-31");

    // A year-month field shows yyyy/MM and stores the first of the month, so the 17th becomes
    // 2024-04-01.
    TplDateEdit month(nullptr, DateMode::YearMonth);
    month.setDate(Date::fromYmd(2024, 4, 17));
    EXPECT_EQ(month.text(), QStringLiteral("2024/04"));
    EXPECT_EQ(month.date().iso(), "2024-04-01");
}
