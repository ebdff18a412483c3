#pragma once
#include "backup/FrmBackupBase.h"

namespace rimo::ui {

// The database restore: the restore tool loads a backup file into the named
// database, replacing what is there.
class TFrmRestore : public TFrmBackupBase {
    Q_OBJECT
public:
    explicit TFrmRestore(AppContext& ctx, QWidget* parent = nullptr);

    QLineEdit* edtBackFile;
    QToolButton* btnBackFile;

protected:
    void Proc_Load() override;
    void Proc_Save() override;
    BackupEntries entries() const override;
    QLineEdit* fieldOf(BackupField field) const override;

private:
    void browseFile();
};

} // namespace rimo::ui
