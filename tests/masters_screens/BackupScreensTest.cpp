#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <unistd.h>

#include "backup/FrmBackUp.h"
#include "backup/FrmRestore.h"
#include "tests/masters_screens/MastersFixture.h"

using namespace rimo;
using namespace rimo::ui;
namespace fs = std::filesystem;

namespace {

// HOME and PGPASSFILE point into a private folder, so the user's own
// password file is never touched.
class BackupScreens : public test::MastersScreens {
protected:
    void SetUp() override
    {
        MastersScreens::SetUp();
        work = fs::temp_directory_path()
            / ("rimo-bkscreen-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work / "out");
        for (const char* name : {"HOME", "PGPASSFILE"})
            if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
        setenv("HOME", work.c_str(), 1);
        setenv("PGPASSFILE", (work / "pgpass").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("HOME");
        unsetenv("PGPASSFILE");
        for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
        fs::remove_all(work);
    }
    // The test cluster's socket folder, port and the test database.
    void fillConnection(TFrmBackupBase& form)
    {
        const std::string admin = test::TestCluster::instance().adminConninfo();
        std::smatch m;
        ASSERT_TRUE(std::regex_search(admin, m, std::regex("host=(\\S+) port=(\\d+)")));
        const std::string dbname = db().exec("SELECT current_database()")[0][0].as<std::string>();
        type(form.edtServer, QString::fromStdString(m[1]));
        type(form.edtDb, QString::fromStdString(dbname));
        type(form.edtPort, QString::fromStdString(m[2]));
        type(form.edtUser, "postgres");
        type(form.edtPass, "secret");
    }
    std::string file(const fs::path& path)
    {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    fs::path work;
    std::vector<std::pair<std::string, std::string>> saved;
};

} // namespace

TEST_F(BackupScreens, BackupSavesItsKeysAndRunsTheTool)
{
    TFrmBackUp form(*context);
    test::showActive(&form);
    EXPECT_EQ(form.title(), QStringLiteral("データベースバックアップ"));
    // Without a settings file: the connection the program works on (never
    // its password) and the installed tool.
    const BackupEntries current = connectionEntries(db());
    EXPECT_EQ(form.edtServer->text().toStdString(), test::TestCluster::instance().folder());
    EXPECT_EQ(form.edtDb->text().toStdString(), db().exec("SELECT current_database()")[0][0].as<std::string>());
    EXPECT_EQ(form.edtPort->text().toStdString(), current.port);
    EXPECT_EQ(form.edtUser->text(), QStringLiteral("postgres"));
    EXPECT_EQ(form.edtPass->text(), QString());
    EXPECT_EQ(form.edtPass->echoMode(), QLineEdit::Password);
    const QString tool = QString::fromStdString(defaultToolPath("pg_dump"));
    ASSERT_FALSE(tool.isEmpty());
    EXPECT_EQ(form.edtExePath->text(), tool);
    EXPECT_EQ(form.lblExample->text(), QStringLiteral("(参考)　") + QFileInfo(tool).path());

    // The browse buttons: the folder chooser and the tool by its name.
    test::onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        // Typed as a full path into the name field: the dialog takes it as
        // it is, whatever its directory view has loaded so far.
        const QString out = QString::fromStdString((work / "out").string());
        dialog->setDirectory(out);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(out);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    click(form.btnOutPath);
    EXPECT_EQ(form.edtOutPath->text(), QString::fromStdString((work / "out").string()));
    EXPECT_EQ(form.FstrOutPath, form.edtOutPath->text());
    test::onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("pg_dump.exe指定"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("pg_dump (pg_dump)")});
        dialog->reject();
    });
    click(form.btnExePath);
    EXPECT_EQ(form.edtExePath->text(), tool);

    // A port that is no number is refused with the focus on it.
    test::showActive(&form); // active again after the dialogs
    fillConnection(form);
    type(form.edtPort, "54a2");
    click(form.bbtnBackUp);
    EXPECT_EQ(prompter.lastText(), "Portが数値以外です。");
    EXPECT_EQ(last().title, "バックアップ");
    EXPECT_EQ(QApplication::focusWidget(), form.edtPort);
    fillConnection(form);

