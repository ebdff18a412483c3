/*
 * Lets the user pick a vaccine and a date, and prints OverduePrint's list for them. The job is
 * built with the database, the prompter and a server clock. On the first show it supplies the
 * vaccine list and a default date. Printing asks the job for the first pages and a feed for the
 * rest, and hands both to the preview, which reads the remaining pages while it is open.
 */
#include "print/FrmPrnMi.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "db/Failure.h"
#include "db/ServerClock.h"
#include "print/FrmPreview.h"
#include "print/OverduePrint.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"

namespace rimo::print {
namespace {

constexpr const char* kTitle = "ワクチン未接種一覧";

} // namespace

TFrmPrnMi::TFrmPrnMi(ui::AppContext& ctx, QWidget* parent)
    : TFrmBase(parent), ctx_(ctx), prompter_(ctx.prompter), clock_(std::make_unique<db::ServerClock>(*ctx.db)),
      job_(std::make_unique<OverduePrint>(*ctx.db, prompter_, *clock_))
{
    setObjectName(QStringLiteral("TFrmPrnMi"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTitle(QString::fromUtf8(kTitle));

    cmbVakzin = new QComboBox(pnlClient);
    cmbVakzin->setObjectName(QStringLiteral("cmbVakzin"));
    cmbVakzin->setToolTip(QStringLiteral("ワクチンを選択してください。"));
    cmbVakzin->setMaxVisibleItems(20);
    cmbVakzin->setFixedSize(220, 24);

    dtpDte = new ui::TplDateEdit(pnlClient);
    dtpDte->setObjectName(QStringLiteral("dtpDte"));
    dtpDte->setAllowEmpty(false);
    dtpDte->setDisplayFormat(QStringLiteral("yyyy\"年\"m\"月\"d\"日\""));
    dtpDte->setFixedSize(150, 24);

    auto* grid = new QGridLayout(pnlClient);
    grid->setContentsMargins(12, 14, 12, 8);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(10);
    grid->addWidget(fieldHeading(QStringLiteral("対象ワクチン"), true, pnlClient, 96), 0, 0);
    grid->addWidget(cmbVakzin, 0, 1, Qt::AlignLeft);
    auto* date = new QHBoxLayout;
    date->setSpacing(6);
    date->addWidget(dtpDte);
    date->addWidget(new QLabel(QStringLiteral("以前未接種"), pnlClient));
    date->addStretch(1);
    grid->addWidget(fieldHeading(QStringLiteral("対象日付"), true, pnlClient, 96), 1, 0);
    grid->addLayout(date, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    bbtnPrint = addButton(QStringLiteral("　印　刷"), QStringLiteral("calprint"));
    bbtnPrint->setObjectName(QStringLiteral("bbtnPrint"));
    connect(bbtnPrint, &QPushButton::clicked, this, &TFrmPrnMi::bbtnPrintClick);

    setFixedSize(357, 215);
    ui::setDatePrompter(this, prompter_);
}

TFrmPrnMi::~TFrmPrnMi() = default;

void TFrmPrnMi::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    if (initialised_) return;
    // Initialisation runs on the first show only, so reopening the form keeps the chosen vaccine
    // and date.
    initialised_ = true;
    Proc_Init();
}

void TFrmPrnMi::Proc_Init()
{
    try {
        job_->Proc_Init();
    } catch (const std::exception& e) {
        db::reportFailure(prompter_, MsgKind::Error, kTitle, e);
    }
    cmbVakzin->clear();
    // Each entry carries its vaccine code WCD as item data, which is read back when printing.
    for (const VaccineChoice& v : job_->vaccines) cmbVakzin->addItem(QString::fromStdString(v.WNAME), v.WCD);
    // With no vaccines, the box stays empty, and printing passes code 0.
    cmbVakzin->setCurrentIndex(0);
    dtpDte->setDate(job_->defaultDate);
    dtpDte->setFocus();
}

void TFrmPrnMi::bbtnPrintClick()
{
    dtpDte->commit();
    const int wcd = cmbVakzin->currentData().toInt();
    std::optional<OverduePrint::PagedDocument> doc;
    try {
        BusyCursor busy;
        // The name shown in the box is passed along with the code and the date.
        doc = job_->printInPages(dtpDte->date(), wcd, cmbVakzin->currentText().toStdString());
    } catch (const std::exception& e) {
        db::reportFailure(prompter_, MsgKind::Error, kTitle, e);
        return;
    }
    // The preview reads the other pages while it is open; it is modal, so
    // the job outlives it.
    if (doc) showPreview(std::move(doc->first), prompter_, this, std::move(doc->more));
}

} // namespace rimo::print
