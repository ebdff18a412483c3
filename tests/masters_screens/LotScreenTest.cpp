/*
 * Exercises the product and lot maintenance screen: saving products with their checks, adding,
 * retiring and reusing lots of the current product, and filling the lot editor from a scanned or
 * typed barcode. Each test runs on a fresh database from MastersScreens. The second test seeds
 * products and lots through Lots directly before the screen opens, so its scan cases find them.
 * Most checks compare both the grids and the M_VAKZINPRD and M_VAKZINLOT rows.
 */
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include "masters/FrmMntLot.h"
#include "masters/Lots.h"
#include "tests/masters_screens/MastersFixture.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"

using namespace rimo;
using namespace rimo::ui;
using test::MastersScreens;

namespace {

// The 14-digit forms in which the screen stores and shows the two products' GTINs.
const QString kGtinHib = QStringLiteral("04987123456784");
const QString kGtinMr = QStringLiteral("04987654321018");

// With RIMO_SCREENSHOT_DIR set, the screen as it looks now is written there.
void screenshot(QWidget* window, const QString& name)
{
    // Does nothing unless the variable is set; otherwise the image is written as <dir>/<name>.png.
    const QByteArray shots = qgetenv("RIMO_SCREENSHOT_DIR");
    if (!shots.isEmpty()) window->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(name + ".png"));
}

} // namespace

