#include "setup/FrmFstMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Log.h"
#include "core/Text.h"
#include "setup/DatabaseSetup.h"
#include "ui/Cursors.h"
#include "ui/Labels.h"
#include "ui/Style.h"

namespace rimo::setup {

TFrmFstMain::TFrmFstMain(Prompter& prompter, QWidget* parent) : TFrmBase(parent), prompter_(prompter)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("小児ワクチンスケジュール管理"));
    setTitle(QStringLiteral("小児ワクチンスケジュール管理設定"));
    setBandColour(ui::colour(ui::kSetupBandBgr));

    auto* explanation = new QLabel(
        QStringLiteral("小児ワクチンスケジュール管理を使用するためのデータベース初期設定を行います。"), pnlClient);
    explanation->setWordWrap(true);
    auto* caption = new ui::TFieldLabel(QStringLiteral("データソース名"), ui::TFieldLabel::Kind::Input, pnlClient);
    caption->setFixedHeight(24);
    edtOdbc = new QLineEdit(pnlClient);
    edtOdbc->setObjectName(QStringLiteral("edtOdbc"));
    edtOdbc->setMaxLength(254);
    edtOdbc->setFixedHeight(24);
    edtOdbc->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto* note = new QLabel(QStringLiteral("※ODBC データソース名を入力してください。"), pnlClient);
    // The masters a new database starts with; a database that has masters keeps them.
    auto* mastersCaption = new ui::TFieldLabel(QStringLiteral("初期マスタ"), ui::TFieldLabel::Kind::Input, pnlClient);
    mastersCaption->setFixedHeight(24);
    rdCurrent = new QRadioButton(QStringLiteral("現行の定期接種"), pnlClient);
    rdCurrent->setObjectName(QStringLiteral("rdCurrent"));
    // Checked by default, matching DatabaseSetup's own default of MasterSet::Current.
    // bbtnUpdateClick asks only rdSeed, so any state where rdSeed is not checked means Current.
    rdCurrent->setChecked(true);
    rdSeed = new QRadioButton(QStringLiteral("旧版のマスタ"), pnlClient);
    rdSeed->setObjectName(QStringLiteral("rdSeed"));
    auto* mastersRow = new QHBoxLayout;
    mastersRow->setSpacing(10);
    mastersRow->addWidget(rdCurrent);
    mastersRow->addWidget(rdSeed);
    mastersRow->addStretch(1);
    lblMsg = new QLabel(pnlClient);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setFixedHeight(22);
    lblMsg->setStyleSheet(QStringLiteral("QLabel { background: white; padding: 0 4px; }"));

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(2);
    form->addWidget(caption, 0, 0);
    form->addWidget(edtOdbc, 0, 1);
    form->addWidget(note, 1, 1);
    form->addWidget(mastersCaption, 2, 0);
    form->addLayout(mastersRow, 2, 1);
    // Without closed days every plan also falls on Sundays and holidays.
    cbCloseDays = new QCheckBox(QStringLiteral("日祝・年末年始を接種不可能日に（3年分）"), pnlClient);
    cbCloseDays->setObjectName(QStringLiteral("cbCloseDays"));
    // On by default, so setCloseDays(true) is passed unless the user clears it. DatabaseSetup acts
    // on it only for a database that had no masters before the run.
    cbCloseDays->setChecked(true);
    cbCloseDays->setToolTip(QStringLiteral("日曜・祝日と年末年始（12月29日～1月3日）を今後3年間、接種不可能日にします。"
                                           "新しいデータベースのときだけ設定します。"));
    form->addWidget(cbCloseDays, 3, 1);
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->addWidget(explanation);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(lblMsg);

    bbtnUpdate = addButton(QStringLiteral(" 実　行"), QStringLiteral("run"),
                           QStringLiteral("データベース設定を行います。"));
    bbtnUpdate->setObjectName(QStringLiteral("bbtnUpdate"));
    bbtnUpdate->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    connect(bbtnUpdate, &QPushButton::clicked, this, &TFrmFstMain::bbtnUpdateClick);
    bbtnAddCurrent = addButton(QStringLiteral("現行マスタ追加"), QStringLiteral("run"),
                               QStringLiteral("既存のデータベースに現行の定期接種のマスタを追加します。"));
    bbtnAddCurrent->setObjectName(QStringLiteral("bbtnAddCurrent"));
    bbtnAddCurrent->setFocusPolicy(Qt::ClickFocus);
    // Wider than the band's other buttons: its caption is longer.
    bbtnAddCurrent->setFixedWidth(bbtnAddCurrent->width() + 24);
    connect(bbtnAddCurrent, &QPushButton::clicked, this, &TFrmFstMain::bbtnAddCurrentClick);

    setFixedSize(410, 250);
}

