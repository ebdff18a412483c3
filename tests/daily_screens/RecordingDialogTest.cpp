// "実施入力" opened from the day list and the detail: its defaults, Enter
// recording with them, refusals, cancelling, a typed lot, and the detail's
// record panel and change history after a recording.
#include <algorithm>
#include <functional>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "daily/DoseRecords.h"
#include "daily/FrmDaySC.h"
#include "daily/FrmHistory.h"
#include "daily/FrmJissi.h"
#include "daily/FrmMeiVakzin.h"
#include "tests/daily_screens/DailyScreensFixture.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"

using namespace rimo;
using namespace rimo::ui;
using test::day;

namespace {

// The day list's shown day and dose 2's due date. The refusal cases are set against it: patient 2
// was born on 2024-01-10, and lot HB000 expired on 2024-05-15, which is before this day.
const Date kDay = day("2024-06-01");

// Two children whose Hib dose 2 is due on 2024-06-01 (dose 1 given); the
// Hib product with one usable lot, an expired one and a retired one;
// another vaccine's lot; one doctor.
// A database of its own for each test: records are never deleted.
class RecordingDialog : public test::DailyScreens {
protected:
    // Passing DatabasePer::Test gives each test a fresh database. That is why the refusal and
    // cancel tests can expect records() to be empty even after the first test has written records.
    RecordingDialog() : DailyScreens(DatabasePer::Test) {}
    void SetUp() override
    {
        // The base SetUp runs first, so the fixture's database and context are ready before any
        // master row is inserted.
        DailyScreens::SetUp();
        // Product 101 belongs to vaccine 10, the one whose dose 2 is due. Product 201 belongs to
        // vaccine 20, so its lot XX1 is refused as another vaccine's lot.
        addProduct(101, 10, "ヒブ製品甲");
        addProduct(201, 20, "別ワクチン製剤");
        // HB001 is the only lot of product 101 that is unexpired on kDay and usable. The dialog
        // therefore takes it by default. Once HB002 is added later, no lot is taken by default.
        addLot(101, "HB001", "2030-12-31");
        addLot(101, "HB000", "2024-05-15");
        // A useflg of 0 keeps HB009 out of every lot list, even though its expiry is the latest.
        addLot(101, "HB009", "2031-01-31", 0);
        addLot(201, "XX1", "2030-12-31");
        // The only user row, with DOCFLG 1. The doctor combo starts on its USERNM, and records
        // store its USERID as DOCID.
        db().exec("INSERT INTO \"RIMO\".\"M_USER\" (\"USERID\", \"PASSW\", \"USERNM\", \"USERKANA\", \"RANK\","
                  " \"DOCFLG\") VALUES ('yamada', 'pw', '山田医師', 'やまだ', 2, 1)");
        addPatient(1, "山田太郎", "ﾔﾏﾀﾞﾀﾛｳ", 0, day("2024-01-01"));
        addPatient(2, "阿部花子", "ｱﾍﾞﾊﾅｺ", 1, day("2024-01-10"));
        // Both schedules share the same two doses of vaccine 10. Dose 1 carries the fourth value
        // 1, and dose 2 is due on kDay without it.
        for (int kno : {1, 2}) addSchedule(kno, kno, {{10, 1, day("2024-05-01"), 1}, {10, 2, kDay}});
    }

    void addProduct(int prdcd, int wcd, const std::string& name)
    {
        // ROUTE is always 1 here. PRDNM is the name the dialog shows in the lot detail and in the
        // lot tooltips.
        db().exec("INSERT INTO \"RIMO\".\"M_VAKZINPRD\" (\"PRDCD\", \"WCD\", \"PRDNM\", \"ROUTE\")"
                  " VALUES (:P, :W, :N, 1)",
                  db::Params().set("P", prdcd).set("W", wcd).set("N", name));
    }
    // useflg defaults to 1, so a lot is usable unless a caller passes 0. The expiry string is cast
    // to a date in SQL.
    void addLot(int prdcd, const std::string& lotno, const char* expiry, int useflg = 1)
    {
        db().exec("INSERT INTO \"RIMO\".\"M_VAKZINLOT\" (\"PRDCD\", \"LOTNO\", \"EXPDTE\", \"USEFLG\")"
                  " VALUES (:P, :L, CAST(:E AS date), :U)",
                  db::Params().set("P", prdcd).set("L", lotno).set("E", std::string(expiry)).set("U", useflg));
    }

