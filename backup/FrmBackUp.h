#pragma once
#include "backup/FrmBackupBase.h"

namespace rimo::ui {

// The database backup: the dump tool writes the whole database into a new
// file RIMO + server time (+ -2, -3, … within one second) + .backup in the
// chosen folder.
class TFrmBackUp : public TFrmBackupBase {
    Q_OBJECT
public:
    explicit TFrmBackUp(AppContext& ctx, QWidget* parent = nullptr);

    QLineEdit* edtOutPath;
    QToolButton* btnOutPath;
    // The chosen backup folder.
    QString FstrOutPath;

protected:
    void Proc_Load() override;
    void Proc_Save() override;
    BackupEntries entries() const override;
    QLineEdit* fieldOf(BackupField field) const override;

private:
    void browseFolder();
};

} // namespace rimo::ui
