// The monthly counts and lot recall screens on the hand-counted fixture of
// tests/print/ReportFixture.h. With RIMO_SCREENSHOT_DIR set, the screens as
// they look are written there.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "print/FrmPreview.h"
#include "reports/FrmLotRecall.h"
#include "reports/FrmMonthlyCounts.h"
#include "tests/print/PrintFixture.h"
#include "tests/print/ReportFixture.h"
#include "tests/support/ScreenTest.h"
#include "ui/DateEdit.h"
#include "ui/Grid.h"

using namespace rimo;
using namespace rimo::reports;
using test::columnTexts;
using test::day;

namespace {

// A new database per test: the fixture's administration records cannot be
// deleted.
class ReportScreens : public test::ScreenTest {
protected:
    ReportScreens() : ScreenTest(DatabasePer::Test, "repscr", Connection::OwnForScreens, "repscr-") {}
    static void SetUpTestSuite()
    {
        test::ensureFonts();
        ScreenTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Seeds the fixture after the base setup has made this test's database, so every count
        // expected below comes from it.
        test::seedReportFixture(db());
    }

    static void screenshot(QWidget* window, const QString& name)
    {
        const QByteArray shots = qgetenv("RIMO_SCREENSHOT_DIR");
        if (!shots.isEmpty()) window->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(name + ".png"));
    }

    // Presses a button that opens the preview and hands the preview to `check`.
    static void withPreview(QPushButton* button, const std::function<void(print::TFrmPreview&)>& check)
    {
        // Any other modal counts as a failure but is still closed, so the click returns; `seen`
        // then reports a preview that never came.
        bool seen = false;
        test::onNextModal([&](QWidget* modal) {
            auto* preview = qobject_cast<print::TFrmPreview*>(modal);
            if (preview) {
                seen = true;
                check(*preview);
            } else {
                ADD_FAILURE() << "not the preview: " << modal->metaObject()->className();
            }
            modal->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(seen) << "no preview opened";
    }

    // Presses "CSV出力", checks the proposed name and saves to `file`.
    static void saveCsv(QPushButton* button, const QString& proposed, const std::string& file)
    {
        bool seen = false;
        test::onNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            // The lookup succeeds only when the dialog is Qt's own widget dialog with its name
            // field. Otherwise the test fails and closes whatever opened.
            auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name) {
                ADD_FAILURE() << "no file dialog";
                modal->close();
                return;
            }
            seen = true;
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(name->text(), proposed);
            name->setText(QString::fromStdString(file));
            static_cast<QDialog*>(dialog)->accept();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(seen) << "no file dialog opened";
    }

    static std::string readFile(const std::filesystem::path& file)
    {
        // Read in binary so the byte order mark and the CRLF line ends come back byte for byte.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path scratch(const std::string& name)
    {
        // Scratch files go into the parent of the settings folder, which is created if it is
        // missing.
        const auto dir = settings->folder().parent_path();
        std::filesystem::create_directories(dir);
        return dir / name;
    }
};

} // namespace

TEST_F(ReportScreens, MonthlyCountsShowTheDosesOfTheSelectedCount)
{
    TFrmMonthlyCounts form(*context, nullptr);
    test::showActive(&form);
    EXPECT_EQ(form.title(), QStringLiteral("月別接種件数"));
    EXPECT_LE(form.width(), 1024);
    EXPECT_LE(form.height(), 768 - 40);
    // The previous month by the server's date.
    const Date previous = today().addMonths(-1);
    EXPECT_EQ(form.dtpMonth->date(), Date::fromYmd(previous.year(), previous.month(), 1));

    form.dtpMonth->setDate(day("2026-11-01"));
    QTest::mouseClick(form.bbtnShow, Qt::LeftButton);
    EXPECT_EQ(columnTexts(*form.countsModel, 0),
              (QStringList{"ヒブワクチン", "ヒブワクチン", "小児用肺炎球菌（１３価）"}));
    // The third column sums to 2 + 1 + 1 = 4, the total in the label. Reiwa year 8 is 2026, since
    // 2019 is year 1.
    EXPECT_EQ(columnTexts(*form.countsModel, 1), (QStringList{"1", "2", "1"}));
    EXPECT_EQ(columnTexts(*form.countsModel, 2), (QStringList{"2", "1", "1"}));
    EXPECT_EQ(form.lblTotal->text(), QStringLiteral("令和8年11月　合計 4 件"));
    // The first count is selected with its doses.
    EXPECT_EQ(columnTexts(*form.dosesModel, 1), (QStringList{"山田 太郎", "佐藤 花子"}));
    screenshot(&form, "monthly-counts");

    // Another count: the dose given before the record existed, no lot.
    form.dbgCounts->selectRow(1);
    EXPECT_EQ(columnTexts(*form.dosesModel, 0), (QStringList{"1"}));
    EXPECT_EQ(columnTexts(*form.dosesModel, 3), (QStringList{"記録なし"}));
    form.dbgCounts->selectRow(2);
    EXPECT_EQ(columnTexts(*form.dosesModel, 1), (QStringList{"鈴木 一郎"}));
    EXPECT_EQ(columnTexts(*form.dosesModel, 3), (QStringList{"P200"}));

    withPreview(form.bbtnPrint, [](print::TFrmPreview& preview) {
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("月別定期接種件数　令和8年11月"));
        EXPECT_EQ(preview.pageCount(), 1);
    });