    // The records written, as "KNO/WCD/RNO date product lot site doctor note".
    std::vector<std::string> records()
    {
        std::vector<std::string> out;
        // Each record row becomes one string built in SQL. COALESCE turns a NULL column into '-'.
        // For example, a recording with no site and no note reads "2/10/2 2024-06-01 101 HB002 -
        // yamada -". The rows are ordered by RECNO, so back() is the newest record.
        for (const auto& r : db().exec(
                 "SELECT \"KNO\" || '/' || \"WCD\" || '/' || \"RNO\" || ' ' || TO_CHAR(\"JDTE\", 'YYYY-MM-DD') || ' '"
                 " || COALESCE(\"PRDCD\"::text, '-') || ' ' || COALESCE(\"LOTNO\", '-') || ' '"
                 " || COALESCE(\"SITE\", '-') || ' ' || COALESCE(\"DOCID\", '-') || ' ' || COALESCE(\"BIKO\", '-')"
                 "  FROM \"RIMO\".\"D_VAKZINREC\" ORDER BY \"RECNO\""))
            out.push_back(db::textOf(r[0]));
        return out;
    }

    // The day list of 2024-06-01 with schedule `kno`'s row current.
    std::unique_ptr<TFrmDaySC> dayList(int kno)
    {
        auto screen = std::make_unique<TFrmDaySC>(*context);
        test::showActive(screen.get());
        // The day is set before makeCurrent searches the model, because the rows looked up are
        // that day's schedules.
        screen->setShownDay(kDay);
        makeCurrent(*screen, kno);
        return screen;
    }
    static void makeCurrent(TFrmDaySC& screen, int kno)
    {
        // findRow returns a negative row when the schedule is not on the shown day's list.
        const int row = screen.model->findRow("KNO", QVariant::fromValue<long long>(kno));
        // An ASSERT inside a void helper only returns from makeCurrent. The calling test still
        // records the failure but keeps running.
        ASSERT_GE(row, 0);
        screen.dbgMei->setCurrentIndex(screen.model->index(row, 0));
    }

    // What the dialog shows as it opens.
    struct Shown {
        QString patient, vaccine;
        Date date;
        QString lot, lotDetail, site, doctor;
        QString focus;
        // The defaulted comparison checks all eight fields. operator<< joins them with '|' so that
        // a failed EXPECT_EQ prints which field differs.
        bool operator==(const Shown&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Shown& s)
        {
            return out << QStringList{s.patient, s.vaccine,   QString::fromStdString(s.date.iso()),
                                      s.lot,     s.lotDetail, s.site,
                                      s.doctor,  s.focus}
                              .join(u'|')
                              .toStdString();
        }
    };
    // Every field is read directly from the dialog's widgets. lot is the combo's current text, so
    // it is empty when the dialog opens with no lot taken.
    static Shown shown(const TFrmJissi* d)
    {
        return {d->lblPatient->text(), d->lblVakzin->text(),      d->dtpJDte->date(),       d->cmbLot->currentText(),
                d->lblLot->text(),     d->cmbSite->currentText(), d->cmbDoc->currentText(), focusName(d)};
    }
    // The object name of the dialog's focused control, the lot field for its
    // line edit. The dialog's own focus is asked: on the test platform the
    // list behind may still count as the active window.
    static QString focusName(const TFrmJissi* d)
    {
        QWidget* focus = d->focusWidget();
        if (focus == d->cmbLot->lineEdit()) return d->cmbLot->objectName();
        // The result is an empty name when no child of the dialog has had the focus.
        return focus ? focus->objectName() : QString();
    }
    // A key, or keys typed, into the dialog's focused control.
    static void press(TFrmJissi* d, Qt::Key key) { QTest::keyClick(d->focusWidget(), key); }
    // The keys go to whatever has the focus. The caller must therefore know where the focus is,
    // for example the lot field when the dialog opens with no default lot.
    static void typeInto(TFrmJissi* d, const QString& text) { QTest::keyClicks(d->focusWidget(), text); }
};

} // namespace