    // "　保　存" writes every key of the backup screen.
    click(form.bbtnParamSave);
    EXPECT_EQ(prompter.lastText(), "設定保存しました。");
    EXPECT_EQ(last().title, "バックアップ");
    EXPECT_EQ(settings->readStr("BACKUP", "USER"), "postgres");
    EXPECT_EQ(settings->readStr("BACKUP", "PASS"), "secret");
    EXPECT_EQ(settings->readStr("BACKUP", "PGDUMP"), tool.toStdString());
    EXPECT_EQ(settings->readStr("BACKUP", "OUTPATH"), (work / "out").string());
    EXPECT_EQ(settings->readStr("BACKUP", "PGRESTORE"), "");

    // The run: "　実　行" and closing are off and the progress shows while
    // the tool runs; the screen keeps handling events meanwhile.
    bool sawRunning = false, executeOff = true;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!form.running()) return;
        sawRunning = true;
        executeOff = executeOff && !form.bbtnBackUp->isEnabled() && !form.bbtnClose->isEnabled()
            && form.pbRun->isVisible();
        form.reject(); // ignored while the tool runs
    });
    probe.start();
    prompter.clear();
    click(form.bbtnBackUp);
    probe.stop();
    EXPECT_TRUE(sawRunning);
    EXPECT_TRUE(executeOff);
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(prompter.records().size(), 2u);
    EXPECT_EQ(prompter.records()[0].text, "実行してよろしいですか？");
    EXPECT_EQ(prompter.records()[1].text, "バックアップ終了しました。");
    EXPECT_TRUE(form.bbtnBackUp->isEnabled());
    EXPECT_FALSE(form.pbRun->isVisible());
    EXPECT_TRUE(form.memLog->toPlainText().contains(QStringLiteral("pg_dump")));
    const fs::path written = form.lastFile();
    EXPECT_TRUE(std::regex_match(written.filename().string(), std::regex("RIMO\\d{14}\\.backup")));
    EXPECT_EQ(written.parent_path(), work / "out");
    EXPECT_GT(fs::file_size(written), 0u);
    // The password file got its line once, even after a second run.
    click(form.bbtnBackUp);
    const std::string line = form.edtServer->text().toStdString() + ":" + form.edtPort->text().toStdString() + ":"
        + form.edtDb->text().toStdString() + ":postgres:secret\n";
    EXPECT_EQ(file(work / "pgpass"), line);
}

