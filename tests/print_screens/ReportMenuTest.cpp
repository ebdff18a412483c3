// The records and reports menu, the clinic settings screen and the buttons
// of the main and maintenance menus that open them. With
// RIMO_SCREENSHOT_DIR set, the new windows are written there for a look.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "app/screens/FrmMainMenu.h"
#include "app/screens/FrmMntMenu.h"
#include "masters/FrmSrcKanja.h"
#include "reports/ClinicSettings.h"
#include "reports/FrmMntClinic.h"
#include "reports/FrmReportMenu.h"
#include "tests/print/RecordFixture.h"
#include "tests/print_screens/PrintScreenFixture.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"

using namespace rimo;
using namespace rimo::ui;

namespace {

// Extends the print screen fixture with a cleanup that runs before each test, and with helpers
// that check a window's size and optionally save a picture of it.
class ReportMenuScreens : public test::PrintScreenTest {
protected:
    void SetUp() override
    {
        PrintScreenTest::SetUp();
        // Runs after the base setup, so the system rows with codes 30 and 31 are gone before any
        // test builds a screen, whatever an earlier test stored under them.
        db().exec("DELETE FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" IN (30, 31)");
    }

    // Fits a 1024 x 768 desktop and, when asked for, is written out for a look.
    static void looksRight(QWidget& window, const char* name)
    {
        EXPECT_LE(window.width(), 1016) << name;
        EXPECT_LE(window.height(), 690) << name;
        shoot(window, name);
    }
    static void shoot(QWidget& window, const char* name)
    {
        // Pictures are opt-in: when the variable is unset or empty, nothing is written. The file
        // is the name plus ".png" in that folder, and whether the save worked is not checked.
        const QByteArray shots = qgetenv("RIMO_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            window.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QString::fromLatin1(name) + ".png"));
    }
};

} // namespace

TEST_F(ReportMenuScreens, MainMenuOpensTheReportsMenuWithItsThreeButtons)
{
    TFrmMainMenu menu(*ctx);
    test::showActive(&menu);
    // Button 07 is checked by its accessible name. It must match button 06 in size and column and
    // sit below it.
    EXPECT_EQ(menu.bbtn07->accessibleName(), QStringLiteral("記録・報告"));
    EXPECT_EQ(menu.bbtn07->size(), menu.bbtn06->size());
    EXPECT_EQ(menu.bbtn07->x(), menu.bbtn06->x());
    EXPECT_GT(menu.bbtn07->y(), menu.bbtn06->y()); // last in the column
    EXPECT_TRUE(menu.bbtn07->isEnabled());
    shoot(menu, "TFrmMainMenu");

    // The flag proves that the handler ran at all. An ASSERT failing inside the lambda only
    // returns from the lambda, so a click that opens no modal is caught by the EXPECT after the
    // click.
    bool opened = false;
    test::onNextModal([&](QWidget* modal) {
        auto* reports = qobject_cast<TFrmReportMenu*>(modal);
        ASSERT_NE(reports, nullptr);
        opened = true;
        EXPECT_EQ(reports->title(), QStringLiteral("記録・報告"));
        // Starting at -1 lets a first button at y 0 pass. Each later button must be strictly
        // lower, so the three are laid out top to bottom in the listed order.
        int lastY = -1;
        const std::pair<QPushButton*, const char*> buttons[] = {{reports->bbtnRecord, "接種記録"},
                                                                {reports->bbtnMonthly, "月別接種件数"},
                                                                {reports->bbtnRecall, "ロット回収"}};
        for (const auto& [button, caption] : buttons) {
            EXPECT_EQ(button->text(), QString::fromUtf8(caption));
            EXPECT_TRUE(button->isEnabled()) << caption;
            EXPECT_GT(button->y(), lastY) << caption;
            lastY = button->y();
        }
        looksRight(*reports, "TFrmReportMenu");
        // Escape dismisses the report menu, which ends the modal opened by the click so the test
        // can go on.
        QTest::keyClick(reports, Qt::Key_Escape);
    });
    QTest::mouseClick(menu.bbtn07, Qt::LeftButton);
    EXPECT_TRUE(opened);
}

TEST_F(ReportMenuScreens, MaintenanceMenuOpensTheClinicSettings)
{
    TFrmMntMenu menu(*ctx);
    test::showActive(&menu);
    EXPECT_EQ(menu.bbtn09->text(), QStringLiteral("医療機関設定"));
    // Under the user master in the left column; no button overlaps another.
    EXPECT_EQ(menu.bbtn09->x(), menu.bbtn07->x());
    EXPECT_GT(menu.bbtn09->y(), menu.bbtn07->y());
    // The new button's bottom edge must stay within the client panel's height, so it is not
    // clipped.
    EXPECT_LE(menu.bbtn09->geometry().bottom(), menu.pnlClient->height());
    looksRight(menu, "TFrmMntMenu");

    bool opened = false;
    test::onNextModal([&](QWidget* modal) {
        auto* clinic = qobject_cast<TFrmMntClinic*>(modal);
        ASSERT_NE(clinic, nullptr);
        opened = true;
        EXPECT_EQ(clinic->title(), QStringLiteral("医療機関設定"));
        QTest::keyClick(clinic, Qt::Key_Escape);
    });
    QTest::mouseClick(menu.bbtn09, Qt::LeftButton);
    EXPECT_TRUE(opened);
}

TEST_F(ReportMenuScreens, ClinicSettingsScreenShowsSavesAndRefuses)
{
    // The settings are stored before the screen is built, so its three fields must show them as it
    // opens.
    ASSERT_TRUE(reports::saveClinicSettings(db(), prompter, {"みどり小児科", "東京都千代田区", "03-1234-5678"}));
    TFrmMntClinic screen(*ctx);
    test::showActive(&screen);
    EXPECT_EQ(screen.edtName->text(), QStringLiteral("みどり小児科"));
    EXPECT_EQ(screen.edtAddress->text(), QStringLiteral("東京都千代田区"));
    EXPECT_EQ(screen.edtTel->text(), QStringLiteral("03-1234-5678"));
    looksRight(screen, "TFrmMntClinic");

    // Without a name: a warning, the screen stays and nothing is stored.
    screen.edtName->clear();
    QTest::mouseClick(screen.bbtnSave, Qt::LeftButton);
    expectLast(MsgKind::Warning, "医療機関設定", "医療機関名を入力してください。");
    EXPECT_TRUE(screen.isVisible());
    // The stored name is still the first one, so the refused save wrote nothing.
    EXPECT_EQ(reports::loadClinicSettings(db()).name, "みどり小児科");

    screen.edtName->setText(QStringLiteral("あおば小児科"));
    screen.edtTel->setText(QStringLiteral("03-0000-1111"));
    QTest::mouseClick(screen.bbtnSave, Qt::LeftButton);
    expectLast(MsgKind::Information, "医療機関設定", "医療機関設定を保存しました。");
    // A successful save closes the screen. The whole struct is compared, so the address left
    // untouched must survive the save along with the new name and phone number.
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(reports::loadClinicSettings(db()),
              (reports::ClinicSettings{"あおば小児科", "東京都千代田区", "03-0000-1111"}));
}

TEST_F(ReportMenuScreens, RecordButtonPreviewsThePatientChosenInTheSearch)
{
    // Adds the record fixture for patient 601. The kana search below must find exactly one row
    // before it is chosen.
    test::addRecordFixture(db(), 601);
    ASSERT_TRUE(reports::saveClinicSettings(db(), prompter, {"みどり小児科", "東京都千代田区", "03-1234-5678"}));
    TFrmReportMenu menu(*ctx);
    test::showActive(&menu);

    bool searched = false;
    test::onNextModal([&](QWidget* modal) {
        auto* search = qobject_cast<TFrmSrcKanja*>(modal);
        ASSERT_NE(search, nullptr);
        searched = true;
        search->edtName->setText(QStringLiteral("ヤマダ"));
        // Fills the result grid from the typed name directly; the row is then selected and
        // confirmed with OK.
        search->Proc_DispDBG();
        ASSERT_EQ(search->model->rowCount(), 1);
        search->dbgMei->setCurrentIndex(search->model->index(0, 0));
        QTest::mouseClick(search->bbtnOk, Qt::LeftButton);
    });
    // The search modal is handled first. The preview that follows must have one page with the
    // patient's name, "記録なし" and the clinic name saved above.
    withPreview([&] { QTest::mouseClick(menu.bbtnRecord, Qt::LeftButton); },
                [&](print::TFrmPreview& preview) {
                    EXPECT_EQ(preview.windowTitle(), QStringLiteral("予防接種記録"));
                    ASSERT_EQ(preview.pageCount(), 1);
                    const print::Page& page = preview.document().pages[0];
                    EXPECT_NE(test::findText(page, "山田 花子"), nullptr);
                    EXPECT_NE(test::findText(page, "記録なし"), nullptr);
                    EXPECT_NE(test::findText(page, "みどり小児科"), nullptr);
                });
    EXPECT_TRUE(searched);

    // Cancelling the search shows nothing.
    test::onNextModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    // Escape cancels the search, and no further window, such as a preview, may open.
    withoutModal([&] { QTest::mouseClick(menu.bbtnRecord, Qt::LeftButton); });
}

TEST_F(ReportMenuScreens, AnUnknownPatientGetsAWarningInsteadOfAPreview)
{
    TFrmReportMenu menu(*ctx);
    test::showActive(&menu);
    // Asks for a patient number with no row in this database; the result is a warning instead of a
    // preview.
    withoutModal([&] { menu.showRecord(99999); });
    expectLast(MsgKind::Warning, "予防接種記録", "存在しない患者番号です。");
}

TEST_F(ReportMenuScreens, TheReportButtonsOpenTheirScreens)
{
    TFrmReportMenu menu(*ctx);
    test::showActive(&menu);
    // Screens are told apart by their meta-object class name, namespace included.
    const std::pair<QPushButton*, const char*> buttons[] = {{menu.bbtnMonthly, "rimo::reports::TFrmMonthlyCounts"},
                                                            {menu.bbtnRecall, "rimo::reports::TFrmLotRecall"}};
    for (const auto& [button, screen] : buttons) {
        std::string opened;
        test::onNextModal([&](QWidget* modal) {
            opened = modal->metaObject()->className();
            // Each modal is closed so the click returns. The menu must still be visible before the
            // next button is pressed.
            modal->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(opened, screen);
        EXPECT_TRUE(menu.isVisible());
    }
}
