// Each screen at the size it is used at: every caption fits its control and
// the grid columns fit the grid. With RIMO_SCREENSHOT_DIR set, the pictures
// are written there for a look.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "daily/FrmDaySC.h"
#include "daily/FrmHistory.h"
#include "daily/FrmJissi.h"
#include "daily/FrmMainSelect.h"
#include "daily/FrmMeiVakzin.h"
#include "masters/FrmMntKanja.h"
#include "masters/FrmSrcKanja.h"
#include "schedule/FrmAutoSC.h"
#include "tests/daily_screens/DailyScreensFixture.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"

using namespace rimo;
using namespace rimo::ui;
using test::day;

namespace {

// Captions cut off by their control, as "objectName: text".
QStringList clipped(QWidget* window)
{
    // Collects one entry per control whose text does not fit, formatted as class, object name and
    // text. An empty result means no caption is cut.
    QStringList out;
    const auto name = [](QWidget* w, const QString& text) {
        return QStringLiteral("%1 %2: %3")
            .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
    };
    for (QLabel* l : window->findChildren<QLabel*>()) {
        // Hidden, empty and word-wrapped labels are skipped; a wrapping label breaks its text
        // instead of cutting it.
        if (!l->isVisible() || l->text().isEmpty() || l->wordWrap()) continue;
        if (l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width()
            || l->fontMetrics().height() > l->height())
            out << name(l, l->text());
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty()) continue;
        const bool box = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
        // Check and radio boxes are measured by their size hint, which includes the indicator.
        // Other buttons need the text width plus 8, and 20 more with an icon. For example, text 60
        // px wide with an icon needs 88.
        const int need = box ? b->sizeHint().width()
                             : b->fontMetrics().horizontalAdvance(b->text()) + (b->icon().isNull() ? 0 : 20) + 8;
        if (need > b->width()) out << name(b, b->text());
    }
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        if (g->isVisible() && g->fontMetrics().horizontalAdvance(g->title()) + 16 > g->width())
            out << name(g, g->title());
    for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
        if (!e->isVisible() || e->text().isEmpty()) continue;
        // A TplDateEdit has 22 px at its right end taken off the room for the text.
        if (e->fontMetrics().horizontalAdvance(e->text()) + 8 > e->width() - (qobject_cast<TplDateEdit*>(e) ? 22 : 0))
            out << name(e, e->text());
    }
    for (TDBGrid* g : window->findChildren<TDBGrid*>()) {
        int sum = 0;
        for (int c = 0; c < g->model()->columnCount(); ++c) sum += g->columnWidth(c);
        // The grid fails when its columns together are wider than its viewport, which would need
        // horizontal scrolling.
        if (sum > g->viewport()->width())
            out << name(g, QStringLiteral("columns %1 > %2").arg(sum).arg(g->viewport()->width()));
    }
    return out;
}

// Lets pending layout run, checks for cut captions, and saves a picture only when
// RIMO_SCREENSHOT_DIR is set.
void look(QWidget* window, const char* file)
{
    QApplication::processEvents();
    EXPECT_EQ(clipped(window), QStringList()) << file;
    const QByteArray dir = qgetenv("RIMO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(file)));
}

// A maximised screen on a 1280 x 800 desktop.
void asMaximised(QWidget* window)
{
    test::showActive(window);
    window->showNormal();
    // 1280 x 800 less 30 px in height for the desktop's taskbar, so the window is 1280 x 770.
    window->setGeometry(0, 0, 1280, 800 - 30);
    QApplication::processEvents();
}

// A screen taking the whole of a `size` desktop.
void onDesktop(QWidget* window, QSize size)
{
    test::showActive(window);
    window->showNormal();
    window->setGeometry(QRect(QPoint(0, 0), size));
    QApplication::processEvents();
}

// A dialog over the screen behind it, as one picture of the desktop. A
// field may be `scrolling`: a scanner's raw text, read the moment Enter comes.
void lookOver(QWidget* screen, QWidget* dialog, const char* file, bool scrolling = false)
{
    QApplication::processEvents();
    // Raw scanner text is expected to overrun the field, so the cut-caption check is skipped for
    // that picture.
    if (!scrolling) EXPECT_EQ(clipped(dialog), QStringList()) << file;
    const QByteArray dir = qgetenv("RIMO_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QPixmap desktop = screen->grab();
    QPainter painter(&desktop);
    const QPixmap front = dialog->grab();
    // Centres the dialog on the screen picture. For example, a 600 wide dialog on a 1366 wide
    // screen is drawn at x 383.
    painter.drawPixmap((desktop.width() - front.width()) / 2, (desktop.height() - front.height()) / 2, front);
    painter.end();
    desktop.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(file)));
}

} // namespace

