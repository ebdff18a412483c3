/*
 * Drives the date field through keys, input-method commits, mouse clicks, the clipboard and its
 * calendar popup, then checks the date it holds, the text it shows, its dateChanged signals and
 * what its prompter recorded. Each case builds a fresh Field: a window with the date field and a
 * second line edit. Leaving the field means moving focus to that second edit, and that is when
 * typed text is read and either taken or refused with a warning. The usual order is clickAt to
 * select a part, type over it, then leave to commit.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>

#include "core/Prompter.h"
#include "tests/support/ScreenTestSupport.h"
#include "ui/DateEdit.h"

using namespace rimo;
using namespace rimo::ui;

namespace {

// kEra shows an era name and an era year where kLong shows the four-digit year, so 2026-12-15
// reads 令和8年12月15日 under kEra.
const char* const kLong = "yyyy\"年\"m\"月\"d\"日\"";
const char* const kEra = "gge\"年\"m\"月\"d\"日\"";

// The parse result is dereferenced unchecked, so only valid ISO literals may be passed here.
Date day(const char* iso)
{
    return *Date::parse(iso);
}

// Types text as the keyboard gives it: ASCII as keys, anything else (kanji,
// full-width digits) as the input method commits it.
void type(QWidget* field, const QString& text)
{
    for (QChar c : text) {
        // Characters below 0x80 can be sent as key clicks via toLatin1; kanji and full-width
        // digits cannot, so they go as an input-method commit sent straight to the field.
        if (c.unicode() < 0x80) {
            QTest::keyClick(field, c.toLatin1());
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(field, &commit);
    }
}

// A date field and a second field to leave it for, in an active window.
struct Field {
    // Defaults to the long pattern on 2026-12-15. Empty input is disallowed, so an empty text is
    // refused like any other non-date. The title given with the prompter is the one the refusal
    // test expects on its warning.
    explicit Field(const char* pattern = kLong, const char* iso = "2026-12-15")
    {
        edit = new TplDateEdit(&window);
        other = new QLineEdit(&window);
        edit->setGeometry(10, 10, 160, 24);
        other->setGeometry(10, 50, 160, 24);
        edit->setAllowEmpty(false);
        edit->setDisplayFormat(QString::fromUtf8(pattern));
        edit->setDate(day(iso));
        edit->setPrompter(&prompter, "テスト");
        // The window is shown and activated before focus is set, because Qt gives focus, and sends
        // focus-out on leaving, only inside an active window.
        test::showActive(&window);
        edit->setFocus();
    }
    // Clicks into the field on the character at `position`.
    void clickAt(int position)
    {
        // The cursor is moved first so that inputMethodQuery reports the rectangle at that
        // character. The click then lands 3 pixels right of its left edge, inside the character
        // and at the line's vertical centre.
        edit->setCursorPosition(position);
        const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(cursor.x() + 3, cursor.center().y()));
    }
    void leave()
    {
        // Processing events lets the field's focus-out handling finish, so date() and the prompter
        // records are final when the test reads them.
        other->setFocus();
        QApplication::processEvents();
    }

    QWidget window;
    TplDateEdit* edit;
    QLineEdit* other;
    // Records every message the field shows; an empty record list means nothing was said to the
    // user.
    ScriptedPrompter prompter;
};

// Where a click lands in 2026年12月15日 and in 令和8年12月15日.
constexpr int kYear = 1, kMonth = 5, kDay = 8, kEraYear = 2;

// Each case clicks one part, types over it, checks the text before leaving, then checks the date
// and that no warning was shown. For example, clicking the month of 2026年12月15日 and typing 3 shows
// 2026年3月15日, which reads as 2026-03-15. Separators move on to the next part, and a run of digits
// such as 20270110 spills over into the following parts, padded with zeros.
TEST(DateEdit, AClickSelectsOnePartAndDigitsOvertypeIt)
{
    struct Case {
        const char* pattern;
        int click;
        const char* keys; // typed one by one; "<" and ">" press Left and Right
        const char* whileTyping; // the text before the field is left
        const char* iso;
    };
    const Case cases[] = {
        {kLong, kYear, "2027", "2027年12月15日", "2027-12-15"},
        {kLong, kMonth, "3", "2026年3月15日", "2026-03-15"},
        {kLong, kDay, "31", "2026年12月31日", "2026-12-31"},
        {kLong, kDay, "1", "2026年12月1日", "2026-12-01"},
        {kLong, kYear, "2027/1/10", "2027年1月10日", "2027-01-10"},
        {kLong, kYear, "2027-01-10", "2027年1月10日", "2027-01-10"},
        {kLong, kYear, "20270110", "2027年01月10日", "2027-01-10"}, // digits run on into the next part
        {kLong, kMonth, ">20", "2026年12月20日", "2026-12-20"},
        {kLong, kDay, "<<2030", "2030年12月15日", "2030-12-15"},
        {kLong, kMonth, "<>>9", "2026年12月9日", "2026-12-09"}, // Right stops at the last part
        {kLong, kYear, "２０２７", "2027年12月15日", "2027-12-15"}, // full-width digits
        {"yyyy/mm/dd", 6, "1/", "2026/01/15", "2026-01-15"}, // moving on shows the pattern again
        {kEra, kEraYear, "9", "令和9年12月15日", "2027-12-15"},
    };
    // A fresh Field per case keeps selection, text and prompter records from carrying over.
    for (const Case& c : cases) {
        Field f(c.pattern);
        f.clickAt(c.click);
        for (QChar key : QString::fromUtf8(c.keys)) {
            if (key == u'<' || key == u'>')
                QTest::keyClick(f.edit, key == u'<' ? Qt::Key_Left : Qt::Key_Right);
            else
                type(f.edit, QString(key));
        }
        EXPECT_EQ(f.edit->text(), QString::fromUtf8(c.whileTyping)) << c.keys;
        f.leave();
        EXPECT_EQ(f.edit->date().iso(), c.iso) << c.keys;
        EXPECT_TRUE(f.prompter.records().empty()) << c.keys;
    }
}

// A day step rolls into the neighbouring month or year, while a month or year step keeps the day
// but cuts it to the target month's length: 2027-01-31 with the month stepped up gives 2027-02-28.
// Each step must emit dateChanged exactly once and leave the stepped part selected.
TEST(DateEdit, UpAndDownStepThePartAtTheCursor)
{
    struct Case {
        const char* from;
        int click;
        Qt::Key key;
        const char* iso;
        const char* selected; // the part still selected after the step
    };
    const Case cases[] = {
        {"2026-12-15", kDay, Qt::Key_Up, "2026-12-16", "16"},
        {"2027-01-31", kDay, Qt::Key_Up, "2027-02-01", "1"}, // past the month's end
        {"2027-03-01", kDay, Qt::Key_Down, "2027-02-28", "28"},
        {"2026-12-31", kDay, Qt::Key_Up, "2027-01-01", "1"},
        {"2027-01-31", kMonth, Qt::Key_Up, "2027-02-28", "2"}, // February lacks the 31st
        {"2028-03-31", kMonth, Qt::Key_Down, "2028-02-29", "2"},
        {"2026-12-15", kMonth, Qt::Key_Up, "2027-01-15", "1"},
        {"2028-02-29", kYear, Qt::Key_Up, "2029-02-28", "2029"},
        {"2026-12-15", kYear, Qt::Key_Down, "2025-12-15", "2025"},
    };
    for (const Case& c : cases) {
        Field f(kLong, c.from);
        QSignalSpy changed(f.edit, &TplDateEdit::dateChanged);
        f.clickAt(c.click);
        QTest::keyClick(f.edit, c.key);
        EXPECT_EQ(f.edit->date().iso(), c.iso) << c.from;
        EXPECT_EQ(changed.count(), 1) << c.from;
        EXPECT_EQ(f.edit->selectedText(), QString::fromLatin1(c.selected)) << c.from;
    }

    // The era year steps across the change of era.
    Field era(kEra, "2019-04-30");
    era.clickAt(kEraYear);
    QTest::keyClick(era.edit, Qt::Key_Up);
    EXPECT_EQ(era.edit->text(), QStringLiteral("令和2年4月30日"));
}

// Whole texts in slashed, dashed, plain-digit, era-letter, kanji-era and full-width forms are all
// read. After leaving, the text is redrawn in the field's own pattern, which is checked against
// formatDate of the same date.
TEST(DateEdit, WholeTextsInEveryFormAreRead)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2027/1/10", "2027-01-10"}, {"2027-01-10", "2027-01-10"}, {"20270110", "2027-01-10"},
        {"R9.1.10", "2027-01-10"},   {"R09.01.10", "2027-01-10"},  {"令和9年1月10日", "2027-01-10"},
        {"H31.4.30", "2019-04-30"},  {"S64.1.7", "1989-01-07"},    {"２０２７／１／１０", "2027-01-10"},
    };
    for (const auto& [typed, iso] : cases) {
        Field f;
        // Selecting everything makes the typed text replace the whole field instead of overtyping
        // one part.
        f.edit->selectAll();
        type(f.edit, QString::fromUtf8(typed));
        f.leave();
        EXPECT_EQ(f.edit->date().iso(), iso) << typed;
        EXPECT_EQ(f.edit->text(), QString::fromUtf8(formatDate(day(iso), kLong))) << typed;
    }

    // A letter typed over a selected part starts a whole new text.
    Field f;
    f.clickAt(kMonth);
    // A non-digit typed over a selected part switches to free text, shown exactly as typed until
    // the field is left.
    type(f.edit, QStringLiteral("R9.1.10"));
    EXPECT_EQ(f.edit->text(), QStringLiteral("R9.1.10"));
    f.leave();
    EXPECT_EQ(f.edit->date().iso(), "2027-01-10");

    // So does a pasted one.
    Field pasted;
    pasted.clickAt(kYear);
    QApplication::clipboard()->setText(QStringLiteral("令和9年2月3日"));
    QTest::keyClick(pasted.edit, Qt::Key_V, Qt::ControlModifier);
    pasted.leave();
    EXPECT_EQ(pasted.edit->date().iso(), "2027-02-03");
}

// Each text either names a day outside its era, names a day missing from its month, or is
// incomplete or empty. Leaving must bring exactly one warning and restore the old text and date,
// with focus kept in the field and no dateChanged.
TEST(DateEdit, ATextThatIsNoDateIsRefusedWhenTheFieldIsLeft)
{
    const char* const cases[] = {"H31.5.1", "R1.4.30", "2027/2/29", "2027年", ""};
    for (const char* typed : cases) {
        Field f;
        QSignalSpy changed(f.edit, &TplDateEdit::dateChanged);
        f.edit->selectAll();
        type(f.edit, QString::fromUtf8(typed));
        // For the empty case nothing is typed, so Delete clears the still-selected text to leave
        // the field blank.
        if (!*typed) QTest::keyClick(f.edit, Qt::Key_Delete);
        f.leave();
        ASSERT_EQ(f.prompter.records().size(), 1u) << typed;
        EXPECT_EQ(f.prompter.records()[0].kind, MsgKind::Warning);
        EXPECT_EQ(f.prompter.records()[0].title, "テスト");
        EXPECT_EQ(f.prompter.lastText(), "日付を正しく入力してください。");
        EXPECT_EQ(f.edit->text(), QStringLiteral("2026年12月15日")) << typed;
        EXPECT_EQ(f.edit->date().iso(), "2026-12-15") << typed;
        EXPECT_TRUE(f.edit->hasFocus()) << typed;
        EXPECT_EQ(changed.count(), 0) << typed;
    }

    // Overtyping a part into an impossible day is refused alike.
    Field f;
    f.clickAt(kMonth);
    // The month is overtyped with 2 and the slash moves on to the day, giving February 31, which
    // is refused on leaving.
    type(f.edit, QStringLiteral("2/31"));
    f.leave();
    EXPECT_EQ(f.prompter.lastText(), "日付を正しく入力してください。");
    EXPECT_EQ(f.edit->date().iso(), "2026-12-15");
}

// Returns the calendar only when the active popup carries that object name, and null otherwise. It
// serves both to find the open calendar and to confirm it has closed.
QCalendarWidget* openCalendar()
{
    QWidget* popup = QApplication::activePopupWidget();
    return popup && popup->objectName() == "calendarPopup" ? popup->findChild<QCalendarWidget*>() : nullptr;
}

// The cell of the first day `n` the calendar shows.
QRect cellOf(QCalendarWidget* calendar, int n)
{
    // Row 0 holds the weekday header, so the scan starts at row 1. Scanning from the top finds day
    // 10 of the shown month, since days from the next month appear only in the last rows.
    auto* view = calendar->findChild<QTableView*>();
    for (int row = 1; row < view->model()->rowCount(); ++row)
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            const QModelIndex index = view->model()->index(row, column);
            if (index.data().toInt() == n) return view->visualRect(index);
        }
    return {};
}

// Each case opens the popup one way and closes it another. Clicking the 10th or pressing Return on
// the next day sets that date with one dateChanged, while Escape keeps 2026-12-15 and emits
// nothing.
TEST(DateEdit, TheCalendarPicksADay)
{
    enum class Open { Button, AltDown, F4 };
    enum class Pick { Click10, EnterOnNextDay, Escape };
    struct Case {
        Open open;
        Pick pick;
        const char* iso;
    };
    const Case cases[] = {
        {Open::Button, Pick::Click10, "2026-12-10"},
        {Open::AltDown, Pick::EnterOnNextDay, "2026-12-16"},
        {Open::F4, Pick::Escape, "2026-12-15"},
    };
    for (const Case& c : cases) {
        Field f;
        QSignalSpy changed(f.edit, &TplDateEdit::dateChanged);
        switch (c.open) {
        case Open::Button: QTest::mouseClick(f.edit->findChild<QToolButton*>(), Qt::LeftButton); break;
        case Open::AltDown: QTest::keyClick(f.edit, Qt::Key_Down, Qt::AltModifier); break;
        case Open::F4: QTest::keyClick(f.edit, Qt::Key_F4); break;
        }
        QCalendarWidget* calendar = openCalendar();
        ASSERT_NE(calendar, nullptr);
        // The calendar opens on the field's own date, with its month heading in the field's
        // language.
        EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 15));
        EXPECT_EQ(QApplication::activePopupWidget()->findChild<QLabel*>("lblMonth")->text(),
                  QStringLiteral("2026年12月"));
        auto* view = calendar->findChild<QTableView*>();
        switch (c.pick) {
        case Pick::Click10:
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellOf(calendar, 10).center());
            break;
        case Pick::EnterOnNextDay:
            QTest::keyClick(view, Qt::Key_Right);
            QTest::keyClick(view, Qt::Key_Return);
            break;
        case Pick::Escape: QTest::keyClick(view, Qt::Key_Escape); break;
        }
        // Lets the popup's close finish before the test checks that it is gone.
        QApplication::processEvents();
        EXPECT_EQ(openCalendar(), nullptr);
        EXPECT_EQ(f.edit->date().iso(), c.iso);
        EXPECT_EQ(changed.count(), c.pick == Pick::Escape ? 0 : 1);
        EXPECT_TRUE(f.prompter.records().empty());
    }
}

} // namespace
