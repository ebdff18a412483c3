/*
 * Builds the postponement dialog. A combo of the schedule's planned dates and a new-date field sit
 * side by side, joined by an arrow, with a next-available-date button and a する/しない choice below.
 * On first show, Proc_Init asks Postponement to load schedule FKNO, lists its planned dates by
 * serial number, selects FSDTE and copies it into the new date. The confirm button passes the old
 * date, the new date and the choice to Postponement::confirm. The dialog closes with accept only
 * when confirm reports a write; failures are reported under the check title or the write title.
 */
#include "schedule/FrmEnkiSC.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "db/Failure.h"
#include "schedule/AutoSchedule.h"
#include "schedule/ClosedDays.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"
#include "ui/Style.h"

namespace rimo::ui {
namespace {

TFieldLabel* heading(const QString& text, QWidget* parent)
{
    // Each heading is 170 wide, the same as the combo and the date field beneath it, so the
    // captions line up with them.
    auto* label = new TFieldLabel(text, TFieldLabel::Kind::Input, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(170, 22);
    return label;
}

} // namespace

TFrmEnkiSC::TFrmEnkiSC(AppContext& context, QWidget* parent)
    : TFrmBase(parent), context_(context), prompter_(context.prompter), logic_(*context.db, prompter_)
{
    setObjectName(QStringLiteral("TFrmEnkiSC"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTitle(QStringLiteral("接種日延期処理"));
    pnlClient->setColour(Qt::white);

    cmbBefDte = new QComboBox(pnlClient);
    cmbBefDte->setObjectName(QStringLiteral("cmbBefDte"));
    cmbBefDte->setFixedSize(170, 26);
    Image1 = new QLabel(QStringLiteral("➡"), pnlClient);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFont(screenFont(24, true));
    Image1->setStyleSheet(QStringLiteral("color: #2060c0;"));
    Image1->setFixedSize(40, 26);
    dtpAftDte = new TplDateEdit(pnlClient);
    dtpAftDte->setObjectName(QStringLiteral("dtpAftDte"));
    // The new date cannot be cleared, so confirm always gets a date.
    dtpAftDte->setAllowEmpty(false);
    dtpAftDte->setDisplayFormat(QStringLiteral("yyyy\"年\"m\"月\"d\"日\""));
    dtpAftDte->setFixedSize(170, 26);
    bbtnSNext = new QPushButton(QStringLiteral("次接種可能日"), pnlClient);
    bbtnSNext->setObjectName(QStringLiteral("bbtnSNext"));
    bbtnSNext->setAutoDefault(false);
    // With ClickFocus, Tab skips the button and moves straight from the date to the radio buttons.
    bbtnSNext->setFocusPolicy(Qt::ClickFocus);
    bbtnSNext->setFixedSize(110, 26);

    rgReset = new QGroupBox(QStringLiteral("　変更した日付を考慮し接種日スケジュールを再設定　"), pnlClient);
    rgReset->setObjectName(QStringLiteral("rgReset"));
    rdSuru = new QRadioButton(QStringLiteral("する"), rgReset);
    rdSuru->setObjectName(QStringLiteral("rdSuru"));
    rdSinai = new QRadioButton(QStringLiteral("しない"), rgReset);
    rdSinai->setObjectName(QStringLiteral("rdSinai"));
    // Re-planning (する) is the default.
    rdSuru->setChecked(true);
    auto* choice = new QHBoxLayout(rgReset);
    choice->setContentsMargins(30, 4, 8, 6);
    choice->addWidget(rdSuru, 1);
    choice->addWidget(rdSinai, 1);
    Label1 = new QLabel(QStringLiteral("※しないを選択した場合は変更日以降の接種間隔にご注意ください。"), pnlClient);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setFont(screenFont(12));
    Label1->setStyleSheet(QStringLiteral("color: #c00000;"));

    auto* dates = new QGridLayout;
    dates->setHorizontalSpacing(4);
    dates->setVerticalSpacing(3);
    dates->addWidget(heading(QStringLiteral("変更対象日付"), pnlClient), 0, 0);
    dates->addWidget(cmbBefDte, 1, 0);
    dates->addWidget(Image1, 1, 1);
    dates->addWidget(heading(QStringLiteral("変更日付"), pnlClient), 0, 2);
    dates->addWidget(dtpAftDte, 1, 2);
    dates->addWidget(bbtnSNext, 2, 2, Qt::AlignRight);
    dates->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(14, 8, 14, 6);
    layout->setSpacing(6);
    layout->addLayout(dates);
    layout->addWidget(rgReset);
    layout->addWidget(Label1);
    layout->addStretch(1);

    bbtnExec = makeButton(QStringLiteral("　確　定"), QStringLiteral("ok"), pnlBottom);
    bbtnExec->setObjectName(QStringLiteral("bbtnExec"));
    bandLayout()->insertWidget(bandLayout()->indexOf(bbtnClose), bbtnExec);

    setTabOrder(cmbBefDte, dtpAftDte);
    setTabOrder(dtpAftDte, rdSuru);
    setTabOrder(rdSuru, bbtnExec);

    connect(bbtnSNext, &QPushButton::clicked, this, &TFrmEnkiSC::bbtnSNextClick);
    connect(bbtnExec, &QPushButton::clicked, this, &TFrmEnkiSC::bbtnExecClick);

    setFixedSize(430, 295);
    setDatePrompter(this, prompter_);
}

void TFrmEnkiSC::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    if (shown_) return;
    shown_ = true;
    Proc_Init();
}

void TFrmEnkiSC::Proc_Init()
{
    // The combo is emptied first, so a failed or refused load leaves it with no dates rather than
    // stale ones.
    cmbBefDte->clear();
    try {
        if (logic_.Proc_Init(FKNO))
            for (const Date d : logic_.plannedDates())
                cmbBefDte->addItem(QString::fromStdString(d.slashed()), d.serial());
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, schedule::Postponement::kCheckTitle, e);
    }
    // findData gives -1 when FSDTE is not among the planned dates. Nothing is then selected, and
    // the confirm button only sends focus back to the combo.
    cmbBefDte->setCurrentIndex(cmbBefDte->findData(FSDTE.serial()));
    // The new date starts from FSDTE, so the next-date button searches from the day after it.
    dtpAftDte->setDate(FSDTE);
    dtpAftDte->setFocus();
}

void TFrmEnkiSC::bbtnSNextClick()
{
    try {
        schedule::DailyClosedDays caln(*context_.db);
        // Starts from the day after the date shown, so repeated clicks keep moving forward.
        dtpAftDte->setDate(caln.Func_GetNextUnbounded(dtpAftDte->date().addDays(1)));
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, schedule::Postponement::kCheckTitle, e);
    }
}

void TFrmEnkiSC::bbtnExecClick()
{
    // Without a date to change there is nothing to move.
    if (cmbBefDte->currentIndex() < 0) {
        cmbBefDte->setFocus();
        return;
    }
    // Commits any text still being typed, so confirm gets the visible date.
    dtpAftDte->commit();
    const Date oldDate = Date::fromSerial(cmbBefDte->currentData().toInt());
    bool written = false;
    try {
        BusyCursor busy;
        // The third argument is true when する is checked, which asks for the later doses to be
        // re-planned.
        written = logic_.confirm(oldDate, dtpAftDte->date(), rdSuru->isChecked());
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, schedule::Postponement::kWriteTitle, e);
    }
    if (written) {
        accept();
        return;
    }
    // On a failure or a refusal the dialog stays open, with focus on the new date.
    dtpAftDte->setFocus();
}

} // namespace rimo::ui