TFrmFstMain::~TFrmFstMain() = default;

void TFrmFstMain::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // Each time the window is shown, typing goes straight to the data source name.
    edtOdbc->setFocus();
}

void TFrmFstMain::showProgress(const std::string& text)
{
    lblMsg->setText(QString::fromStdString(text));
    // Let the step's text paint before the step runs; no input meanwhile.
    lblMsg->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TFrmFstMain::Func_Connect()
{
    if (db_) {
        // The connection of an earlier press is used unchanged, but the name
        // is still required.
        if (!trimmed(edtOdbc->text().toStdString()).empty()) return true;
        prompter_.message(MsgKind::Warning, kSetupTitle, "データソース名が入力されていません。");
        edtOdbc->setFocus();
        return false;
    }
    // The name is passed untrimmed; setup::Func_Connect itself refuses an empty name and reports a
    // failed connection, each with its own message.
    const std::string name = edtOdbc->text().toStdString();
    db_ = setup::Func_Connect(name, prompter_);
    // Focus returns to the field only when the name was blank. A named source that fails to
    // connect leaves focus where it was.
    if (!db_ && trimmed(name).empty()) edtOdbc->setFocus();
    return db_ != nullptr;
}

void TFrmFstMain::bbtnUpdateClick()
{
    if (!prompter_.ask(MsgKind::Information, kSetupTitle, "実行します。よろしいですか？")) return;
    // The close button stays disabled while connecting and running. It is re-enabled at the end of
    // this method on every path, also after accept().
    bbtnClose->setEnabled(false);
    bool done = false;
    if (Func_Connect()) {
        // The busy cursor lasts only for this block, so it is restored before the success message
        // is shown.
        ui::BusyCursor busy;
        // A fresh DatabaseSetup is made for each press on the kept connection. Its progress
        // callback routes every step's text through showProgress.
        DatabaseSetup setup(*db_, prompter_, [this](const std::string& text) { showProgress(text); });
        setup.setMasterSet(rdSeed->isChecked() ? MasterSet::Seed : MasterSet::Current);
        setup.setCloseDays(cbCloseDays->isChecked());
        // Func_Execute shows its own failure messages, so on false nothing more is said and the
        // window stays open.
        done = setup.Func_Execute();
    }
    if (done) {
        prompter_.message(MsgKind::Information, kSetupTitle, "正常に終了しました。");
        accept();
    }
    bbtnClose->setEnabled(true);
}

void TFrmFstMain::bbtnAddCurrentClick()
{
    if (!prompter_.ask(MsgKind::Information, kSetupTitle,
                       "現行の定期接種のマスタを追加し、年齢を法令の数え方で計算するよう設定します。"
                       "作成済みのスケジュールは変更しません。よろしいですか？"))
        return;
    if (!Func_Connect()) return;
    std::string report;
    try {
        ui::BusyCursor busy;
        showProgress("現行の接種スケジュールのマスタ登録中");
        // Each report line ends with "\r\n", and the whole report is shown in one message after
        // the busy cursor is gone.
        for (const std::string& line : addCurrentMasters(*db_, false).lines()) report += line + "\r\n";
    } catch (const std::exception& e) {
        log::failure(kSetupTitle, e.what());
        showProgress("");
        prompter_.message(MsgKind::Warning, kSetupTitle, "更新に失敗しました。");
        return;
    }
    showProgress("正常終了");
    prompter_.message(MsgKind::Information, kSetupTitle, report);
}

} // namespace rimo::setup
