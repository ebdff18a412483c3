#pragma once
#include "backup/FrmBackupBase.h"

namespace rimo::ui {

// The database backup: the dump tool writes the whole database into a new
// file RIMO + server time + .backup in the chosen folder.
class TFrmBackUp : public TFrmBackupBase {
    Q_OBJECT
public:
    explicit TFrmBackUp(AppContext& ctx, QWidget* parent = nullptr);

    QLineEdit* edtOutPath;
    QToolButton* btnOutPath;
    // The chosen backup folder.
    QString FstrOutPath;
    // The file of the last run (empty before).
    std::filesystem::path lastFile() const { return lastFile_; }

protected:
    void Proc_Load() override;
    void Proc_Save() override;
    BackupEntries entries() const override;
    QLineEdit* fieldOf(BackupField field) const override;
    std::filesystem::path targetFile() override;

private:
    void browseFolder();
    std::filesystem::path lastFile_;
};

} // namespace rimo::ui