TEST_F(BackupScreens, RestoreSavesOnlyItsKeysAndReportsAFailingTool)
{
    // Settings written by the backup screen, with an empty database name.
    ensureFolder(settings->folder());
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"SERVER", "dbhost"}, {"DB", ""}, {"PORT", ""}, {"PGDUMP", "/opt/pg_dump"}, {"OUTPATH", "/srv/backup"}})
        settings->Func_UpdIniStr("BACKUP", key, value);
    TFrmRestore form(*context);
    test::showActive(&form);
    EXPECT_EQ(form.title(), QStringLiteral("データベースリストア"));
    // Saved values stay; what was saved empty comes from the connection.
    EXPECT_EQ(form.edtServer->text(), QStringLiteral("dbhost"));
    EXPECT_EQ(form.edtDb->text().toStdString(), db().exec("SELECT current_database()")[0][0].as<std::string>());
    EXPECT_EQ(form.edtPort->text().toStdString(), connectionEntries(db()).port);
    EXPECT_EQ(form.edtUser->text(), QStringLiteral("postgres"));
    EXPECT_EQ(form.edtPass->text(), QString());
    EXPECT_EQ(form.edtExePath->text(), QString::fromStdString(defaultToolPath("pg_restore")));

    // "　保　存" leaves the backup screen's tool and folder as they were.
    fillConnection(form);
    click(form.bbtnParamSave);
    EXPECT_EQ(prompter.lastText(), "設定保存しました。");
    EXPECT_EQ(last().title, "リストア");
    EXPECT_EQ(settings->readStr("BACKUP", "PGDUMP"), "/opt/pg_dump");
    EXPECT_EQ(settings->readStr("BACKUP", "OUTPATH"), "/srv/backup");
    EXPECT_EQ(settings->readStr("BACKUP", "PGRESTORE"), defaultToolPath("pg_restore"));
    EXPECT_EQ(settings->readStr("BACKUP", "USER"), "postgres");

    // The file to restore: required, existing, picked in the file dialog.
    test::showActive(&form);
    click(form.bbtnBackUp);
    EXPECT_EQ(prompter.lastText(), "バックアップファイルが未指定です。");
    EXPECT_EQ(QApplication::focusWidget(), form.edtBackFile);
    const fs::path bogus = work / "not-a-backup.backup";
    std::ofstream(bogus) << "this is no archive\n";
    test::onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("バックアップファイル指定"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        dialog->setDirectory(QString::fromStdString(work.string()));
        // Typed as a full path into the name field, as for the folder above:
        // a selection made through the view waits for the directory to be
        // listed, which a busy machine may not have done yet.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(bogus.string()));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    click(form.btnBackFile);
    EXPECT_EQ(form.edtBackFile->text(), QString::fromStdString(bogus.string()));

    // A tool that fails is reported as a failure, and the database stays.
    prompter.clear();
    click(form.bbtnBackUp);
    ASSERT_EQ(prompter.records().size(), 2u);
    EXPECT_EQ(prompter.records()[0].text, "全てのデータが置き換えられます。実行してよろしいですか？");
    EXPECT_EQ(prompter.records()[0].kind, MsgKind::Warning);
    EXPECT_EQ(prompter.records()[1].kind, MsgKind::Warning);
    EXPECT_EQ(prompter.records()[1].text.rfind("リストアーに失敗しました。", 0), 0u);
    EXPECT_TRUE(form.bbtnBackUp->isEnabled());
    EXPECT_EQ(count("SELECT count(*) FROM \"RIMO\".\"M_VAKZIN\""), 12);
}

// A user who keeps what the screen offers backs up the program's own
// database; one who saved another database without schema "RIMO" gets a
// warning and no file, never "バックアップ終了しました。".
TEST_F(BackupScreens, KeepingTheOfferedEntriesBacksUpTheProgramsDatabase)
{
    {
        TFrmBackUp form(*context);
        test::showActive(&form);
        type(form.edtPass, "secret");
        type(form.edtOutPath, QString::fromStdString((work / "out").string()));
        prompter.clear();
        click(form.bbtnBackUp);
        ASSERT_EQ(prompter.lastText(), "バックアップ終了しました。") << form.lastResult().output;
        const std::string toc = test::runCommand(defaultToolPath("pg_restore") + " --list '" + form.lastFile().string()
                                                 + "'");
        EXPECT_TRUE(BackupJob::listingHasSchema(toc, "RIMO")) << toc;
    }
    fs::remove_all(work / "out");
    fs::create_directories(work / "out");

    ensureFolder(settings->folder());
    settings->Func_UpdIniStr("BACKUP", "DB", "postgres");
    TFrmBackUp form(*context);
    test::showActive(&form);
    EXPECT_EQ(form.edtDb->text(), QStringLiteral("postgres"));
    type(form.edtPass, "secret");
    type(form.edtOutPath, QString::fromStdString((work / "out").string()));
    prompter.clear();
    click(form.bbtnBackUp);
    EXPECT_FALSE(prompter.saw("バックアップ終了しました。"));
    EXPECT_EQ(last().kind, MsgKind::Warning);
    EXPECT_EQ(prompter.lastText().rfind("DataBase「postgres」にはRIMOのデータがありません。", 0), 0u)
        << prompter.lastText();
    EXPECT_TRUE(fs::is_empty(work / "out"));
    EXPECT_EQ(form.lastFile(), fs::path());
}