TEST_F(RecordingDialog, OpensWithTheDefaultsAndEnterRecordsWithThem)
{
    // Schedule 2 belongs to patient 2, 阿部花子, who is due for Hib dose 2 on kDay.
    auto screen = dayList(2);
    Shown first;
    QString title;
    // The callback runs while the modal dialog is open. The assertions below it run only after the
    // click at 402 has returned.
    test::onNextJissi([&](TFrmJissi* d) {
        title = d->title();
        first = shown(d);
        // A site picked for the first child; Enter on "記録" records.
        d->cmbSite->setCurrentIndex(d->cmbSite->findText(QStringLiteral("左上腕")));
        // The dialog opens with the focus on bbtnKiroku, as the expected Shown states, so Return
        // presses it.
        press(d, Qt::Key_Return);
    });
    QTest::mouseClick(screen->bbtnJissi, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("実施入力"));
    EXPECT_EQ(first,
              (Shown{"2　阿部花子", "ヒブワクチン　2回目", kDay, "HB001", "ヒブ製品甲　期限 2030/12/31", "", "山田医師",
                     "bbtnKiroku"}));
    // Recording with valid defaults shows no prompt at all.
    EXPECT_TRUE(prompter.records().empty());
    // Schedule 2, vaccine 10, dose 2 on kDay, with lot HB001 of product 101, the picked site,
    // doctor yamada and no note.
    EXPECT_EQ(records(), std::vector<std::string>{"2/10/2 2024-06-01 101 HB001 左上腕 yamada -"});
    EXPECT_EQ(jflg(2, 10, 2), 1);
    // The day list keeps schedule 2 as its current row after the dialog closes.
    EXPECT_EQ(screen->model->value(screen->dbgMei->currentRow(), "KNO").toInt(), 2);

    // The next child of the day starts with the lot and site just recorded.
    makeCurrent(*screen, 1);
    Shown second;
    test::onNextJissi([&](TFrmJissi* d) {
        second = shown(d);
        press(d, Qt::Key_Return);
    });
    QTest::mouseClick(screen->bbtnJissi, Qt::LeftButton);
    // Compared with the first opening, only the site differs: it carries 左上腕 over from the
    // recording just made.
    EXPECT_EQ(second,
              (Shown{"1　山田太郎", "ヒブワクチン　2回目", kDay, "HB001", "ヒブ製品甲　期限 2030/12/31", "左上腕",
                     "山田医師", "bbtnKiroku"}));
    EXPECT_EQ(records().back(), "1/10/2 2024-06-01 101 HB001 左上腕 yamada -");
    EXPECT_EQ(jflg(1, 10, 2), 1);

    // "取消" asks nothing and opens no dialog.
    QTest::mouseClick(screen->bbtnTorikesi, Qt::LeftButton);
    // Only the done flag goes back to 0. The record written stays in D_VAKZINREC.
    EXPECT_EQ(jflg(1, 10, 2), 0);
    EXPECT_TRUE(prompter.records().empty());
}