class Layout : public test::DailyScreens {
protected:
    void SetUp() override
    {
        DailyScreens::SetUp();
        // The addresses and phone numbers are full-length values for the layout check.
        addPatient(1201, "小児科花子", "ｼｮｳﾆｶﾊﾅｺ", 1, day("2023-12-31"), "東京都千代田区丸の内一丁目", "03-1234-5678");
        addPatient(88, "山田太郎", "ﾔﾏﾀﾞﾀﾛｳ", 0, day("2019-04-30"), "大阪府大阪市北区梅田", "06-9876-5432");
        // Both schedules have doses on 2024-06-03, mixing open and given ones, and that day is
        // closed so the badge shows in the pictures.
        addSchedule(1, 1201, {{10, 1, day("2024-06-03")}, {20, 1, day("2024-06-03"), 1}, {100, 1, day("2024-06-03")}},
                    0, "初回は母と来院", day("2024-05-20"));
        addSchedule(2, 88, {{50, 1, day("2024-06-03"), 1}}, 1, "", day("2024-05-21"));
        closeDay(day("2024-06-03"));
    }
};

TEST_F(Layout, RegisterAndSearch)
{
    TFrmMntKanja screen(*context);
    test::showActive(&screen);
    screen.nedtID->setValue(1201);
    // Setting the ID alone does not fill the form; Proc_DspKanja loads patient 1201 into it.
    screen.Proc_DspKanja();
    EXPECT_EQ(screen.size(), QSize(640, 570));
    look(&screen, "FrmMntKanja.png");

    TFrmSrcKanja search(*context);
    test::showActive(&search);
    search.Proc_DispDBG();
    EXPECT_EQ(search.minimumSize(), QSize(780, 450));
    look(&search, "FrmSrcKanja.png");
    // Shrinks the window to its minimum size and repeats the check there.
    search.resize(search.minimumSize());
    QApplication::processEvents();
    EXPECT_EQ(clipped(&search), QStringList()); // the columns keep within the grid at the least size
}

TEST_F(Layout, AutoSchedule)
{
    TFrmAutoSC screen(*context);
    test::showActive(&screen);
    screen.nedtID->setValue(1201);
    screen.Proc_DspKanja();
    screen.lstvNSG->selectCodes({100});
    // Moves the selected code 100 into the target list so the picture shows a filled list.
    screen.lstvNS->moveSelectedFrom(screen.lstvNSG);
    screen.edtBiko->setText(QStringLiteral("初回は母と来院"));
    look(&screen, "FrmAutoSC.png");
}

TEST_F(Layout, OverviewAndDayList)
{
    TFrmMainSelect overview(*context);
    asMaximised(&overview);
    look(&overview, "FrmMainSelect.png");

    TFrmDaySC dayList(*context);
    asMaximised(&dayList);
    dayList.setShownDay(day("2024-06-03"));
    look(&dayList, "FrmDaySC.png");
}

