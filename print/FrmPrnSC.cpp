/*
 * Runs the schedule print dialog. It builds its fields from the shared parts, then on first show
 * loads the stored options and, through SchedulePrint, the patient and period. When printing, the
 * date edits are committed, and their dates and the checked layout go to SchedulePrint::print,
 * whose document goes to the preview. The "生" and "年" buttons copy the edits into the job, let it
 * adjust the months, and copy the result back. Options go back to the settings file in done, but
 * only after Proc_Init has run.
 */
#include "print/FrmPrnSC.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "db/Failure.h"
#include "print/FrmPreview.h"
#include "print/SchedulePrint.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"

namespace rimo::print {
namespace {

// Used as the window title and as the title of failure messages.
constexpr const char* kTitle = "接種スケジュール印刷";
// Settings section holding PTN (the layout id) and MSU (the months-box index).
constexpr const char* kSection = "PRNSC";

} // namespace

// prompter_ is declared before job_, so it is already built when the job is given it; reordering
// those members would hand the job an unbuilt prompter.
TFrmPrnSC::TFrmPrnSC(ui::AppContext& ctx, QWidget* parent)
    : TFrmBase(parent), ctx_(ctx), prompter_(ctx.prompter), job_(std::make_unique<SchedulePrint>(*ctx.db, prompter_))
{
    setObjectName(QStringLiteral("TFrmPrnSC"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTitle(QString::fromUtf8(kTitle));

    auto* grid = new QGridLayout(pnlClient);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);

    lblID = new ui::TWakuLabel(QString(), pnlClient);
    lblID->setObjectName(QStringLiteral("lblID"));
    lblID->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // lblID is the shown, non-input number field; the block's labels are copied to the public
    // members below so they can be reached by name.
    block_ = std::make_unique<PatientBlock>(grid, lblID, false, pnlClient);
    lblKANA = block_->lblKANA;
    lblNAME = block_->lblNAME;
    lblBIRTH = block_->lblBIRTH;
    lblSEX = block_->lblSEX;
    lblBIKO = block_->lblBIKO;

    auto* group = new QGroupBox(QStringLiteral("　印刷形式　"), pnlClient);
    auto* radios = new QHBoxLayout(group);
    radios->setContentsMargins(8, 2, 8, 4);
    // Ids 0 to 2 follow the captions and are cast to ScheduleLayout when printing.
    rgPtn = new QButtonGroup(this);
    const QString captions[] = {QStringLiteral("接種予定一覧"), QStringLiteral("カレンダー(短冊)"),
                                QStringLiteral("カレンダー")};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(captions[i], group);
        radio->setObjectName(QStringLiteral("rdPtn%1").arg(i));
        rgPtn->addButton(radio, i);
        radios->addWidget(radio);
    }
    // A default layout until Proc_Init reads the stored one.
    rgPtn->button(0)->setChecked(true);
    grid->addWidget(group, PatientBlock::kRows, 0, 1, 2);

    cmbMsu = monthsPerPageBox(pnlClient);
    // Off until a layout that uses it is checked; both the toggled handler and Proc_Init switch
    // it.
    cmbMsu->setEnabled(false);
    auto* months = new QHBoxLayout;
    months->addWidget(cmbMsu);
    months->addStretch(1);
    grid->addWidget(fieldHeading(QStringLiteral("一枚月数"), true, pnlClient), PatientBlock::kRows + 1, 0);
    grid->addLayout(months, PatientBlock::kRows + 1, 1);

    // PeriodFields is a temporary: only its widget pointers are kept, and the widgets belong to
    // pnlClient.
    PeriodFields period(grid, PatientBlock::kRows + 2, pnlClient);
    dtpFrom = period.dtpFrom;
    dtpTo = period.dtpTo;
    bbtnBirth = period.bbtnBirth;
    bbtnYear = period.bbtnYear;
    // The empty row under the period takes the spare height, which keeps the fields at the top.
    grid->setRowStretch(PatientBlock::kRows + 3, 1);

    bbtnPrint = addButton(QStringLiteral("　印　刷"), QStringLiteral("calprint"));
    bbtnPrint->setObjectName(QStringLiteral("bbtnPrint"));

    // Only the month grids have a number of months per page.
    connect(rgPtn, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // Only the newly checked button acts, so the uncheck signal of the previous button does
        // not flip the box back.
        if (on) cmbMsu->setEnabled(id == int(ScheduleLayout::Calendar));
    });
    connect(bbtnPrint, &QPushButton::clicked, this, &TFrmPrnSC::bbtnPrintClick);
    connect(bbtnBirth, &QPushButton::clicked, this, &TFrmPrnSC::bbtnBirthClick);
    connect(bbtnYear, &QPushButton::clicked, this, &TFrmPrnSC::bbtnYearClick);

