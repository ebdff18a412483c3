/*
 * Drives the monthly calendar screen and the automatic closed-day screen against a fresh database
 * for each test, checking both the widgets and the M_CALNNO and M_SYSTEM rows they write. The
 * fixture helpers close() and closedDays() insert and read closed dates directly, so each
 * assertion can compare against one sorted comma list. PointerProbe wraps the scripted prompter to
 * note whether the override cursor was set at each message or question. It is put into a new
 * AppContext before the screen is built, so that screen's prompts reach it.
 */
#include <QCheckBox>
#include <QDate>
#include <QLabel>

#include "db/ServerClock.h"
#include "masters/FrmMntCaln.h"
#include "masters/FrmSetCaln.h"
#include "tests/masters_screens/MastersFixture.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"

using namespace rimo;
using namespace rimo::ui;
using test::MastersScreens;

namespace {

// Callers pass well-formed YYYY-MM-DD text; the parse result is dereferenced as it is.
Date day(const char* iso)
{
    return *Date::parse(iso);
}

class CalendarScreens : public MastersScreens {
protected:
    void close(const char* iso)
    {
        // Marks a day closed by inserting it straight into M_CALNNO, without going through either
        // screen.
        db().exec("INSERT INTO \"RIMO\".\"M_CALNNO\" VALUES (TO_DATE(:D,'YYYY-MM-DD'))",
                  db::Params().set("D", day(iso)));
    }
    std::string closedDays()
    {
        // Returns the closed days sorted and comma-joined, e.g. "2014-05-09,2014-05-10"; coalesce
        // turns an empty table into an empty string rather than NULL.
        return text("SELECT coalesce(string_agg(TO_CHAR(\"DTE\",'YYYY-MM-DD'), ',' ORDER BY \"DTE\"), '')"
                    " FROM \"RIMO\".\"M_CALNNO\"");
    }
    static QColor numberColour(const TFrmMntCaln& form, int cell)
    {
        // The text colour of a cell's day number, which the screen sets to red for a closed day
        // and black for an open one.
        return form.lblDay[cell]->palette().color(QPalette::WindowText);
    }
};

// Records whether the busy pointer was up while each message was shown.
class PointerProbe : public ScriptedPrompter {
public:
    using ScriptedPrompter::ScriptedPrompter;
    void message(MsgKind kind, const std::string& title, const std::string& text) override
    {
        // A non-null override cursor means the busy pointer was still set while the message was
        // up.
        busyAtMessage.push_back(QApplication::overrideCursor() != nullptr);
        ScriptedPrompter::message(kind, title, text);
    }
    bool ask(MsgKind kind, const std::string& title, const std::string& text) override
    {
        busyAtMessage.push_back(QApplication::overrideCursor() != nullptr);
        return ScriptedPrompter::ask(kind, title, text);
    }
    // One entry per message or question, in the order they were shown.
    std::vector<bool> busyAtMessage;
};

} // namespace

