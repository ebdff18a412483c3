/*
 * Shared screen for backup and restore. It lays out the connection entries, a tool-path row, a
 * grid that subclasses fill, a busy bar and a log pane, and drives a BackupJob built for the same
 * mode. On first show it loads the saved settings and fills still-empty entries from the open
 * database connection; the save button writes them back. Running reads the entries, lets the job
 * check them and focuses the entry it blames, asks for confirmation, then runs the tool while its
 * output streams into the log. Subclasses extend Proc_Load, Proc_Save, entries and fieldOf for
 * their own entries.
 */
#include "backup/FrmBackupBase.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Log.h"
#include "core/Text.h"
#include "db/Failure.h"
#include "db/ServerClock.h"
#include "ui/Labels.h"

namespace rimo::ui {
namespace {

// One fixed-width entry with its input method switched off, so typed characters go in directly
// without composition.
QLineEdit* entry(QWidget* parent, const char* name, const char* hint, int width = 200)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (hint) edit->setToolTip(QString::fromUtf8(hint));
    edit->setFixedWidth(width);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    return edit;
}

// Every caption has the same fixed 100×24 size, so the first column of the form lines up.
QLabel* caption(const char* text, QWidget* parent)
{
    auto* label = new TFieldLabel(QString::fromUtf8(text), TFieldLabel::Kind::Input, parent);
    label->setFixedSize(100, 24);
    return label;
}

} // namespace

TFrmBackupBase::TFrmBackupBase(AppContext& ctx, BackupMode mode, QWidget* parent)
    : TFrmBase(parent), ctx_(ctx), job_(mode, ctx.prompter), mode_(mode)
{
    // A fixed-size dialog window with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const bool backup = mode == BackupMode::Backup;
    // The tool's name by mode; it drives the example folder and the instruction line.
    const std::string tool = backup ? "pg_dump" : "pg_restore";

    edtServer = entry(pnlClient, "edtServer", "サーバー名を入力してください。");
    edtDb = entry(pnlClient, "edtDb", "データベースを入力してください。");
    edtPort = entry(pnlClient, "edtPort", "Port番号を入力してください。", 80);
    edtUser = entry(pnlClient, "edtUser", "ユーザーIDを入力してください。");
    edtPass = entry(pnlClient, "edtPass", "パスワードを入力してください。");
    edtPass->setEchoMode(QLineEdit::Password);
    // The edit sits inside a row widget together with its browse button; that row is what gets
    // added to the form.
    edtExePath = pathRow(QString(), "edtExePath", &btnExePath);
    connect(btnExePath, &QToolButton::clicked, this, &TFrmBackupBase::browseTool);

    // The example names the folder the tools are installed in here.
    const QString installed = QString::fromStdString(defaultToolPath(tool));
    // If pg_dump is found as /usr/lib/postgresql/16/bin/pg_dump, the example shows
    // /usr/lib/postgresql/16/bin; with nothing installed a fixed folder is shown.
    const QString folder = installed.isEmpty() ? QStringLiteral("/usr/lib/postgresql/15/bin")
                                               : QFileInfo(installed).path();
    lblExample = new QLabel(QStringLiteral("(参考)　") + folder, pnlClient);
    lblExample->setObjectName(QStringLiteral("lblExample"));

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    form->addWidget(caption("サーバー名", pnlClient), 0, 0);
    form->addWidget(edtServer, 0, 1);
    form->addWidget(caption("DataBase", pnlClient), 1, 0);
    form->addWidget(edtDb, 1, 1);
    form->addWidget(caption("Port", pnlClient), 2, 0);
    form->addWidget(edtPort, 2, 1);
    form->addWidget(caption("ユーザーID", pnlClient), 3, 0);
    form->addWidget(edtUser, 3, 1);
    form->addWidget(caption("パスワード", pnlClient), 4, 0);
    form->addWidget(edtPass, 4, 1);
    auto* note = new QLabel(
        QStringLiteral("ユーザーIDとパスワードはデータベース設計時の\nユーザーIDとパスワードです。"), pnlClient);
    note->setStyleSheet(QStringLiteral("QLabel { color: #404040; }"));
    // The note spans the user and password rows in column 2, and that column's stretch takes the
    // spare width so the entries keep their fixed widths.
    form->addWidget(note, 3, 2, 2, 1);
    form->setColumnStretch(2, 1);
    form->addWidget(new QLabel(QString::fromStdString(tool + ".exeを指定してください。"), pnlClient), 5, 0, 1, 3);
    form->addWidget(edtExePath->parentWidget(), 6, 0, 1, 3);
    form->addWidget(lblExample, 7, 0, 1, 3);
    // Left empty here for the subclass to fill through modeArea(); it sits between the form and
    // the busy bar.
    modeArea_ = new QGridLayout;
    modeArea_->setVerticalSpacing(4);

    pbRun = new QProgressBar(pnlClient);
    pbRun->setObjectName(QStringLiteral("pbRun"));
    pbRun->setRange(0, 0); // busy: the tool tells no amount of work
    pbRun->setFixedHeight(12);
    pbRun->setTextVisible(false);
    // Keeping the bar's space while it is hidden stops the log pane from jumping when a run starts
    // or ends.
    QSizePolicy keep = pbRun->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    pbRun->setSizePolicy(keep);
    pbRun->hide();
    memLog = new QPlainTextEdit(pnlClient);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setReadOnly(true);
    // Clicks can still select text in the log, but tabbing passes it by.
    memLog->setFocusPolicy(Qt::ClickFocus);
    memLog->setFont(QFont(QStringLiteral("monospace"), 9));
    // A verbose tool can write many lines; past 2000 blocks the oldest ones are dropped.
    memLog->setMaximumBlockCount(2000);

    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(14, 10, 14, 8);
    layout->setSpacing(8);
    layout->addLayout(form);
    layout->addLayout(modeArea_);
    layout->addWidget(pbRun);
    // Stretch 1 gives the log all the height the other rows leave.
    layout->addWidget(memLog, 1);

    // Placed in the bottom band just before the close button by addRightButton.
    bbtnBackUp = addRightButton(QStringLiteral("　実　行"), QStringLiteral("run"));
    bbtnBackUp->setObjectName(QStringLiteral("bbtnBackUp"));
    bbtnParamSave = addButton(QStringLiteral("　保　存"), QStringLiteral("ok"), QStringLiteral("設定を保存します。"));
    bbtnParamSave->setObjectName(QStringLiteral("bbtnParamSave"));
    connect(bbtnBackUp, &QPushButton::clicked, this, &TFrmBackupBase::bbtnBackUpClick);
    connect(bbtnParamSave, &QPushButton::clicked, this, &TFrmBackupBase::bbtnParamSaveClick);

    setFixedSize(660, 600);
}

