/*
 * Builds the clinic settings dialog, with three text fields in a labelled grid above a note and a
 * save button in the base form's band. The stored settings are read only once, on the first show,
 * through Proc_Init. Saving passes the entries to saveClinicSettings. The dialog closes only when
 * that call succeeds; otherwise it stays open with focus on the name field.
 */
#include "reports/FrmMntClinic.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "db/Failure.h"
#include "masters/FrmMasterParts.h"
#include "reports/ClinicSettings.h"
#include "ui/Labels.h"

namespace rimo::ui {
namespace {

constexpr int kLabelWidth = 100;

} // namespace

TFrmMntClinic::TFrmMntClinic(AppContext& context, QWidget* parent) : TFrmBase(parent), context_(context)
{
    setObjectName(QStringLiteral("TFrmMntClinic"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTitle(QString::fromUtf8(reports::kClinicTitle));

    edtName = textField(pnlClient, "edtName", 100, "医療機関名を入力してください（必須、100文字以内）。", true);
    edtAddress = textField(pnlClient, "edtAddress", 255, "医療機関の住所を入力してください。", true);
    edtTel = textField(pnlClient, "edtTel", 30, "医療機関の電話番号を入力してください。", false);
    // The telephone field keeps a fixed 200-pixel width and is added left-aligned, so it does not
    // stretch with column 1 as the name and address fields do.
    edtTel->setFixedWidth(200);

    auto* note = new QLabel(QStringLiteral("ここで設定した内容は、予防接種記録の印刷の下部に印字されます。"),
                            pnlClient);
    note->setWordWrap(true);

    auto* grid = new QGridLayout(pnlClient);
    grid->setContentsMargins(16, 14, 16, 10);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->addWidget(fieldLabel(QStringLiteral("医療機関名"), pnlClient, kLabelWidth), 0, 0);
    grid->addWidget(edtName, 0, 1);
    grid->addWidget(fieldLabel(QStringLiteral("住所"), pnlClient, kLabelWidth), 1, 0);
    grid->addWidget(edtAddress, 1, 1);
    grid->addWidget(fieldLabel(QStringLiteral("電話番号"), pnlClient, kLabelWidth), 2, 0);
    grid->addWidget(edtTel, 2, 1, Qt::AlignLeft);
    grid->addWidget(note, 3, 0, 1, 2);
    // Column 1 takes all spare width, and the empty row 4 takes all spare height, so the rows stay
    // packed at the top of the client panel.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);

    bbtnSave = addButton(QStringLiteral("　保　存"), QStringLiteral("ok"),
                         QStringLiteral("入力した内容を保存します。"));
    bbtnSave->setObjectName(QStringLiteral("bbtnSave"));
    connect(bbtnSave, &QPushButton::clicked, this, &TFrmMntClinic::bbtnSaveClick);

    // The height is the base form's title and band heights plus 170 pixels for the three field
    // rows and the note.
    setFixedSize(560, kTitleHeight + 170 + kBandHeight);
}

void TFrmMntClinic::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // showEvent runs on every show, so the flag limits the read to the first one; without it,
    // showing the dialog again would overwrite what the user had typed.
    if (initialised_) return;
    initialised_ = true;
    Proc_Init();
}

void TFrmMntClinic::Proc_Init()
{
    // If the read fails, the error is reported and the fields stay empty. Focus still moves to the
    // name field, so the settings can be entered fresh.
    try {
        const auto s = reports::loadClinicSettings(*context_.db);
        edtName->setText(QString::fromStdString(s.name));
        edtAddress->setText(QString::fromStdString(s.address));
        edtTel->setText(QString::fromStdString(s.tel));
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, reports::kClinicTitle, e);
    }
    edtName->setFocus();
}

void TFrmMntClinic::bbtnSaveClick()
{
    const reports::ClinicSettings entered{edtName->text().toStdString(), edtAddress->text().toStdString(),
                                          edtTel->text().toStdString()};
    // saveClinicSettings gets the prompter, so it shows its own warning about the entries; on
    // false the dialog stays open for correction.
    if (!reports::saveClinicSettings(*context_.db, context_.prompter, entered)) {
        edtName->setFocus();
        return;
    }
    context_.prompter.message(MsgKind::Information, reports::kClinicTitle, "医療機関設定を保存しました。");
    // accept is reached only after the confirmation message call returns, and it ends the dialog
    // with an accepted result.
    accept();
}

} // namespace rimo::ui