TEST_F(CalendarScreens, MonthCalendarDrawsAndSwitchesDays)
{
    close("2014-05-10");
    TFrmMntCaln form(*context);
    test::showActive(&form);
    EXPECT_EQ(form.title(), QStringLiteral("ワクチン接種可能日カレンダー設定"));
    EXPECT_EQ(form.FintYY, QDate::currentDate().year());
    EXPECT_EQ(form.FintMM, QDate::currentDate().month());

    // May 2014 begins on a Thursday: four empty cells, then the days.
    const auto cells = form.pnlDay;
    // Cells are 1-based and day d sits in cell FintStrDay + d, so with FintStrDay 4, 1 May is cell
    // 5, 3 May cell 7, 6 May cell 10, 9 May cell 13, 10 May cell 14 and 31 May cell 35.
    form.showMonth(2014, 5);
    EXPECT_EQ(form.pnlDay, cells); // the same 42 cells, updated
    // Updates are enabled again after the redraw, so the panel is not left with drawing suspended.
    EXPECT_TRUE(form.pnlCaln->updatesEnabled());
    EXPECT_EQ(form.lblYear->text(), QStringLiteral("２０１４年"));
    EXPECT_EQ(form.lblMonth->text(), QStringLiteral("５"));
    EXPECT_EQ(form.FintStrDay, 4);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(form.pnlDay[n]->isVisible());
    EXPECT_EQ(form.lblDay[5]->text(), QStringLiteral("1"));
    EXPECT_TRUE(form.pnlDay[35]->isVisible()); // 31 May
    EXPECT_FALSE(form.pnlDay[36]->isVisible());
    // 3 May (Saturday, holiday), 6 May (substitute holiday), 10 May (Saturday, closed).
    EXPECT_EQ(form.lblS[7]->text(), QStringLiteral("憲法記念日"));
    EXPECT_EQ(form.lblS[10]->text(), QStringLiteral("振替休日"));
    // Cell 10 (6 May, a holiday) gets the pink background, cell 14 (10 May, closed) the blue one,
    // and the ordinary weekday in cell 13 stays white.
    EXPECT_EQ(form.pnlDay[10]->palette().color(QPalette::Window), QColor(249, 201, 202));
    EXPECT_EQ(form.pnlDay[14]->palette().color(QPalette::Window), QColor(166, 202, 240));
    EXPECT_EQ(form.pnlDay[13]->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(numberColour(form, 14), QColor(Qt::red));
    EXPECT_EQ(numberColour(form, 13), QColor(Qt::black));

    // A click closes an open day and opens a closed one, each stored at once.
    QTest::mouseClick(form.lblDay[13], Qt::LeftButton);
    EXPECT_EQ(numberColour(form, 13), QColor(Qt::red));
    // Clicking 9 May (cell 13) adds it beside the 10 May closed in setup; the next two clicks
    // reopen both days, which leaves the table empty.
    EXPECT_EQ(closedDays(), "2014-05-09,2014-05-10");
    QTest::mouseClick(form.lblDay[14], Qt::LeftButton);
    EXPECT_EQ(numberColour(form, 14), QColor(Qt::black));
    EXPECT_EQ(closedDays(), "2014-05-09");
    QTest::mouseClick(form.lblDay[13], Qt::LeftButton);
    EXPECT_EQ(closedDays(), "");
    // Each toggle is stored on its own, with no transaction left open and no prompt shown.
    EXPECT_FALSE(db().inTransaction());
    EXPECT_TRUE(prompter.records().empty());

    // Navigation across the turn of the year.
    form.showMonth(2015, 1);
    // From January 2015, one month back crosses into December 2014; next month and then next year
    // land on January 2016, and previous year returns to January 2015.
    click(form.bbtnPrevMonth);
    EXPECT_EQ(std::make_pair(form.FintYY, form.FintMM), std::make_pair(2014, 12));
    click(form.bbtnNextMonth);
    click(form.bbtnNextYear);
    EXPECT_EQ(std::make_pair(form.FintYY, form.FintMM), std::make_pair(2016, 1));
    click(form.bbtnPrevYear);
    EXPECT_EQ(std::make_pair(form.FintYY, form.FintMM), std::make_pair(2015, 1));
    // Day 1 sits in cell FintStrDay + 1, so this reads the label of New Year's Day.
    EXPECT_EQ(form.lblS[form.FintStrDay + 1]->text(), QStringLiteral("元旦"));
}

TEST_F(CalendarScreens, AutomaticSettingRunsRemembersAndNeverRemovesUnasked)
{
    PointerProbe probe{{}, true};
    // The screen gets a context built on the probe and on the same database connection, moved out
    // of the old context, so every prompt it shows is recorded along with the pointer state.
    context = std::make_unique<AppContext>(AppContext{session, *settings, probe, std::move(context->db)});
    close("2020-11-10"); // a Tuesday closed by hand
    {
        TFrmSetCaln form(*context);
        test::showActive(&form);
        EXPECT_EQ(form.title(), QStringLiteral("ワクチン接種不可能日自動設定"));
        // No settings yet: the year-end window 29 December to 3 January, ticked.
        EXPECT_TRUE(form.cbNen->isChecked());
        EXPECT_EQ(form.nedtFDay->value(), 29);
        EXPECT_EQ(form.nedtTDay->value(), 3);
        EXPECT_TRUE(form.nedtFDay->isEnabled());
        EXPECT_FALSE(form.cbDel->isChecked());
        for (int n = 1; n <= 7; ++n) EXPECT_FALSE(form.cb[n]->isChecked());
        EXPECT_EQ(form.lblFDte->text(), QString());
        // The default period runs from day 1 of the server's current month to the day before day 1
        // of the same month a year later.
        const Date today = db::Func_GetServerDtm(db()).date;
        EXPECT_EQ(form.dtpFDte->date(), Date::fromYmd(today.year(), today.month(), 1));
        EXPECT_EQ(form.dtpTDte->date(), Date::fromYmd(today.year(), today.month(), 1).addMonths(12).addDays(-1));
        EXPECT_EQ(QApplication::focusWidget(), form.bbtnExec);

        // Unticking the year-end box disables the window's day fields, and ticking it again
        // enables them.
        QTest::mouseClick(form.cbNen, Qt::LeftButton);
        EXPECT_FALSE(form.nedtFDay->isEnabled());
        QTest::mouseClick(form.cbNen, Qt::LeftButton);
        EXPECT_TRUE(form.nedtTDay->isEnabled());

        // A reversed period is refused.
        form.dtpFDte->setDate(day("2021-02-28"));
        form.dtpTDte->setDate(day("2020-11-01"));
        click(form.bbtnExec);
        EXPECT_EQ(probe.lastText(), "期間が開始日＞終了日となっています。");
        // After the refusal the focus goes back to the start date.
        EXPECT_EQ(QApplication::focusWidget(), form.dtpFDte);

        // Only the year-end window closes days; the day closed by hand stays.
        form.dtpFDte->setDate(day("2020-11-01"));
        form.dtpTDte->setDate(day("2021-02-28"));
        probe.clear();
        probe.busyAtMessage.clear();
        click(form.bbtnExec);
        // The 10 November day closed by hand is kept, and the window from 29 December to 3 January
        // is closed across the change of year; with no weekday ticked, nothing else is closed.
        EXPECT_EQ(closedDays(), "2020-11-10,2020-12-29,2020-12-30,2020-12-31,2021-01-01,2021-01-02,2021-01-03");
        ASSERT_EQ(probe.records().size(), 2u);
        EXPECT_EQ(probe.records()[0].text, "実行します。よろしいですか？");
        EXPECT_EQ(probe.records()[1].text, "設定完了しました。");
        EXPECT_EQ(probe.records()[1].title, "小児ワクチン接種スケジュール");
        // The busy pointer gives way to the question and the message, and is gone after.
        EXPECT_EQ(probe.busyAtMessage, (std::vector<bool>{false, false}));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // A second run (Saturdays now) succeeds and updates the period record.
        form.cb[7]->setChecked(true);
        form.dtpTDte->setDate(day("2020-11-30"));
        type(form.nedtFDay, "30");
        click(form.bbtnExec);
        EXPECT_EQ(probe.lastText(), "設定完了しました。");
        // After two runs there is still one M_SYSTEM row with CODE 10, and its DTM2 holds the
        // latest run's end date.
        EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = 10"), 1);
        EXPECT_EQ(text("SELECT TO_CHAR(\"DTM2\",'YYYY-MM-DD') FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = 10"),
                  "2020-11-30");
        // November 2020 has Saturdays on the 7th, 14th, 21st and 28th; with the 10th closed by
        // hand, that makes 5.
        EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_CALNNO\" WHERE \"DTE\" < '2020-12-01'"),
                  5); // 4 Saturdays + 10th
        EXPECT_EQ(form.lblFDte->text(), QString()); // the run leaves the shown period alone
        form.reject();
    }
    // The ticked boxes and the window days, including the typed 30, are in the settings once the
    // form has closed.
    EXPECT_EQ(settings->readInt("SETCALN", "FDAY"), 30);
    EXPECT_EQ(settings->readInt("SETCALN", "CB7"), 1);

    // Reopened: the choices of the last closing and the period of the last run.
    TFrmSetCaln form(*context);
    test::showActive(&form);
    EXPECT_EQ(form.nedtFDay->value(), 30);
    EXPECT_EQ(form.nedtTDay->value(), 3);
    EXPECT_TRUE(form.cb[7]->isChecked());
    EXPECT_FALSE(form.cb[1]->isChecked());
    // Reopening shows the last run's stored period and proposes the next one: from the day after
    // its end to one year later less a day.
    EXPECT_EQ(form.lblFDte->text(), QStringLiteral("2020-11-01"));
    EXPECT_EQ(form.lblTDte->text(), QStringLiteral("2020-11-30"));
    EXPECT_EQ(form.dtpFDte->date(), day("2020-12-01"));
    EXPECT_EQ(form.dtpTDte->date(), day("2021-11-30"));
}

TEST_F(CalendarScreens, ADateThatIsNoneIsWarnedAboutUnderTheScreensTitle)
{
    TFrmSetCaln form(*context);
    test::showActive(&form);
    form.dtpFDte->setDate(day("2019-04-01"));
    form.dtpFDte->setFocus();
    form.dtpFDte->selectAll();
    // Text that the date field does not accept as a date; the warning comes when the focus leaves
    // the field.
    QTest::keyClicks(form.dtpFDte, QStringLiteral("H31.5.1"));
    form.nedtFDay->setFocus();
    QApplication::processEvents();
    expectLast(MsgKind::Warning, "ワクチン接種不可能日自動設定", "日付を正しく入力してください。");
    // The field keeps its earlier date and takes the focus back.
    EXPECT_EQ(form.dtpFDte->date(), day("2019-04-01"));
    EXPECT_EQ(QApplication::focusWidget(), form.dtpFDte);
}