// Builds an edit and a "参照" button in a row widget under pnlClient and returns the edit. The
// button's name replaces the first three characters of `name` with "btn", so "edtExePath" gives
// "btnExePath".
QLineEdit* TFrmBackupBase::pathRow(const QString& text, const char* name, QToolButton** browse)
{
    auto* row = new QWidget(pnlClient);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    auto* edit = new QLineEdit(text, row);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    *browse = new QToolButton(row);
    (*browse)->setObjectName(QStringLiteral("btn") + QString::fromLatin1(name).mid(3));
    (*browse)->setText(QStringLiteral("参照"));
    (*browse)->setFixedHeight(24);
    h->addWidget(edit, 1);
    h->addWidget(*browse);
    return edit;
}

QPushButton* TFrmBackupBase::addRightButton(const QString& text, const QString& icon)
{
    QPushButton* button = makeButton(text, icon, pnlBottom);
    // The new button goes just before bbtnClose; if the close button were not in the band, indexOf
    // gives -1 and the button is appended.
    bandLayout()->insertWidget(bandLayout()->indexOf(bbtnClose), button);
    return button;
}

void TFrmBackupBase::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // Loading on first show rather than in the constructor lets the virtual Proc_Load reach the
    // subclass override. Later shows keep whatever the user typed.
    if (!initialised_) {
        initialised_ = true;
        Proc_Load();
        edtServer->setFocus();
    }
}

void TFrmBackupBase::readKey(const char* key, QLineEdit* field) const
{
    std::string value;
    // When the key is missing the field keeps its current text.
    if (ctx_.settings.Func_GetIniStr(kBackupSection, key, value)) field->setText(QString::fromStdString(value));
}

void TFrmBackupBase::writeKey(const char* key, const QLineEdit* field) const
{
    // The text is written untrimmed, exactly as typed.
    ctx_.settings.Func_UpdIniStr(kBackupSection, key, field->text().toStdString());
}

void TFrmBackupBase::Proc_Load()
{
    readKey("SERVER", edtServer);
    readKey("DB", edtDb);
    readKey("PORT", edtPort);
    readKey("USER", edtUser);
    // Saved values come first; the connection below only fills what is still empty after trimming,
    // and the password is never taken from it.
    readKey("PASS", edtPass);
    // A backup of another database than the program's own saves nothing of
    // it: what the user did not save comes from the open connection.
    const BackupEntries current = ctx_.db ? connectionEntries(*ctx_.db) : BackupEntries{};
    const auto fill = [](QLineEdit* field, const std::string& value) {
        if (field->text().trimmed().isEmpty()) field->setText(QString::fromStdString(value));
    };
    fill(edtServer, current.server);
    fill(edtDb, current.database);
    // 5432 is used only when the connection names no port.
    fill(edtPort, current.port.empty() ? std::string("5432") : current.port);
    fill(edtUser, current.user);
}

void TFrmBackupBase::Proc_Save()
{
    writeKey("SERVER", edtServer);
    writeKey("DB", edtDb);
    writeKey("PORT", edtPort);
    writeKey("USER", edtUser);
    writeKey("PASS", edtPass);
}

