#pragma once
#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "backup/BackupJob.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace rimo::ui {

// What the backup and the restore screen share: the connection entries, the
// tool path with its browse button, the settings of section "BACKUP", and a
// run of the tool that keeps the screen responsive, showing the tool's
// progress lines while "　実　行" is off.
class TFrmBackupBase : public TFrmBase {
    Q_OBJECT
public:
    QLineEdit* edtServer;
    QLineEdit* edtDb;
    QLineEdit* edtPort;
    QLineEdit* edtUser;
    QLineEdit* edtPass;
    QLineEdit* edtExePath;
    QToolButton* btnExePath;
    QLabel* lblExample;
    QProgressBar* pbRun;
    QPlainTextEdit* memLog;
    QPushButton* bbtnBackUp; // "　実　行"
    QPushButton* bbtnParamSave; // "　保　存"

    bool running() const { return running_; }
    // The last run as the job reported it, with the tools' own output.
    const ToolResult& lastResult() const { return lastResult_; }
    // The file of the last run that succeeded: the archive written or the
    // file restored (empty before, and after a run that failed).
    std::filesystem::path lastFile() const { return lastResult_.ok ? lastResult_.file : std::filesystem::path(); }

    void bbtnBackUpClick();
    void bbtnParamSaveClick();
    void done(int result) override;

protected:
    TFrmBackupBase(AppContext& ctx, BackupMode mode, QWidget* parent);

    // The mode's own entries, between the tool path and the run area.
    QGridLayout* modeArea() const { return modeArea_; }
    // A path field with its browse button in one row (the row is the field's parent).
    QLineEdit* pathRow(const QString& text, const char* name, QToolButton** browse);
    QPushButton* addRightButton(const QString& text, const QString& icon);

    void showEvent(QShowEvent* event) override;
    // Reads the settings into the fields (on show). Server, port, database
    // and user left empty there come from the connection the program works
    // on; the password never does.
    virtual void Proc_Load();
    // Writes the fields to the settings ("　保　存").
    virtual void Proc_Save();
    virtual BackupEntries entries() const;
    virtual QLineEdit* fieldOf(BackupField field) const;

    void readKey(const char* key, QLineEdit* field) const;
    void writeKey(const char* key, const QLineEdit* field) const;

    AppContext& ctx_;
    BackupJob job_;

private:
    void browseTool();
    // The database server's clock, which names a backup file; the
    // workstation's when the server does not answer.
    DateTime serverNow() const;

    BackupMode mode_;
    QGridLayout* modeArea_;
    bool running_ = false;
    bool initialised_ = false;
    ToolResult lastResult_;
};

// The BACKUP section of the settings file.
inline constexpr const char* kBackupSection = "BACKUP";

} // namespace rimo::ui
