/*
 * Builds the restore screen on top of the shared backup screen. The constructor adds a row to the
 * mode area holding a backup-file field and its browse button. The overrides extend loading,
 * saving, the collected entries and the field lookup with that file and the restore tool's own
 * PGRESTORE key.
 */
#include "backup/FrmRestore.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace rimo::ui {

TFrmRestore::TFrmRestore(AppContext& ctx, QWidget* parent) : TFrmBackupBase(ctx, BackupMode::Restore, parent)
{
    setTitle(QStringLiteral("データベースリストア"));
    // pathRow puts the field and its button into one row widget, so the grid below receives that
    // row, the field's parent, and not the field itself.
    edtBackFile = pathRow(QString(), "edtBackFile", &btnBackFile);
    modeArea()->addWidget(new QLabel(QStringLiteral("バックアップファイルを指定してください。"), pnlClient), 0, 0);
    modeArea()->addWidget(edtBackFile->parentWidget(), 1, 0);
    connect(btnBackFile, &QToolButton::clicked, this, &TFrmRestore::browseFile);
    setTabOrder(edtExePath, edtBackFile);
}

void TFrmRestore::Proc_Load()
{
    TFrmBackupBase::Proc_Load();
    readKey("PGRESTORE", edtExePath);
    // An empty PGRESTORE key falls back to the default pg_restore path.
    if (edtExePath->text().isEmpty()) edtExePath->setText(QString::fromStdString(defaultToolPath("pg_restore")));
}

void TFrmRestore::Proc_Save()
{
    // The backup screen's tool and folder stay as they are.
    TFrmBackupBase::Proc_Save();
    writeKey("PGRESTORE", edtExePath);
}

BackupEntries TFrmRestore::entries() const
{
    BackupEntries e = TFrmBackupBase::entries();
    e.backupFile = edtBackFile->text().toStdString();
    return e;
}

QLineEdit* TFrmRestore::fieldOf(BackupField field) const
{
    // Only the backup file is answered here, and every other field goes to the base class.
    return field == BackupField::BackupFile ? edtBackFile : TFrmBackupBase::fieldOf(field);
}

void TFrmRestore::browseFile()
{
    // The dialog opens in the folder of the current file, or in its default folder when the field
    // is blank. A cancelled dialog returns an empty string and leaves the field as it was.
    const QString current = edtBackFile->text().trimmed();
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("バックアップファイル指定"),
                                                        current.isEmpty() ? QString() : QFileInfo(current).path(),
                                                        QString(), nullptr, QFileDialog::DontUseNativeDialog);
    if (!chosen.isEmpty()) edtBackFile->setText(chosen);
}

} // namespace rimo::ui
