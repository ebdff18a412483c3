#include <QCheckBox>
#include <QPushButton>

#include "daily/FrmMainSelect.h"
#include "schedule/FrmAutoSC.h"
#include "tests/daily_screens/DailyScreensFixture.h"
#include "ui/NumberEdit.h"
#include "ui/Style.h"

using namespace rimo;
using namespace rimo::ui;
using test::day;

class Overview : public test::DailyScreens {
protected:
    void seed()
    {
        addPatient(1, "山田太郎", "ﾔﾏﾀﾞﾀﾛｳ", 0, day("2020-04-01"));
        addPatient(2, "佐藤花子", "ｻﾄｳﾊﾅｺ", 1, day("2021-05-03"));
        addSchedule(1, 1, {{10, 1, day("2024-05-01")}}, 0, "メモ");
        addSchedule(2, 2, {{10, 1, day("2024-05-01"), 1}}, 1, "", day("2024-04-02"));
        addSchedule(3, 3, {{20, 1, day("2024-05-01")}}); // its patient was deleted
    }
    void leaveNumber(TFrmMainSelect& screen, long long id)
    {
        screen.nedtID->setFocus();
        screen.nedtID->setValue(id);
        screen.dbgMei->setFocus(Qt::TabFocusReason);
    }
};

TEST_F(Overview, ListsFiltersSortsDeletesAndRemembersTheBox)
{
    seed();
    auto screen = std::make_unique<TFrmMainSelect>(*context);
    test::showActive(screen.get());
    EXPECT_EQ(screen->title(), QStringLiteral("接種スケジュール管理"));
    EXPECT_TRUE(screen->isMaximized());
    TGridModel& m = *screen->model;
    ASSERT_EQ(m.rowCount(), 3);
    const QStringList titles = {"管理№", "患者ID", "かな", "氏名", "性別", "生年月日", "作成日", "完了", "備考"};
    for (int c = 0; c < 9; ++c) EXPECT_EQ(m.headerData(c, Qt::Horizontal).toString(), titles[c]);
    QStringList row0, row1, row2;
    for (int c = 0; c < 9; ++c) {
        row0 << m.text(0, c);
        row1 << m.text(1, c);
        row2 << m.text(2, c);
    }
    EXPECT_EQ(row0, QStringList({"1", "1", "ﾔﾏﾀﾞﾀﾛｳ", "山田太郎", "男性", "令和2年4月1日", "2024/04/01", "", "メモ"}));
    EXPECT_EQ(row1, QStringList({"2", "2", "ｻﾄｳﾊﾅｺ", "佐藤花子", "女性", "令和3年5月3日", "2024/04/02", "完", ""}));
    EXPECT_EQ(row2, QStringList({"3", "3", "", "", "", "", "2024/04/01", "", ""}));
    EXPECT_EQ(m.data(m.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(m.data(m.index(0, 7), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    // Completed schedules light blue; the selected row's text blue.
    EXPECT_EQ(m.data(m.index(1, 3), Qt::BackgroundRole).value<QColor>(), colour(16768959));
    EXPECT_EQ(m.data(m.index(0, 3), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(screen->selectedKNO(), 1);
    EXPECT_EQ(m.data(m.index(0, 3), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(m.data(m.index(1, 3), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    // Fixed widths; the note takes the rest.
    const int fixed[] = {80, 80, 140, 180, 45, 125, 100, 40};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(screen->dbgMei->columnWidth(c), fixed[c]);
    EXPECT_EQ(screen->dbgMei->columnWidth(8), std::max(screen->dbgMei->width() - 22 - 790, 40));

    // The number filter: one patient, all, none.
    leaveNumber(*screen, 2);
    EXPECT_EQ(test::columnTexts(m, 0), QStringList({"2"}));
    leaveNumber(*screen, 0);
    EXPECT_EQ(m.rowCount(), 3);
    leaveNumber(*screen, 99);
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_FALSE(screen->bbtnDel->isEnabled());
    leaveNumber(*screen, 9999999999LL); // beyond any patient number
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_TRUE(prompter.records().empty());
    leaveNumber(*screen, 0);

    // Sorting: 氏名 ascending, descending; かな then descending.
    test::clickTitle(screen->dbgMei, 3);
    EXPECT_EQ(test::columnTexts(m, 3), QStringList({"", "佐藤花子", "山田太郎"}));
    test::clickTitle(screen->dbgMei, 3);
    EXPECT_EQ(test::columnTexts(m, 3), QStringList({"山田太郎", "佐藤花子", ""}));
    test::clickTitle(screen->dbgMei, 2);
    EXPECT_EQ(test::columnTexts(m, 2), QStringList({"ﾔﾏﾀﾞﾀﾛｳ", "ｻﾄｳﾊﾅｺ", ""}));
    EXPECT_FALSE(m.FSortAsc());

    // The box hides completed schedules.
    QTest::mouseClick(screen->cbKflg, Qt::LeftButton);
    EXPECT_EQ(test::columnTexts(m, 0), QStringList({"1", "3"})); // the database's order again

    // Deleting asks first; No keeps the schedule.
    ASSERT_TRUE(screen->locate(3));
    QTest::mouseClick(screen->bbtnDel, Qt::LeftButton);
    expectLast(MsgKind::Information, "接種スケジュール作成", "削除してよろしいですか？");
    EXPECT_EQ(m.rowCount(), 2);
    prompter.queueAnswer(true);
    QTest::mouseClick(screen->bbtnDel, Qt::LeftButton);
    EXPECT_EQ(test::columnTexts(m, 0), QStringList({"1"}));
    EXPECT_EQ(intValue("SELECT COUNT(*) FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = 3"), 0);

    // The box survives closing and reopening.
    screen->close();
    EXPECT_EQ(settings->readInt("MAINSELECT", "SUMI"), 1);
    screen = std::make_unique<TFrmMainSelect>(*context);
    test::showActive(screen.get());
    EXPECT_TRUE(screen->cbKflg->isChecked());
    EXPECT_EQ(test::columnTexts(*screen->model, 0), QStringList({"1"}));
    QTest::mouseClick(screen->cbKflg, Qt::LeftButton);
    screen->close();
    EXPECT_EQ(settings->readInt("MAINSELECT", "SUMI"), 0);
}

TEST_F(Overview, ButtonsOfScreensElsewhereWaitForTheirHooks)
{
    TFrmMainSelect empty(*context);
    test::showActive(&empty);
    QPushButton* const order[] = {empty.bbtnDel,    empty.bbtnPrint,  empty.bbtnShosai, empty.bbtnUpdate,
                                  empty.bbtnManual, empty.bbtnDokuji, empty.bbtnExec,   empty.bbtnClose};
    for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(order[i - 1]->x(), order[i]->x());
    EXPECT_EQ(empty.model->rowCount(), 0);
    for (QPushButton* b :
         {empty.bbtnDel, empty.bbtnPrint, empty.bbtnShosai, empty.bbtnUpdate, empty.bbtnManual, empty.bbtnDokuji})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(empty.bbtnExec->isEnabled());
    empty.close();

    seed();
    TFrmMainSelect screen(*context);
    std::vector<std::pair<std::string, int>> calls;
    screen.openDokuji = [&](int kno) {
        calls.emplace_back("dokuji", kno);
        addSchedule(7, 1, {});
        return 7;
    };
    screen.openManual = [&](int kno) {
        calls.emplace_back("manual", kno);
        addSchedule(8, 1, {});
        return 0; // nothing stored: the list stays as it was
    };
    screen.openUpdate = [&](int kno) {
        calls.emplace_back("update", kno);
        return kno;
    };
    screen.openShosai = [&](int kno) {
        calls.emplace_back("shosai", kno);
        return 0;
    };
    screen.openPrint = [&](int kno) { calls.emplace_back("print", kno); };
    test::showActive(&screen);
    for (QPushButton* b :
         {screen.bbtnDel, screen.bbtnPrint, screen.bbtnShosai, screen.bbtnUpdate, screen.bbtnManual, screen.bbtnDokuji})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();

    QTest::mouseClick(screen.bbtnDokuji, Qt::LeftButton);
    EXPECT_EQ(screen.model->rowCount(), 4);
    EXPECT_EQ(screen.selectedKNO(), 7);
    QTest::mouseClick(screen.bbtnManual, Qt::LeftButton);
    EXPECT_EQ(screen.model->rowCount(), 4);
    ASSERT_TRUE(screen.locate(2));
    QTest::mouseClick(screen.bbtnUpdate, Qt::LeftButton);
    EXPECT_EQ(screen.model->rowCount(), 5); // reloaded
    EXPECT_EQ(screen.selectedKNO(), 2);
    test::doubleClickCell(screen.dbgMei, screen.model->index(2, 1));
    EXPECT_EQ(screen.selectedKNO(), 3);
    QTest::mouseClick(screen.bbtnPrint, Qt::LeftButton);
    const std::vector<std::pair<std::string, int>> expected = {
        {"dokuji", 0}, {"manual", 0}, {"update", 2}, {"shosai", 3}, {"print", 3}};
    EXPECT_EQ(calls, expected);
}

TEST_F(Overview, AutomaticCreationClosedWithoutCreatingDoesNotReload)
{
    seed();
    TFrmMainSelect screen(*context);
    test::showActive(&screen);
    bool opened = false;
    test::onNextModal([&](QWidget* modal) {
        auto* autoSc = qobject_cast<TFrmAutoSC*>(modal);
        ASSERT_NE(autoSc, nullptr);
        opened = true;
        addSchedule(9, 1, {}); // stored elsewhere meanwhile
        QTest::mouseClick(autoSc->bbtnClose, Qt::LeftButton);
    });
    QTest::mouseClick(screen.bbtnExec, Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(screen.model->rowCount(), 3);
}

// A clinic's ten years are too many rows to fetch before the window answers:
// the list shows its first page at once and fetches the rest between events.
// A sort, a search for a row and a reload each see the whole list exactly once.
TEST_F(Overview, ABigListShowsItsFirstPageAndFetchesTheRestBetweenEvents)
{
    addPatient(1, "山田太郎", "ﾔﾏﾀﾞﾀﾛｳ", 0, day("2020-04-01"));
    for (int kno = 1; kno <= 8; ++kno)
        addSchedule(kno, 1, {{10, 1, day("2024-05-01")}}, kno % 3 == 0 ? 1 : 0, "第" + std::to_string(kno));
    auto screen = std::make_unique<TFrmMainSelect>(*context);
    test::showActive(screen.get());
    TGridModel& m = *screen->model;
    screen->setPageSizes(2, 3);
    const QStringList all = {"1", "2", "3", "4", "5", "6", "7", "8"};
    const auto waitForAll = [&] { QTRY_VERIFY_WITH_TIMEOUT(!screen->loading(), 5000); };

    screen->Proc_DispDBG();
    EXPECT_EQ(test::columnTexts(m, 0), QStringList({"1", "2"}));
    EXPECT_TRUE(screen->loading());
    EXPECT_EQ(screen->selectedKNO(), 1);
    waitForAll();
    EXPECT_EQ(test::columnTexts(m, 0), all);
    EXPECT_EQ(screen->selectedKNO(), 1); // fetching more does not move the cursor

    // A sort while pages are missing sorts every row.
    screen->Proc_DispDBG();
    ASSERT_TRUE(screen->loading());
    test::clickTitle(screen->dbgMei, 8); // 備考 descending after the first sort
    EXPECT_FALSE(screen->loading());
    EXPECT_EQ(m.rowCount(), 8);
    test::clickTitle(screen->dbgMei, 0); // a new column: descending
    EXPECT_EQ(test::columnTexts(m, 0), QStringList({"8", "7", "6", "5", "4", "3", "2", "1"}));

    // Ctrl+End goes to the list's last row, not the last one fetched.
    screen->Proc_DispDBG();
    screen->dbgMei->setFocus();
    QTest::keyClick(screen->dbgMei, Qt::Key_End, Qt::ControlModifier);
    EXPECT_FALSE(screen->loading());
    EXPECT_EQ(screen->selectedKNO(), 8);

    // A row beyond the fetched pages is found.
    screen->Proc_DispDBG();
    ASSERT_TRUE(screen->locate(7));
    EXPECT_EQ(screen->selectedKNO(), 7);
    EXPECT_FALSE(screen->locate(99));

    // A reload while pages are pending drops the old list's pages.
    screen->Proc_DispDBG();
    screen->Proc_DispDBG();
    waitForAll();
    EXPECT_EQ(test::columnTexts(m, 0), all);

    // Pages wait while another operation's transaction is open (a dialog
    // asking in the middle of it), and come once it has ended.
    db().begin();
    screen->Proc_DispDBG();
    QTest::qWait(200);
    EXPECT_EQ(m.rowCount(), 2);
    db().rollback();
    waitForAll();
    EXPECT_EQ(test::columnTexts(m, 0), all);

    // The filter holds on every page.
    QTest::mouseClick(screen->cbKflg, Qt::LeftButton);
    waitForAll();
    EXPECT_EQ(test::columnTexts(m, 0), QStringList({"1", "2", "4", "5", "7", "8"}));
    EXPECT_TRUE(prompter.records().empty());
    screen->close();
}