TEST_F(MastersScreens, LotScreenAddsProductsAndLotsThroughItsEditors)
{
    TFrmMntLot form(*context);
    test::showActive(&form);
    EXPECT_EQ(form.title(), QStringLiteral("製品・ロットメンテ"));
    EXPECT_EQ(titles(form.dbgPrd), (QStringList{"CD", "ワクチン", "製品名", "メーカー", "経路", "ＧＴＩＮ"}));
    EXPECT_EQ(titles(form.dbgLot), (QStringList{"ロット番号", "有効期限", "状態"}));
    EXPECT_EQ(form.lblPrdCd->text(), QStringLiteral("新規"));
    EXPECT_EQ(QApplication::focusWidget(), form.edtScan);

    // A refused product keeps the focus on its field and writes nothing.
    click(form.bbtnSavePrd);
    // Saving with no vaccine chosen warns under the screen's title and moves the focus to the
    // vaccine box.
    expectLast(MsgKind::Warning, "製品・ロットメンテ", "ワクチンが選択されていません。");
    EXPECT_EQ(QApplication::focusWidget(), form.cmbVakzin);
    form.cmbVakzin->setCurrentIndex(form.cmbVakzin->findData(10));
    type(form.edtPrdNm, QStringLiteral("ヒブ製品"));
    type(form.edtGtin, QStringLiteral("4987123456783"));
    click(form.bbtnSavePrd);
    EXPECT_EQ(prompter.lastText(), "ＧＴＩＮのチェックデジットが正しくありません。");
    EXPECT_EQ(QApplication::focusWidget(), form.edtGtin);
    // Neither refusal wrote a product row.
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_VAKZINPRD\""), 0);

    // Saved: listed, current, and the editor shows it as stored.
    type(form.edtGtin, QStringLiteral("4987123456784"));
    type(form.edtMaker, QStringLiteral("メーカーＡ"));
    form.cmbRoute->setCurrentIndex(form.cmbRoute->findText(QStringLiteral("筋肉内")));
    click(form.bbtnSavePrd);
    // The 13-digit GTIN that was typed is stored padded to 14 digits, the route 筋肉内 is stored as
    // code 2, and the first product gets code 1.
    EXPECT_EQ(text("SELECT \"PRDCD\" || '/' || \"WCD\" || '/' || \"PRDNM\" || '/' || \"MAKER\" || '/' || \"ROUTE\""
                   " || '/' || \"GTIN\" FROM \"RIMO\".\"M_VAKZINPRD\""),
              "1/10/ヒブ製品/メーカーＡ/2/04987123456784");
    EXPECT_EQ(column(form.dbgPrd, 2), QStringList{"ヒブ製品"});
    EXPECT_EQ(column(form.dbgPrd, 4), QStringList{"筋肉内"});
    EXPECT_EQ(form.dbgPrd->currentRow(), 0);
    EXPECT_EQ(form.lblPrdCd->text(), QStringLiteral("1"));
    EXPECT_EQ(form.edtGtin->text(), kGtinHib);
    // The lot editor follows the saved product, which is now the current one.
    EXPECT_EQ(form.lblLotPrd->text(), QStringLiteral("ヒブ製品"));

    // A second product through 新規; the first stays as it was.
    click(form.bbtnNewPrd);
    // 新規 empties the editor and sets the code label back to new, so the next save adds a product
    // instead of changing product 1.
    EXPECT_EQ(form.lblPrdCd->text(), QStringLiteral("新規"));
    EXPECT_TRUE(form.edtPrdNm->text().isEmpty());
    form.cmbVakzin->setCurrentIndex(form.cmbVakzin->findData(50));
    type(form.edtPrdNm, QStringLiteral("ＭＲ製品"));
    click(form.bbtnSavePrd);
    EXPECT_EQ(column(form.dbgPrd, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(form.lblPrdCd->text(), QStringLiteral("2"));

    // A lot of the current product.
    form.dbgPrd->setCurrentIndex(form.prdModel->index(0, 0));
    EXPECT_EQ(form.lblPrdCd->text(), QStringLiteral("1"));
    // The lot number is checked before the expiry date, and each refusal puts the focus on the
    // field that is missing.
    click(form.bbtnAddLot);
    EXPECT_EQ(prompter.lastText(), "ロット番号が未入力です。");
    EXPECT_EQ(QApplication::focusWidget(), form.edtLotNo);
    type(form.edtLotNo, QStringLiteral("H001"));
    click(form.bbtnAddLot);
    EXPECT_EQ(prompter.lastText(), "有効期限が未入力です。");
    EXPECT_EQ(QApplication::focusWidget(), form.dtpExpiry);
    form.dtpExpiry->setDate(test::day("2027-03-31"));
    click(form.bbtnAddLot);
    // A new lot is stored in use, with USEFLG 1.
    EXPECT_EQ(text("SELECT \"PRDCD\" || '/' || \"LOTNO\" || '/' || \"EXPDTE\" || '/' || \"USEFLG\""
                   " FROM \"RIMO\".\"M_VAKZINLOT\""),
              "1/H001/2027-03-31/1");
    EXPECT_EQ(column(form.dbgLot, 0), QStringList{"H001"});
    EXPECT_EQ(column(form.dbgLot, 1), QStringList{"2027/03/31"});
    EXPECT_EQ(column(form.dbgLot, 2), QStringList{"使用中"});
    EXPECT_EQ(form.dbgLot->currentRow(), 0);
    // Adding the same lot number to the same product again is refused.
    click(form.bbtnAddLot);
    EXPECT_EQ(prompter.lastText(), "ロット「H001」はこの製品に登録済みです。");

    // Retired and put back in use from the list.
    click(form.bbtnRetire);
    // count() returns the first cell as an int, so here it reads the USEFLG value itself, which is
    // 0 once the lot is retired.
    EXPECT_EQ(count("SELECT \"USEFLG\" FROM \"RIMO\".\"M_VAKZINLOT\""), 0);
    EXPECT_EQ(column(form.dbgLot, 2), QStringList{"使用中止"});
    // Retiring a lot that is already retired is refused with a message.
    click(form.bbtnRetire);
    EXPECT_EQ(prompter.lastText(), "ロット「H001」は既に使用中止になっています。");
    click(form.bbtnReuse);
    EXPECT_EQ(count("SELECT \"USEFLG\" FROM \"RIMO\".\"M_VAKZINLOT\""), 1);
    EXPECT_EQ(column(form.dbgLot, 2), QStringList{"使用中"});

    // The other product has no lots.
    form.dbgPrd->setCurrentIndex(form.prdModel->index(1, 0));
    // The lot grid is reloaded for the product that is now current.
    EXPECT_EQ(form.lotModel->rowCount(), 0);
}

TEST_F(MastersScreens, LotScreenScanFillsTheLotEditor)
{
    {
        // Seeds two products and two lots of the second one, one of them retired, before the
        // screen loads its grids.
        Lots lots(db(), prompter);
        ASSERT_EQ(lots.saveProduct({0, 10, "ヒブ製品", "メーカーＡ", 2, kGtinHib.toStdString()}), 1);
        ASSERT_EQ(lots.saveProduct({0, 50, "ＭＲ製品", "メーカーＢ", 1, kGtinMr.toStdString()}), 2);
        ASSERT_TRUE(lots.addLot(2, "M001", test::day("2026-09-30")));
        ASSERT_TRUE(lots.addLot(2, "M000", test::day("2026-03-31")));
        ASSERT_TRUE(lots.retireLot(2, "M000"));
    }
    TFrmMntLot form(*context);
    test::showActive(&form);
    EXPECT_EQ(form.dbgPrd->currentRow(), 0);
    prompter.clear();

    // A package of an unregistered lot: its product made current, the lot
    // editor filled, the add button next.
    type(form.edtScan, QStringLiteral("]d201") + kGtinMr + QStringLiteral("1727050010M777"));
    // Return sends the scan; the unregistered lot raises no prompt but makes product 2 current and
    // fills the editor.
    test::typeKey(Qt::Key_Return);
    EXPECT_TRUE(prompter.records().empty());
    EXPECT_EQ(form.lblPrdCd->text(), QStringLiteral("2"));
    EXPECT_EQ(form.lblLotPrd->text(), QStringLiteral("ＭＲ製品"));
    EXPECT_EQ(form.edtLotNo->text(), QStringLiteral("M777"));
    EXPECT_EQ(form.dtpExpiry->date(), test::day("2027-05-31"));
    EXPECT_TRUE(form.edtScan->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), form.bbtnAddLot);
    // The retired lot M000 is still listed, ahead of M001.
    EXPECT_EQ(column(form.dbgLot, 0), (QStringList{"M000", "M001"}));
    screenshot(&form, QStringLiteral("TFrmMntLot"));
    click(form.bbtnAddLot);
    EXPECT_EQ(column(form.dbgLot, 0), (QStringList{"M000", "M001", "M777"}));
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_VAKZINLOT\" WHERE \"LOTNO\" = 'M777'"
                    " AND \"EXPDTE\" = '2027-05-31' AND \"PRDCD\" = 2"),
              1);

    // A known lot, in the printed form: selected in the list.
    form.dbgPrd->setCurrentIndex(form.prdModel->index(0, 0));
    // The printed form with bracketed AIs is read as well; it moves the current product from 1 to
    // 2 to find lot M001.
    type(form.edtScan, QStringLiteral("(01)") + kGtinMr + QStringLiteral("(17)260930(10)M001"));
    test::typeKey(Qt::Key_Tab);
    EXPECT_EQ(form.lblPrdCd->text(), QStringLiteral("2"));
    EXPECT_EQ(form.dbgLot->currentRow(), form.lotModel->findRow(QStringLiteral("LOTNO"), QStringLiteral("M001")));
    // When the lot is found, the focus stays on the scan field for the next package.
    EXPECT_EQ(QApplication::focusWidget(), form.edtScan);

    // An unknown product: said so, and a new product begun with its GTIN.
    type(form.edtScan, QStringLiteral("010498799988877117270331") + QStringLiteral("10Z1"));
    test::typeKey(Qt::Key_Tab);
    EXPECT_EQ(prompter.lastText(), "このバーコードの製品は登録されていません。（GTIN 04987999888771）");
    EXPECT_EQ(form.lblPrdCd->text(), QStringLiteral("新規"));
    EXPECT_EQ(form.edtGtin->text(), QStringLiteral("04987999888771"));
    // A new product is begun with the scanned GTIN, and the focus goes to the vaccine box, the
    // first field that saving checks.
    EXPECT_EQ(QApplication::focusWidget(), form.cmbVakzin);

    // No barcode: said so, the text kept for another try.
    type(form.edtScan, QStringLiteral("M001"));
    test::typeKey(Qt::Key_Tab);
    // Text with no AI structure is refused and left in the field.
    EXPECT_EQ(prompter.lastText(), "バーコードを読み取れませんでした。もう一度読み取ってください。");
    EXPECT_EQ(form.edtScan->text(), QStringLiteral("M001"));
    EXPECT_EQ(QApplication::focusWidget(), form.edtScan);
    // None of the scans added a product.
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_VAKZINPRD\""), 2);
}
