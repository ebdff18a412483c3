#include "setup/FrmFstMain.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

    setFixedSize(410, 250);
}

TFrmFstMain::~TFrmFstMain() = default;

void TFrmFstMain::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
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
    const std::string name = edtOdbc->text().toStdString();
    db_ = setup::Func_Connect(name, prompter_);
    if (!db_ && trimmed(name).empty()) edtOdbc->setFocus();
    return db_ != nullptr;
}

void TFrmFstMain::bbtnUpdateClick()
{
    if (!prompter_.ask(MsgKind::Information, kSetupTitle, "実行します。よろしいですか？")) return;
    bbtnClose->setEnabled(false);
    bool done = false;
    if (Func_Connect()) {
        ui::BusyCursor busy;
        DatabaseSetup setup(*db_, prompter_, [this](const std::string& text) { showProgress(text); });
        done = setup.Func_Execute();
    }
    if (done) {
        prompter_.message(MsgKind::Information, kSetupTitle, "正常に終了しました。");
        accept();
    }
    bbtnClose->setEnabled(true);
}

} // namespace rimo::setup