    const auto csv = scratch("monthly.csv");
    saveCsv(form.bbtnCsv, QStringLiteral("月別接種件数_2026-11.csv"), csv.string());
    const std::string text = readFile(csv);
    // The CSV starts with the UTF-8 byte order mark.
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    // Each row ends in CRLF.
    EXPECT_NE(text.find("2026-11,20,小児用肺炎球菌（１３価）,1,3,鈴木 一郎,2026-11-25,P200,肺炎球菌製品,あり\r\n"),
              std::string::npos);

    // A month typed but not shown yet is read before the file is written; an
    // empty month has no counts and no doses.
    form.dtpMonth->setDate(day("2027-01-01"));
    QTest::mouseClick(form.bbtnShow, Qt::LeftButton);
    EXPECT_EQ(form.countsModel->rowCount(), 0);
    EXPECT_EQ(form.dosesModel->rowCount(), 0);
    EXPECT_EQ(form.lblTotal->text(), QStringLiteral("令和9年1月　合計 0 件"));
    // An empty month shows no message at all.
    EXPECT_TRUE(prompter.records().empty());
}

TEST_F(ReportScreens, LotRecallListsThePatientsOfATypedOrScannedLot)
{
    // Gives product 3 a GTIN, so the barcode scanned below can be matched to a product.
    db().exec("UPDATE \"RIMO\".\"M_VAKZINPRD\" SET \"GTIN\" = '04987123456784' WHERE \"PRDCD\" = 3");
    TFrmLotRecall form(*context, nullptr);
    test::showActive(&form);
    EXPECT_EQ(form.title(), QStringLiteral("ロット回収"));
    EXPECT_LE(form.width(), 1024);
    EXPECT_LE(form.height(), 768 - 40);
    // Print and CSV stay disabled until a search has listed something.
    EXPECT_FALSE(form.bbtnPrint->isEnabled());
    EXPECT_FALSE(form.bbtnCsv->isEnabled());

    // Nothing typed: a warning, nothing listed.
    QTest::mouseClick(form.bbtnSearch, Qt::LeftButton);
    expectLast(MsgKind::Warning, "ロット回収", "ロット番号を入力してください。");
    // Cleared so that the later message checks see only messages from later searches.
    prompter.clear();

    form.edtLot->setText(QStringLiteral("L100"));
    QTest::mouseClick(form.bbtnSearch, Qt::LeftButton);
    // Patient 3 appears twice, which gives 3 patients and 4 doses, as the label below says.
    EXPECT_EQ(columnTexts(*form.model, 0), (QStringList{"1", "2", "3", "3"}));
    EXPECT_EQ(columnTexts(*form.model, 8),
              (QStringList{"ヒブワクチン 1回", "ヒブワクチン 1回", "ヒブワクチン 1回", "おたふく 1回"}));
    EXPECT_EQ(columnTexts(*form.model, 4).at(0), QStringLiteral("〒100-0001 東京都千代田区千代田1-1 ハイツ101"));
    EXPECT_EQ(columnTexts(*form.model, 4).at(1), QStringLiteral("〒150-0002 東京都渋谷区渋谷2-2"));
    EXPECT_EQ(columnTexts(*form.model, 6).at(0), QStringLiteral("090-1111-1111"));
    EXPECT_NE(form.lblProducts->text().indexOf(QStringLiteral("対象者 3 名・接種 4 件")), -1);
    EXPECT_TRUE(form.bbtnPrint->isEnabled());
    screenshot(&form, "lot-recall");

    withPreview(form.bbtnPrint, [](print::TFrmPreview& preview) {
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("ロット回収対象者一覧　ロット L100"));
        EXPECT_EQ(preview.document().orientation, print::Orientation::Landscape);
    });
    const auto csv = scratch("lot.csv");
    saveCsv(form.bbtnCsv, QStringLiteral("ロット回収_L100.csv"), csv.string());
    EXPECT_EQ(readFile(csv).substr(0, 3), "\xEF\xBB\xBF");

    // The package's barcode: its lot, of its product only.
    form.edtLot->setFocus();
    // A GS1 string: (01) is the GTIN, (17) the expiry date and (10) the lot. The search leaves
    // only the lot in the field and keeps only the doses of the product with that GTIN, so one of
    // the four rows remains.
    form.edtLot->setText(QStringLiteral("(01)04987123456784(17)280200(10)L100"));
    QTest::mouseClick(form.bbtnSearch, Qt::LeftButton);
    EXPECT_EQ(form.edtLot->text(), QStringLiteral("L100"));
    EXPECT_EQ(columnTexts(*form.model, 8), (QStringList{"おたふく 1回"}));

    // A lot nobody was given: said so, and nothing to print.
    form.edtLot->setText(QStringLiteral("Z999"));
    QTest::mouseClick(form.bbtnSearch, Qt::LeftButton);
    expectLast(MsgKind::Information, "ロット回収", "ロット「Z999」を接種した患者はいません。");
    EXPECT_EQ(form.model->rowCount(), 0);
    // After a search with no result, print and CSV are disabled again.
    EXPECT_FALSE(form.bbtnPrint->isEnabled());
    EXPECT_FALSE(form.bbtnCsv->isEnabled());
}