    setFixedSize(392, 358);
    ui::setDatePrompter(this, prompter_);
}

TFrmPrnSC::~TFrmPrnSC() = default;

void TFrmPrnSC::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // showEvent runs on every show; the flag limits loading to the first one.
    if (initialised_) return;
    initialised_ = true;
    Proc_Init();
}

void TFrmPrnSC::Proc_Init()
{
    int ptn = ctx_.settings.readInt(kSection, "PTN");
    // An unset or out-of-range stored value falls back to the list layout, id 0.
    if (ptn < 0 || ptn > 2) ptn = 0;
    rgPtn->button(ptn)->setChecked(true);
    cmbMsu->setEnabled(ptn == int(ScheduleLayout::Calendar));
    if (cmbMsu->isEnabled()) {
        const int msu = ctx_.settings.readInt(kSection, "MSU");
        // A stored index outside the box's items falls back to the first item, one month.
        cmbMsu->setCurrentIndex(msu >= 0 && msu < cmbMsu->count() ? msu : 0);
    }

    bool found = false;
    try {
        // False when no schedule is found for FKNO; an exception also leaves it false, after the
        // failure has been reported.
        found = job_->Proc_Init(FKNO);
    } catch (const std::exception& e) {
        db::reportFailure(prompter_, MsgKind::Error, kTitle, e);
    }
    // Returning here leaves the patient fields empty, but initialised_ is already set, so done
    // still stores the options read above.
    if (!found) {
        // The schedule is gone: close once the opening has finished.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    const PrintPatient& p = job_->patient;
    // A zero ID is shown as an empty field rather than as 0.
    lblID->setText(p.ID != 0 ? QString::number(p.ID) : QString());
    block_->show(p, true);
    dtpFrom->setDate(job_->startMonth);
    dtpTo->setDate(job_->endMonth);
    // Focus goes to the radio button of the stored layout.
    rgPtn->checkedButton()->setFocus();
}

void TFrmPrnSC::done(int result)
{
    // Options are stored only once they were read, so a dialog closed before
    // it showed leaves the file alone.
    if (initialised_) {
        try {
            ctx_.settings.Func_UpdIniInt(kSection, "PTN", rgPtn->checkedId());
            // MSU is written only while the box is enabled, so the stored month-grid choice
            // survives printing with another layout.
            if (cmbMsu->isEnabled()) ctx_.settings.Func_UpdIniInt(kSection, "MSU", cmbMsu->currentIndex());
        } catch (const std::exception&) {
            // The remembered options are a convenience: closing goes on without them.
        }
    }
    TFrmBase::done(result);
}

void TFrmPrnSC::bbtnPrintClick()
{
    dtpFrom->commit();
    dtpTo->commit();
    std::optional<Document> doc;
    try {
        // The busy cursor lives only inside the try, so it is restored before a failure is
        // reported or the preview opens.
        BusyCursor busy;
        // monthsPerPage is passed for every layout, although the box is enabled only for the month
        // grids.
        doc = job_->print(ScheduleLayout(rgPtn->checkedId()), monthsPerPage(cmbMsu), dtpFrom->date(), dtpTo->date());
    } catch (const std::exception& e) {
        db::reportFailure(prompter_, MsgKind::Error, kTitle, e);
        return;
    }
    // When the job returns no document, nothing is previewed and the dialog stays as it is.
    if (doc) showPreview(std::move(*doc), prompter_, this);
}

void TFrmPrnSC::bbtnBirthClick()
{
    // The job adjusts its own startMonth, so the edit's value is copied in first and the adjusted
    // value is copied back.
    job_->startMonth = dtpFrom->date();
    job_->setStartToBirth();
    dtpFrom->setDate(job_->startMonth);
}

void TFrmPrnSC::bbtnYearClick()
{
    // Both ends are copied into the job before setEndToYear; only the end is written back
    // afterwards.
    job_->startMonth = dtpFrom->date();
    job_->endMonth = dtpTo->date();
    job_->setEndToYear();
    dtpTo->setDate(job_->endMonth);
}

} // namespace rimo::print
