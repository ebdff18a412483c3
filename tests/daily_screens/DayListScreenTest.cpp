/*
 * Tests the day list screen TFrmDaySC on seeded schedules. The first test checks the grid's rows,
 * cells and widths, then records and cancels doses through buttons and menu entries, checking the
 * prompts, the database flags and the current row. The second test sets the openShosai and
 * openEnki hooks and steps through days, closed days included. It also checks that sorting
 * survives a reload, the vaccine filter works, and the hide-given box is stored under DAYSC/SUMI
 * when the screen closes.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "daily/FrmDaySC.h"
#include "tests/daily_screens/DailyScreensFixture.h"
#include "ui/DateEdit.h"

using namespace rimo;
using namespace rimo::ui;
using test::day;

// Fixture for the day list tests; seed() is called explicitly by each test instead of in SetUp.
class DayList : public test::DailyScreens {
protected:
    // Two children with the Hib dose 2 on 2024-06-01; the first child's dose 1
    // is still open, the second child's was given.
    void seed()
    {
        addPatient(1, "山田太郎", "ﾔﾏﾀﾞﾀﾛｳ", 0, day("2024-01-01"));
        addPatient(2, "阿部花子", "ｱﾍﾞﾊﾅｺ", 1, day("2024-01-10"));
        addSchedule(1, 1,
                    {{10, 1, day("2024-05-01")},
                     {10, 2, day("2024-06-01")},
                     {10, 3, day("2024-07-01")},
                     {20, 1, day("2024-06-01")}});
        // Dose 1 of the second schedule is entered as given (JFLG 1); that is why its dose 2 is
        // recorded without a question.
        addSchedule(2, 2, {{10, 1, day("2024-05-01"), 1}, {10, 2, day("2024-06-01")}});
    }
    // The enabled state of the four buttons and the visibility of the two popup entries. The
    // defaulted == lets one EXPECT_EQ compare all six at once.
    struct Rules {
        bool shosai, jissi, torikesi, enki, popupJissi, popupTorikesi;
        bool operator==(const Rules&) const = default;
    };
    static Rules rules(const TFrmDaySC& s)
    {
        return {s.bbtnShosai->isEnabled(), s.bbtnJissi->isEnabled(), s.bbtnTorikesi->isEnabled(),
                s.bbtnEnki->isEnabled(),   s.mnuJissi->isVisible(),  s.mnuTorikesi->isVisible()};
    }
    // Moves the current index to column 0 of the row; the tests then act on that row.
    static void makeCurrent(TFrmDaySC& s, int row) { s.dbgMei->setCurrentIndex(s.model->index(row, 0)); }
};

TEST_F(DayList, RecordsAndCancelsDosesAndFindsTheRowAgain)
{
    seed();
    TFrmDaySC screen(*context);
    test::showActive(&screen);
    EXPECT_EQ(screen.title(), QStringLiteral("当日接種一覧"));
    EXPECT_TRUE(screen.isMaximized());
    EXPECT_EQ(screen.shownDay(), today());
    screen.dtpSDte->setDate(day("2024-06-01"));
    TGridModel& m = *screen.model;
    // Three rows for 2024-06-01: schedule 1's doses 10/2 and 20/1 and schedule 2's dose 10/2. The
    // 05-01 and 07-01 doses fall on other days.
    ASSERT_EQ(m.rowCount(), 3);
    QStringList first;
    for (int c = 0; c < 9; ++c) first << m.text(0, c);
    EXPECT_EQ(first, QStringList({"1", "1", "ﾔﾏﾀﾞﾀﾛｳ", "山田太郎", "男", "10", "ヒブワクチン", "2", ""}));
    EXPECT_EQ(test::columnTexts(m, 0), QStringList({"1", "1", "2"}));
    EXPECT_EQ(test::columnTexts(m, 4), QStringList({"男", "男", "女"}));
    // Fixed widths; the names share the rest.
    const int half = std::max(screen.dbgMei->width() - 42 - 534, 100) / 2;
    const int widths[] = {80, 90, 140, half, 48, 80, half, 48, 48};
    for (int c = 0; c < 9; ++c) EXPECT_EQ(screen.dbgMei->columnWidth(c), widths[c]) << c;
    EXPECT_EQ(screen.dbgMei->currentRow(), 0);
    // No hooks yet: "詳細表示" and "接種延期" stay off.
    EXPECT_EQ(rules(screen), (Rules{false, true, false, false, true, false}));

    // The second child's dose: no question. Its row stays current, not the
    // first child's row with the same vaccine and dose number.
    makeCurrent(screen, 2);
    test::recordAsOpened();
    QTest::mouseClick(screen.bbtnJissi, Qt::LeftButton);
    EXPECT_TRUE(prompter.records().empty());
    // This was schedule 2's last open dose, so the header's KFLG becomes 1 and it alone gets a
    // KDTE.
    EXPECT_EQ(jflg(2, 10, 2), 1);
    EXPECT_EQ(intValue("SELECT \"KFLG\" FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = 2"), 1);
    EXPECT_EQ(intValue("SELECT COUNT(*) FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KDTE\" IS NOT NULL"), 1);
    EXPECT_EQ(m.text(2, 8), QStringLiteral("済"));
    // A given dose paints its row in this colour; open rows stay white.
    EXPECT_EQ(m.data(m.index(2, 3), Qt::BackgroundRole).value<QColor>(), QColor(191, 223, 255));
    EXPECT_EQ(m.data(m.index(0, 3), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    // After the reload the current row is the one with KNO 2. Matching by vaccine and dose number
    // alone would have landed on row 0, which also has 10/2.
    EXPECT_EQ(screen.dbgMei->currentRow(), 2);
    EXPECT_EQ(m.value(screen.dbgMei->currentRow(), "KNO").toInt(), 2);

    // The first child's dose 2 while dose 1 is open: asked, No writes nothing.
    makeCurrent(screen, 0);
    test::recordAsOpened();
    QTest::mouseClick(screen.bbtnJissi, Qt::LeftButton);
    // The question names the date of the earlier open dose (10/1 on 2024/05/01). With no queued
    // answer the reply is No, and JFLG stays 0.
    expectLast(MsgKind::Information, "実施処理", "2024/05/01未接種ですが今回実施してよろしいですか？");
    EXPECT_EQ(jflg(1, 10, 2), 0);
    prompter.queueAnswer(true);
    test::recordAsOpened();
    // The popup entry takes the same path as the button. With Yes queued, dose 2 is written while
    // dose 1 stays open.
    screen.mnuJissi->trigger();
    EXPECT_EQ(jflg(1, 10, 2), 1);
    EXPECT_EQ(jflg(1, 10, 1), 0);
    EXPECT_EQ(screen.dbgMei->currentRow(), 0);
    // Once the current dose is given, 実施 and its entry switch off and 取消 and its entry switch on.
    EXPECT_EQ(rules(screen), (Rules{false, false, true, false, false, true}));

    // "取消" asks nothing.
    prompter.clear();
    QTest::mouseClick(screen.bbtnTorikesi, Qt::LeftButton);
    EXPECT_TRUE(prompter.records().empty());
    EXPECT_EQ(jflg(1, 10, 2), 0);
    EXPECT_EQ(rules(screen), (Rules{false, true, false, false, true, false}));
    makeCurrent(screen, 2);
    screen.mnuTorikesi->trigger();
    EXPECT_EQ(jflg(2, 10, 2), 0);
    // Cancelling schedule 2's dose reopens it, and its header's KFLG drops back to 0.
    EXPECT_EQ(intValue("SELECT \"KFLG\" FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = 2"), 0);
}

TEST_F(DayList, NavigatesFiltersAndKeepsItsOrderAndItsBox)
{
    seed();
    const Date empty = day("2024-06-10");
    // Closes 06-02 to 06-04. With 06-01 closed too, the next day open for doses after 06-01 is
    // 06-05.
    for (int i = 1; i <= 3; ++i) closeDay(day("2024-06-01").addDays(i));
    closeDay(day("2024-06-01")); // doses on a closed day are listed all the same
    std::vector<std::pair<std::string, int>> calls;
    auto screen = std::make_unique<TFrmDaySC>(*context);
    // Setting the hooks is what enables 詳細表示 and 接種延期; the lambdas only log the schedule number
    // and date passed to them.
    screen->openShosai = [&](int kno) { calls.emplace_back("shosai", kno); };
    screen->openEnki = [&](int kno, Date sdte) {
        calls.emplace_back("enki " + sdte.iso(), kno);
        return true;
    };
    test::showActive(screen.get());

    // A day without doses.
    screen->setShownDay(empty);
    EXPECT_EQ(screen->model->rowCount(), 0);
    // On an empty list every button and popup entry is off, and the closed-day badge is hidden.
    EXPECT_EQ(rules(*screen), (Rules{false, false, false, false, false, false}));
    EXPECT_FALSE(screen->lblSC->isVisible());

    // The closed day with its doses: the badge, the doses and the hooks.
    screen->setShownDay(day("2024-06-01"));
    EXPECT_TRUE(screen->lblSC->isVisible());
    EXPECT_EQ(screen->lblSC->text(), QStringLiteral("接種不可日"));
    EXPECT_EQ(screen->model->rowCount(), 3);
    EXPECT_EQ(rules(*screen), (Rules{true, true, false, true, true, false}));
    // Postpone acts on the current row, row 0 of schedule 1, passing its dose date 2024-06-01.
    QTest::mouseClick(screen->bbtnEnki, Qt::LeftButton);
    makeCurrent(*screen, 2);
    QTest::mouseClick(screen->bbtnShosai, Qt::LeftButton);
    EXPECT_EQ(screen->dbgMei->currentRow(), 2); // the first row of that schedule
    const std::vector<std::pair<std::string, int>> expected = {{"enki 2024-06-01", 1}, {"shosai", 2}};
    EXPECT_EQ(calls, expected);

    // "次接種可能日" skips the run of closed days; "前日", "翌日", "今日".
    QTest::mouseClick(screen->BitBtn1, Qt::LeftButton);
    // The three closed days 06-02 to 06-04 are skipped, so the badge hides on 06-05. 前日 then lands
    // on the closed 06-04 and shows it again.
    EXPECT_EQ(screen->shownDay(), day("2024-06-05"));
    EXPECT_FALSE(screen->lblSC->isVisible());
    QTest::mouseClick(screen->bbtnPrev, Qt::LeftButton);
    EXPECT_EQ(screen->shownDay(), day("2024-06-04"));
    EXPECT_TRUE(screen->lblSC->isVisible());
    QTest::mouseClick(screen->bbtnNext, Qt::LeftButton);
    EXPECT_EQ(screen->shownDay(), day("2024-06-05"));
    QTest::mouseClick(screen->bbtnToday, Qt::LeftButton);
    EXPECT_EQ(screen->shownDay(), today());
    screen->setShownDay(day("2024-06-01"));

    // Sorting survives a reload: 氏名 ascending, descending, then かな descending.
    test::clickTitle(screen->dbgMei, 3);
    EXPECT_EQ(test::columnTexts(*screen->model, 3), QStringList({"山田太郎", "山田太郎", "阿部花子"}));
    // A second click on the same title reverses the order.
    test::clickTitle(screen->dbgMei, 3);
    EXPECT_EQ(test::columnTexts(*screen->model, 3), QStringList({"阿部花子", "山田太郎", "山田太郎"}));
    test::clickTitle(screen->dbgMei, 2);
    EXPECT_EQ(test::columnTexts(*screen->model, 2), QStringList({"ﾔﾏﾀﾞﾀﾛｳ", "ﾔﾏﾀﾞﾀﾛｳ", "ｱﾍﾞﾊﾅｺ"}));
    QTest::mouseClick(screen->bbtnPrev, Qt::LeftButton);
    // Going to another day and back reloads the list; the kana order chosen before must still
    // hold.
    QTest::mouseClick(screen->bbtnNext, Qt::LeftButton);
    EXPECT_EQ(test::columnTexts(*screen->model, 2), QStringList({"ﾔﾏﾀﾞﾀﾛｳ", "ﾔﾏﾀﾞﾀﾛｳ", "ｱﾍﾞﾊﾅｺ"}));

    // The vaccine filter.
    ASSERT_GE(screen->cmbVakzin->count(), 2);
    EXPECT_EQ(screen->cmbVakzin->itemText(0), QStringLiteral("全て"));
    EXPECT_EQ(screen->cmbVakzin->maxVisibleItems(), 20);
    // Items carry the vaccine code as data, so findData(20) picks the vaccine with code 20; only
    // schedule 1's 20/1 dose matches.
    screen->cmbVakzin->setCurrentIndex(screen->cmbVakzin->findData(20));
    EXPECT_EQ(test::columnTexts(*screen->model, 5), QStringList({"20"}));
    screen->cmbVakzin->setCurrentIndex(0);

    // Hiding given doses: a recorded dose leaves the list.
    QTest::mouseClick(screen->cbKflg, Qt::LeftButton);
    // No dose on 06-01 is given yet, so hiding given doses removes nothing.
    EXPECT_EQ(screen->model->rowCount(), 3);
    // The key is passed as long long to match the type the model holds for KNO.
    const int abe = screen->model->findRow("KNO", 2LL);
    makeCurrent(*screen, abe);
    test::recordAsOpened();
    QTest::mouseClick(screen->bbtnJissi, Qt::LeftButton);
    EXPECT_EQ(screen->model->rowCount(), 2);
    EXPECT_EQ(screen->model->findRow("KNO", 2LL), -1);

    // The box survives closing and reopening.
    screen->close();
    // Closing writes the box state: 1 while checked.
    EXPECT_EQ(settings->readInt("DAYSC", "SUMI"), 1);
    screen = std::make_unique<TFrmDaySC>(*context);
    test::showActive(screen.get());
    // A new screen reads the stored state back at start.
    EXPECT_TRUE(screen->cbKflg->isChecked());
    QTest::mouseClick(screen->cbKflg, Qt::LeftButton);
    screen->close();
    EXPECT_EQ(settings->readInt("DAYSC", "SUMI"), 0);
}