TEST_F(RecordingDialog, ARefusalIsShownFocusesItsFieldAndWritesNothing)
{
    // Deriving "after today" from today() keeps the first case valid whatever day the test runs.
    const Date tomorrow = today().addDays(1);
    struct Case {
        const char* name;
        std::function<void(TFrmJissi*)> enter;
        std::string said;
        const char* field;
    };
    // Each case changes a single field from the valid defaults. Every message must name the value
    // at fault, such as the birth date or HB000's expiry.
    const Case cases[] = {
        {"date after today", [&](TFrmJissi* d) { d->dtpJDte->setDate(tomorrow); },
         "実施日に本日より後の日付は指定できません。", "dtpJDte"},
        {"date before birth", [](TFrmJissi* d) { d->dtpJDte->setDate(day("2023-12-31")); },
         "実施日が生年月日（2024/01/10）より前です。", "dtpJDte"},
        {"expired lot", [](TFrmJissi* d) { d->cmbLot->setEditText(QStringLiteral("HB000")); },
         "ロット「HB000」は実施日に有効期限（2024/05/15）を過ぎています。", "cmbLot"},
        {"another vaccine's lot", [](TFrmJissi* d) { d->cmbLot->setEditText(QStringLiteral("XX1")); },
         "ロット「XX1」（別ワクチン製剤）はヒブワクチンのロットではありません。", "cmbLot"},
        {"unknown lot", [](TFrmJissi* d) { d->cmbLot->setEditText(QStringLiteral("NOPE")); },
         "ロット「NOPE」は登録されていません。", "cmbLot"},
        {"control character in the note", [](TFrmJissi* d) { d->edtBiko->setText(QStringLiteral("発熱\tなし")); },
         "備考に制御文字が含まれています。", "edtBiko"},
    };
    auto screen = dayList(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the prompter per case lets the size check count only this case's warning.
        prompter.clear();
        bool open = false;
        QString focus;
        test::onNextJissi([&](TFrmJissi* d) {
            c.enter(d);
            // click() is used rather than Return, so the button is pressed wherever the focus is.
            d->bbtnKiroku->click();
            // This is read before reject(): a refusal must leave the dialog open.
            open = d->isVisible();
            focus = focusName(d);
            // Closing the dialog ends its modal loop. The click at 468 can then return, and the
            // next case can reopen the dialog.
            d->reject();
        });
        QTest::mouseClick(screen->bbtnJissi, Qt::LeftButton);
        ASSERT_EQ(prompter.records().size(), 1u);
        expectLast(MsgKind::Warning, "実施処理", c.said);
        EXPECT_TRUE(open);
        EXPECT_EQ(focus, QString::fromLatin1(c.field));
        EXPECT_EQ(records(), std::vector<std::string>{});
        EXPECT_EQ(jflg(2, 10, 2), 0);
    }
}