void TFrmBackupBase::bbtnParamSaveClick()
{
    try {
        // The settings folder is created before writing. A failure in either step is logged and
        // shown with its reason, and only a run with no exception reports success.
        ensureFolder(ctx_.settings.folder());
        Proc_Save();
    } catch (const std::exception& e) {
        log::failure(job_.title(), e.what());
        ctx_.prompter.message(MsgKind::Warning, job_.title(), "設定保存に失敗しました。\r\n" + db::failureText(e));
        return;
    }
    ctx_.prompter.message(MsgKind::Information, job_.title(), "設定保存しました。");
}

BackupEntries TFrmBackupBase::entries() const
{
    // Values are passed untrimmed; the job trims them where it checks and uses them.
    BackupEntries e;
    e.server = edtServer->text().toStdString();
    e.database = edtDb->text().toStdString();
    e.port = edtPort->text().toStdString();
    e.user = edtUser->text().toStdString();
    e.password = edtPass->text().toStdString();
    e.toolPath = edtExePath->text().toStdString();
    return e;
}

QLineEdit* TFrmBackupBase::fieldOf(BackupField field) const
{
    switch (field) {
    case BackupField::Server: return edtServer;
    case BackupField::Database: return edtDb;
    case BackupField::Port: return edtPort;
    case BackupField::User: return edtUser;
    case BackupField::Password: return edtPass;
    case BackupField::Tool: return edtExePath;
    // OutPath, BackupFile and None give null here; subclasses answer for their own entries, and
    // the caller tests for null before focusing.
    default: return nullptr;
    }
}

void TFrmBackupBase::browseTool()
{
    const std::string tool = mode_ == BackupMode::Backup ? "pg_dump" : "pg_restore";
    const QString current = edtExePath->text().trimmed();
    // The dialog opens in the folder of the current tool path, or in its own default when the
    // entry is empty.
    const QString start = current.isEmpty() ? QString() : QFileInfo(current).path();
    const QString name = QString::fromStdString(tool);
    const QString chosen = QFileDialog::getOpenFileName(this, QString::fromStdString(tool + ".exe指定"), start,
                                                        name + QStringLiteral(" (") + name + QStringLiteral(")"),
                                                        nullptr, QFileDialog::DontUseNativeDialog);
    // Cancelling leaves the entry as it was.
    if (!chosen.isEmpty()) edtExePath->setText(chosen);
}

void TFrmBackupBase::bbtnBackUpClick()
{
    const BackupEntries e = entries();
    BackupField focus = BackupField::None;
    // The job warns the user itself; the screen only moves the focus to the entry it named.
    if (!job_.Func_ChkBef(e, &focus)) {
        if (QLineEdit* field = fieldOf(focus)) field->setFocus();
        return;
    }
    if (!job_.confirm()) return;
    // Only a backup needs a time, for the file name; a restore passes a default DateTime, which
    // Proc_BackUp ignores.
    const DateTime now = mode_ == BackupMode::Backup ? serverNow() : DateTime{};

    // The tool runs while the screen keeps painting and answering; "　実　行"
    // is off, and the screen cannot close before the tool has ended.
    running_ = true;
    bbtnBackUp->setEnabled(false);
    // Disabling the close button is backed up by done(), which also refuses while running_ is set.
    bbtnClose->setEnabled(false);
    memLog->clear();
    pbRun->show();
    // The job calls back with each chunk of output and also every 100 ms when silent. Processing
    // events for up to 50 ms keeps the screen painting, and this is why the buttons must be off
    // while it runs.
    lastResult_ = job_.Proc_BackUp(e, now, [this](const std::string& chunk) {
        if (!chunk.empty()) {
            // Moving to the end first means a click the user made inside the log cannot make text
            // land in the middle; moving again afterwards keeps the newest line in view.
            memLog->moveCursor(QTextCursor::End);
            memLog->insertPlainText(QString::fromLocal8Bit(chunk.data(), qsizetype(chunk.size())));
            memLog->moveCursor(QTextCursor::End);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    });
    // Whatever the outcome, the screen is restored once Proc_BackUp returns; the result waits in
    // lastResult_.
    pbRun->hide();
    running_ = false;
    bbtnBackUp->setEnabled(true);
    bbtnClose->setEnabled(true);
}

DateTime TFrmBackupBase::serverNow() const
{
    if (ctx_.db) {
        try {
            // Any failure to read the server's clock falls back to the local one below.
            return db::Func_GetServerDtm(*ctx_.db);
        } catch (const std::exception&) {
        }
    }
    const QDateTime local = QDateTime::currentDateTime();
    // The local fallback counts whole seconds since midnight: 13:05:09.750 gives 13×3600 + 5×60 +
    // 9 = 47109.
    return {Date::fromYmd(local.date().year(), local.date().month(), local.date().day()),
            local.time().msecsSinceStartOfDay() / 1000};
}

void TFrmBackupBase::done(int result)
{
    // Closing while the tool runs would leave it without its screen.
    if (running_) return;
    // Accepting and rejecting both end up here, so while the tool runs the dialog stays open.
    TFrmBase::done(result);
}

} // namespace rimo::ui
