/*
 * Backup variant of the shared backup screen. It adds an output-folder row with a browse button to
 * the mode area and reads and writes PGDUMP and OUTPATH after the common keys. It also hands that
 * folder to the job as outPath. After loading, an empty tool entry is filled with the newest
 * installed pg_dump.
 */
#include "backup/FrmBackUp.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace rimo::ui {

TFrmBackUp::TFrmBackUp(AppContext& ctx, QWidget* parent) : TFrmBackupBase(ctx, BackupMode::Backup, parent)
{
    setTitle(QStringLiteral("データベースバックアップ"));
    edtOutPath = pathRow(QString(), "edtOutPath", &btnOutPath);
    modeArea()->addWidget(new QLabel(QStringLiteral("バックアップファイル保存先を指定してください。"), pnlClient), 0,
                          0);
    modeArea()->addWidget(
        new QLabel(QStringLiteral("バックアップファイル名はRIMODATA+日時で自動生成されます。"), pnlClient), 1, 0);
    // pathRow put the edit inside its own row widget, so the row, not the bare edit, is what goes
    // into the grid.
    modeArea()->addWidget(edtOutPath->parentWidget(), 2, 0);
    connect(btnOutPath, &QToolButton::clicked, this, &TFrmBackUp::browseFolder);
    // Tabbing goes from the tool entry straight to the folder entry.
    setTabOrder(edtExePath, edtOutPath);
}

void TFrmBackUp::Proc_Load()
{
    TFrmBackupBase::Proc_Load();
    readKey("PGDUMP", edtExePath);
    readKey("OUTPATH", edtOutPath);
    // The installed pg_dump is offered only when the settings gave no tool path; a saved one is
    // kept even if it no longer exists.
    if (edtExePath->text().isEmpty()) edtExePath->setText(QString::fromStdString(defaultToolPath("pg_dump")));
    FstrOutPath = edtOutPath->text();
}

void TFrmBackUp::Proc_Save()
{
    TFrmBackupBase::Proc_Save();
    writeKey("PGDUMP", edtExePath);
    writeKey("OUTPATH", edtOutPath);
}

BackupEntries TFrmBackUp::entries() const
{
    BackupEntries e = TFrmBackupBase::entries();
    e.outPath = edtOutPath->text().toStdString();
    return e;
}

// Only OutPath belongs to this screen; every other field, and None, is left to the base.
QLineEdit* TFrmBackUp::fieldOf(BackupField field) const
{
    return field == BackupField::OutPath ? edtOutPath : TFrmBackupBase::fieldOf(field);
}

void TFrmBackUp::browseFolder()
{
    QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("バックアップファイル保存先を指定してください。"), edtOutPath->text(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return;
    // A folder given with a closing separator is kept without it.
    if (chosen.size() > 1 && (chosen.endsWith(QLatin1Char('/')) || chosen.endsWith(QLatin1Char('\\')))) chosen.chop(1);
    FstrOutPath = chosen;
    edtOutPath->setText(chosen);
}

} // namespace rimo::ui