TEST_F(RecordingDialog, EscapeAndCancelWriteNothing)
{
    auto screen = dayList(2);
    const std::pair<const char*, std::function<void(TFrmJissi*)>> ways[] = {
        {"Esc", [](TFrmJissi* d) { press(d, Qt::Key_Escape); }},
        {"キャンセル", [](TFrmJissi* d) { QTest::mouseClick(d->bbtnCancel, Qt::LeftButton); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        bool closed = false;
        // The init-capture copies this case's std::function into the callback.
        test::onNextJissi([&, leave = leave](TFrmJissi* d) {
            leave(d);
            // This is checked inside the callback, right after leaving, while the dialog object is
            // still reachable.
            closed = !d->isVisible();
        });
        QTest::mouseClick(screen->bbtnJissi, Qt::LeftButton);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(prompter.records().empty());
        EXPECT_EQ(records(), std::vector<std::string>{});
        EXPECT_EQ(jflg(2, 10, 2), 0);
    }
}

TEST_F(RecordingDialog, ATypedLotNumberIsResolvedByEnterAndAScanKeepsItsSeparators)
{
    // Two usable lots: none is taken by default, and the lot field has the focus.
    addLot(101, "HB002", "2031-03-31");
    auto screen = dayList(2);
    Shown opened;
    QStringList lotList;
    QString scanText, afterScan, afterTyping;
    std::vector<std::string> saidAfterScan;
    bool openAfterScan = false;
    test::onNextJissi([&](TFrmJissi* d) {
        opened = shown(d);
        // The tooltips list each usable lot with its product and expiry. HB000, HB009 and XX1 are
        // all absent, as checked at 538.
        for (int i = 0; i < d->cmbLot->count(); ++i) lotList << d->cmbLot->itemData(i, Qt::ToolTipRole).toString();
        // A scan the resolver cannot read: Enter warns and stays in the field,
        // which kept the scan's group separator.
        typeInto(d, QStringLiteral("0104912345678904"));
        // The separator comes as Ctrl+] with its control character.
        QKeyEvent separator(QEvent::KeyPress, Qt::Key_BracketRight, Qt::ControlModifier, QString(QChar(0x1D)));
        // The event is sent to the focused line edit. The check at 539 asserts that the 0x1D
        // character ends up in its text.
        QApplication::sendEvent(d->focusWidget(), &separator);
        typeInto(d, QStringLiteral("10HB002"));
        scanText = d->cmbLot->currentText();
        press(d, Qt::Key_Return);
        afterScan = focusName(d);
        openAfterScan = d->isVisible();
        // Every prompt shown so far is collected. Exactly one warning is expected, from the
        // unreadable scan.
        for (const PromptRecord& r : prompter.records()) saidAfterScan.push_back(kindName(r.kind));
        // The lot number typed: Enter fills in the product and moves on.
        d->cmbLot->lineEdit()->selectAll();
        typeInto(d, QStringLiteral("HB002"));
        press(d, Qt::Key_Return);
        afterTyping = focusName(d);
        // opened keeps the lot field as it was at opening, which is empty. Only the lot detail is
        // taken after HB002 has been resolved.
        opened.lotDetail = d->lblLot->text();
        // Enter through the site, the doctor and the note, then on "記録".
        for (int i = 0; i < 4; ++i) press(d, Qt::Key_Return);
    });
    QTest::mouseClick(screen->bbtnJissi, Qt::LeftButton);
    EXPECT_EQ(opened,
              (Shown{"2　阿部花子", "ヒブワクチン　2回目", kDay, "", "ヒブ製品甲　期限 2031/03/31", "", "山田医師",
                     "cmbLot"}));
    EXPECT_EQ(lotList, (QStringList{"HB001　ヒブ製品甲　期限 2030/12/31", "HB002　ヒブ製品甲　期限 2031/03/31"}));
    EXPECT_TRUE(scanText.contains(QChar(0x1D)));
    EXPECT_EQ(afterScan, QStringLiteral("cmbLot"));
    EXPECT_TRUE(openAfterScan);
    EXPECT_EQ(saidAfterScan, std::vector<std::string>{"warning"});
    EXPECT_EQ(afterTyping, QStringLiteral("cmbSite"));
    EXPECT_EQ(records(), std::vector<std::string>{"2/10/2 2024-06-01 101 HB002 - yamada -"});
}

TEST_F(RecordingDialog, AnotherDateGivenOffersTheLotsUsableThatDay)
{
    auto screen = dayList(2);
    QStringList before, after;
    QString typed;
    test::onNextJissi([&](TFrmJissi* d) {
        const auto items = [&] {
            QStringList out;
            for (int i = 0; i < d->cmbLot->count(); ++i) out << d->cmbLot->itemText(i);
            return out;
        };
        before = items();
        // The lot is typed before the date changes, so the check at 569 shows that the refilled
        // list keeps the typed text.
        d->cmbLot->setEditText(QStringLiteral("HB001"));
        // HB000 expired on 2024-05-15: usable on a date given before that.
        d->dtpJDte->setDate(day("2024-05-10"));
        after = items();
        typed = d->cmbLot->currentText();
        d->reject();
    });
    QTest::mouseClick(screen->bbtnJissi, Qt::LeftButton);
    EXPECT_EQ(before, QStringList{QStringLiteral("HB001")});
    // On 2024-05-10 HB000 is still unexpired and appears before HB001. HB009 stays out because it
    // is retired.
    EXPECT_EQ(after, (QStringList{QStringLiteral("HB000"), QStringLiteral("HB001")}));
    EXPECT_EQ(typed, QStringLiteral("HB001"));
}

TEST_F(RecordingDialog, TheDetailShowsTheRecordOfItsRowAndTheHistory)
{
    // A schedule of its own for patient 2, with a third dose left open, so three rows can be
    // compared.
    addSchedule(77, 2, {{10, 1, day("2024-05-01"), 1}, {10, 2, kDay}, {10, 3, day("2024-07-01")}});
    TFrmMeiVakzin screen(*context);
    // FKNO is set before the screen is shown; showing it is what these rows are displayed from.
    screen.FKNO = 77;
    test::showActive(&screen);
    const auto panelAt = [&](int row) {
        // Changing the current row is what refills lblRecord.
        screen.dbgMei->setCurrentIndex(screen.model->index(row, 0));
        return screen.lblRecord->text();
    };
    // Dose 1 was given without a record; open doses show nothing.
    EXPECT_EQ(panelAt(0), QStringLiteral("実施記録なし"));
    EXPECT_EQ(panelAt(1), QString());

    // Recorded today, the day the detail's dialog starts with.
    Date shownDate;
    test::onNextJissi([&](TFrmJissi* d) {
        shownDate = d->dtpJDte->date();
        d->edtBiko->setText(QStringLiteral("左上腕に発赤なし"));
        // The note has no control characters, so the recording is accepted.
        d->bbtnKiroku->click();
    });
    QTest::mouseClick(screen.bbtnJissi, Qt::LeftButton);
    EXPECT_EQ(shownDate, today());
    // After recording, the detail stays on the dose just recorded.
    ASSERT_EQ(screen.dbgMei->currentRow(), 1);
    const auto stored = recordsOfSchedule(db(), 77);
    ASSERT_EQ(stored.size(), 1u);
    // The panel text must equal describeRecord of the single stored row. startsWith then pins the
    // leading fields of that text.
    EXPECT_EQ(screen.lblRecord->text(), QString::fromStdString(describeRecord(stored[0])));
    EXPECT_TRUE(screen.lblRecord->text().startsWith(
        QStringLiteral("実施日 %1　ロット HB001（ヒブ製品甲）　医師 山田医師　備考 左上腕に発赤なし")
            .arg(QString::fromStdString(today().slashed()))));
    EXPECT_EQ(panelAt(2), QString());
    EXPECT_EQ(panelAt(0), QStringLiteral("実施記録なし"));

    // "履歴": the schedule's writes, the recording among them.
    QStringList titles, targets, changes;
    QString title, subject;
    test::onNextModal([&](QWidget* modal) {
        auto* history = qobject_cast<TFrmHistory*>(modal);
        ASSERT_NE(history, nullptr) << modal->metaObject()->className();
        title = history->title();
        subject = history->lblSubject->text();
        const TGridModel& m = *history->model;
        for (int c = 0; c < m.columnCount(); ++c) titles << m.headerData(c, Qt::Horizontal).toString();
        // Column 3 holds what each change targeted, and column 5 holds its content.
        targets = test::columnTexts(m, 3);
        changes = test::columnTexts(m, 5);
        // Escape on the grid closes the history dialog, which ends its modal loop.
        QTest::keyClick(history->dbgHist, Qt::Key_Escape);
    });
    QTest::mouseClick(screen.bbtnHistory, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("変更履歴"));
    EXPECT_EQ(subject, QStringLiteral("管理№ 77　患者ID 2　阿部花子"));
    EXPECT_EQ(titles, (QStringList{"日時", "ユーザー", "操作", "対象", "項目", "内容"}));
    EXPECT_TRUE(targets.contains(QStringLiteral("接種記録　追加"))) << targets.join(u',').toStdString();
    EXPECT_TRUE(targets.contains(QStringLiteral("接種予定　変更"))) << targets.join(u',').toStdString();
    // The recording must appear as the done flag of the schedule changing from 0 to 1.
    const auto given = std::find_if(changes.begin(), changes.end(),
                                    [](const QString& c) { return c.contains(QStringLiteral("実施 0 → 1")); });
    EXPECT_NE(given, changes.end()) << changes.join(u'\n').toStdString();
}
