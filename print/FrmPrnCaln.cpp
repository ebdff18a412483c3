/*
 * A dialog that takes a patient number, a number of months per sheet and a period, and prints
 * empty calendar months through CalendarPrint. The job holds the patient and the period. The form
 * copies its date fields into the job before each step that reads them, and copies the job's
 * result back into the fields. A patient is looked up when the number field loses focus, or at
 * printing when the typed number differs from the shown one. shownId_ records the number last
 * looked up, so the same number is not read twice.
 */
#include "print/FrmPrnCaln.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "db/Failure.h"
#include "print/CalendarPrint.h"
#include "print/FrmPreview.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"

namespace rimo::print {
namespace {

constexpr const char* kTitle = "接種スケジュールカレンダー印刷";

} // namespace

TFrmPrnCaln::TFrmPrnCaln(ui::AppContext& ctx, QWidget* parent)
    : TFrmBase(parent), ctx_(ctx), prompter_(ctx.prompter),
      job_(std::make_unique<CalendarPrint>(*ctx.db, ctx.session.Fnora))
{
    setObjectName(QStringLiteral("TFrmPrnCaln"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTitle(QString::fromUtf8(kTitle));

    auto* grid = new QGridLayout(pnlClient);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);

    nedtID = new ui::TNumberEdit(pnlClient);
    nedtID->setObjectName(QStringLiteral("nedtID"));
    // Ten digits are accepted, which is more than an int holds. CalendarPrint turns away numbers
    // beyond that range as not found.
    nedtID->setLimits(0, 9999999999LL, 10);
    nedtID->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nedtID->setToolTip(QStringLiteral("患者番号を入力してください。"));
    nedtID->setAttribute(Qt::WA_InputMethodEnabled, false);
    block_ = std::make_unique<PatientBlock>(grid, nedtID, true, pnlClient);
    lblKANA = block_->lblKANA;
    lblNAME = block_->lblNAME;
    lblBIRTH = block_->lblBIRTH;
    lblSEX = block_->lblSEX;
    lblBIKO = block_->lblBIKO;

    cmbMsu = monthsPerPageBox(pnlClient);
    cmbMsu->setCurrentIndex(3); // "６ヶ月"
    auto* months = new QHBoxLayout;
    months->addWidget(cmbMsu);
    months->addStretch(1);
    grid->addWidget(fieldHeading(QStringLiteral("一枚月数"), true, pnlClient), PatientBlock::kRows, 0);
    grid->addLayout(months, PatientBlock::kRows, 1);

    PeriodFields period(grid, PatientBlock::kRows + 1, pnlClient);
    dtpFrom = period.dtpFrom;
    dtpTo = period.dtpTo;
    bbtnBirth = period.bbtnBirth;
    bbtnYear = period.bbtnYear;
    grid->setRowStretch(PatientBlock::kRows + 2, 1);

    bbtnPrint = addButton(QStringLiteral("　印　刷"), QStringLiteral("calprint"));
    bbtnPrint->setObjectName(QStringLiteral("bbtnPrint"));

    // Leaving the number field (Enter, Tab or a click elsewhere) shows its patient.
    nedtID->installEventFilter(this);
    connect(bbtnPrint, &QPushButton::clicked, this, &TFrmPrnCaln::bbtnPrintClick);
    connect(bbtnBirth, &QPushButton::clicked, this, &TFrmPrnCaln::bbtnBirthClick);
    connect(bbtnYear, &QPushButton::clicked, this, &TFrmPrnCaln::bbtnYearClick);

    setFixedSize(392, 278);
    ui::setDatePrompter(this, prompter_);
}

TFrmPrnCaln::~TFrmPrnCaln() = default;

void TFrmPrnCaln::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // Initialisation runs on the first show only, so hiding and showing the form again keeps what
    // was entered.
    if (initialised_) return;
    initialised_ = true;
    Proc_Init();
}

bool TFrmPrnCaln::eventFilter(QObject* watched, QEvent* event)
{
    // Only a changed number is looked up, so tabbing through the field does not query the database
    // again.
    if (watched == nedtID && event->type() == QEvent::FocusOut && nedtID->value() != shownId_)
        Proc_DspKanja(nedtID->value());
    return TFrmBase::eventFilter(watched, event);
}

void TFrmPrnCaln::Proc_Init()
{
    // The calendar starts from the workstation's own date, not the server's.
    const QDate now = QDate::currentDate();
    job_->Proc_Init(Date::fromYmd(now.year(), now.month(), now.day()));
    // Zero stands for the empty block, so leaving the field at 0 starts no lookup.
    shownId_ = 0;
    block_->clear();
    dtpFrom->setDate(job_->startMonth);
    dtpTo->setDate(job_->endMonth);
    nedtID->setFocus();
}

void TFrmPrnCaln::Proc_DspKanja(long long id)
{
    // The number is recorded before the lookup, so a failed or empty lookup is not repeated on
    // every focus-out.
    shownId_ = id;
    bool found = false;
    try {
        found = job_->Proc_DspKanja(id);
    } catch (const std::exception& e) {
        // After a database failure, found stays false and the block is cleared.
        db::reportFailure(prompter_, MsgKind::Error, kTitle, e);
    }
    if (found)
        block_->show(job_->patient, false);
    else
        block_->clear();
}

void TFrmPrnCaln::bbtnPrintClick()
{
    // A number typed but not yet shown (the field was never left) is read first.
    if (nedtID->value() != shownId_) Proc_DspKanja(nedtID->value());
    dtpFrom->commit();
    dtpTo->commit();
    // The fields override the job's period, so dates edited by hand are the ones printed.
    job_->startMonth = dtpFrom->date();
    job_->endMonth = dtpTo->date();
    std::optional<Document> doc;
    try {
        BusyCursor busy;
        doc = job_->Proc_PrintPtn3(monthsPerPage(cmbMsu));
    } catch (const std::exception& e) {
        db::reportFailure(prompter_, MsgKind::Error, kTitle, e);
        return;
    }
    showPreview(std::move(*doc), prompter_, this);
}

void TFrmPrnCaln::bbtnBirthClick()
{
    // The typed start is taken first, so without a patient setStartToBirth leaves the start as
    // typed.
    job_->startMonth = dtpFrom->date();
    job_->setStartToBirth();
    dtpFrom->setDate(job_->startMonth);
}

void TFrmPrnCaln::bbtnYearClick()
{
    // The end follows the start now in the field: a start in April gives an end in March of the
    // next year.
    job_->startMonth = dtpFrom->date();
    job_->endMonth = dtpTo->date();
    job_->setEndToYear();
    dtpTo->setDate(job_->endMonth);
}

} // namespace rimo::print