TEST_F(Layout, RecordingDialogRecordPanelAndHistory)
{
    // ON CONFLICT DO NOTHING keeps these inserts from failing when the rows already exist in the
    // shared database.
    db().exec("INSERT INTO \"RIMO\".\"M_VAKZINPRD\" (\"PRDCD\", \"WCD\", \"PRDNM\", \"MAKER\", \"ROUTE\")"
              " VALUES (101, 10, 'ヒブ製品甲', '第一製薬', 1) ON CONFLICT DO NOTHING");
    db().exec("INSERT INTO \"RIMO\".\"M_VAKZINLOT\" (\"PRDCD\", \"LOTNO\", \"EXPDTE\") VALUES"
              " (101, 'HB001', DATE '2030-12-31'), (101, 'HB002', DATE '2031-03-31') ON CONFLICT DO NOTHING");
    db().exec("INSERT INTO \"RIMO\".\"M_USER\" (\"USERID\", \"PASSW\", \"USERNM\", \"USERKANA\", \"RANK\","
              " \"DOCFLG\") VALUES ('yamada', 'pw', '山田一郎', 'やまだいちろう', 2, 1) ON CONFLICT DO NOTHING");

    // The day list with the dialog open and a lot number typed, on both desktops.
    for (const auto& [size, file] :
         {std::pair(QSize(1366, 768), "FrmJissi-1366x768.png"), std::pair(QSize(1024, 768), "FrmJissi-1024x768.png")}) {
        // Tags each failure with the picture's file name, so the two desktop sizes can be told
        // apart.
        SCOPED_TRACE(file);
        TFrmDaySC dayList(*context);
        onDesktop(&dayList, size);
        dayList.setShownDay(day("2024-06-03"));
        dayList.dbgMei->setCurrentIndex(dayList.model->index(dayList.model->findRow("WCD", 10LL), 0));
        // The file name is copied into the handler by an init-capture.
        test::onNextJissi([&, file = file](TFrmJissi* d) {
            d->cmbLot->setFocus();
            // Keys go to whatever holds the focus after setFocus, so they reach the combo's edit
            // field.
            QTest::keyClicks(d->focusWidget(), QStringLiteral("HB002"));
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            d->cmbSite->setCurrentIndex(d->cmbSite->findText(QStringLiteral("左上腕")));
            d->edtBiko->setText(QStringLiteral("接種後30分待機、異常なし"));
            // Choosing HB002 shows its product and its expiry date.
            EXPECT_EQ(d->lblLot->text(), QStringLiteral("ヒブ製品甲　期限 2031/03/31"));
            lookOver(&dayList, d, file);
            // The dialog is rejected, so nothing is recorded in this loop.
            d->reject();
        });
        QTest::mouseClick(dayList.bbtnJissi, Qt::LeftButton);
    }

    // A package scanned into the lot field: the scanner types the barcode's
    // element string (GTIN, expiry, lot) and Enter. The lot is new, so the
    // dialog offers to add it; answered Yes, it fills product and expiry and
    // the dose is recorded with it.
    db().exec("UPDATE \"RIMO\".\"M_VAKZINPRD\" SET \"GTIN\" = '04987000000017' WHERE \"PRDCD\" = 101");
    {
        TFrmDaySC dayList(*context);
        onDesktop(&dayList, QSize(1366, 768));
        dayList.setShownDay(day("2024-06-03"));
        dayList.dbgMei->setCurrentIndex(dayList.model->index(dayList.model->findRow("WCD", 10LL), 0));
        // Yes to the offer to register the unknown lot.
        prompter.queueAnswer(true);
        test::onNextJissi([&](TFrmJissi* d) {
            d->cmbLot->setFocus();
            d->cmbLot->setEditText({});
            QTest::keyClicks(d->focusWidget(), QStringLiteral("]d201049870000000171731033110HB003"));
            // The picture is taken before Enter, while the field still holds the raw scanned text.
            lookOver(&dayList, d, "FrmJissi-scan-typed-1366x768.png", true);
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            // After Enter, the field holds only the lot number taken from the scan.
            EXPECT_EQ(d->cmbLot->currentText(), QStringLiteral("HB003"));
            EXPECT_EQ(d->lblLot->text(), QStringLiteral("ヒブ製品甲　期限 2031/03/31"));
            lookOver(&dayList, d, "FrmJissi-scanned-1366x768.png");
            d->bbtnKiroku->click();
        });
        QTest::mouseClick(dayList.bbtnJissi, Qt::LeftButton);
        EXPECT_TRUE(prompter.saw("ロット「HB003」（ヒブ製品甲、有効期限 2031/03/31）は未登録です。登録しますか？"));
        // Exactly one record with the new lot was written.
        EXPECT_EQ(intValue("SELECT count(*) FROM \"RIMO\".\"D_VAKZINREC\" WHERE \"LOTNO\" = 'HB003'"), 1);
        // Cancelled again, so the detail below records afresh.
        db().exec("UPDATE \"RIMO\".\"D_VAKZINMSC\" SET \"JFLG\" = 0, \"JDTE\" = NULL"
                  " WHERE \"KNO\" = 1 AND \"WCD\" = 10");
    }

    // The detail after a recording: the record under the grid, and the history.
    TFrmDaySC dayList(*context);
    test::showActive(&dayList);
    dayList.setShownDay(day("2024-06-03"));
    dayList.dbgMei->setCurrentIndex(dayList.model->index(dayList.model->findRow("WCD", 10LL), 0));
    test::onNextJissi([](TFrmJissi* d) {
        d->cmbLot->setEditText(QStringLiteral("HB001"));
        d->cmbSite->setCurrentIndex(d->cmbSite->findText(QStringLiteral("左上腕")));
        d->bbtnKiroku->click();
    });
    QTest::mouseClick(dayList.bbtnJissi, Qt::LeftButton);
    dayList.close();
    TFrmMeiVakzin detail(*context);
    // The schedule number is set before the screen is shown.
    detail.FKNO = 1;
    onDesktop(&detail, QSize(1366, 768));
    detail.dbgMei->setCurrentIndex(detail.model->index(detail.model->findRow("WCD", 10LL), 0));
    // The record line under the grid shows the date and lot of the dose just recorded.
    EXPECT_TRUE(detail.lblRecord->text().startsWith(QStringLiteral("実施日 2024/06/03　ロット HB001（ヒブ製品甲）")))
        << detail.lblRecord->text().toStdString();
    look(&detail, "FrmMeiVakzin-record-1366x768.png");
    // The history window opens modally from the detail screen. It is checked on its own, then
    // pictured over the detail, and closed to end the modal loop.
    test::onNextModal([&](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), QStringLiteral("TFrmHistory"));
        look(modal, "FrmHistory.png");
        lookOver(&detail, modal, "FrmHistory-over-detail-1366x768.png");
        modal->close();
    });
    QTest::mouseClick(detail.bbtnHistory, Qt::LeftButton);
}
