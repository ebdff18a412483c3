/*
 * Builds the dialog that creates a schedule from a stored custom pattern. It holds a patient band,
 * a start date with the patient's age on it, a pattern combo over a grid of that pattern's doses,
 * a remark field and a create button. Proc_Init runs once, on first show: it fills the combo, sets
 * the start date, lists the doses and shows the patient. After that, a new pattern reloads the
 * grid, a patient lookup refreshes the labels, FBirth and the age rules, and the age label follows
 * both FBirth and the start date. bbtnExecClick passes every field to CustomPatternPlanner and
 * closes with accept only when it reports a schedule created.
 */
#include "schedule/FrmDokujiSC.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/Era.h"
#include "db/Failure.h"
#include "masters/CustomPatterns.h"
#include "masters/PatientRegister.h"
#include "print/FrmPrnParts.h"
#include "schedule/ClosedDays.h"
#include "schedule/CustomPatternDoses.h"
#include "schedule/CustomPatternPlan.h"
#include "schedule/DateRules.h"
#include "schedule/FrmClosedDaysOffer.h"
#include "schedule/FrmPatientBand.h"
#include "ui/DateEdit.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"
#include "ui/Style.h"

namespace rimo::ui {
namespace {

using schedule::kDokujiScreenTitle;
using schedule::kDokujiTitle;

} // namespace

// Fnora is copied from the session once, when the dialog is built, so a later session change does
// not reach it. clock_ is built over the context's database and supplies the today used by
// Proc_Init and by the planner.
TFrmDokujiSC::TFrmDokujiSC(AppContext& context, QWidget* parent)
    : TFrmBase(parent), Fnora(context.session.Fnora), context_(context), clock_(*context.db)
{
    setObjectName(QStringLiteral("TFrmDokujiSC"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTitle(QString::fromUtf8(kDokujiScreenTitle));

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(3);
    // The band's widgets are copied into this class's public members, so the rest of the file and
    // the callers reach them by name.
    const PatientBand band = addPatientBand(form, pnlClient, PatientBandLook{});
    nedtID = band.nedtID;
    sbSrc = band.sbSrc;
    lblKANA = band.lblKANA;
    lblNAME = band.lblNAME;
    lblBIRTH = band.lblBIRTH;
    lblSEX = band.lblSEX;
    dtpSDte = new TplDateEdit(pnlClient);
    dtpSDte->setObjectName(QStringLiteral("dtpSDte"));
    // The start date cannot be cleared, so the age label and the planner always get a date.
    dtpSDte->setAllowEmpty(false);
    dtpSDte->setDisplayFormat(QStringLiteral("yyyy\"年\"m\"月\"d\"日\""));
    dtpSDte->setFixedSize(160, 24);
    BitBtn1 = new QPushButton(QStringLiteral("次接種可能日"), pnlClient);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn1->setFixedSize(110, 26);
    lblAGE = shownValue(QStringLiteral("lblAGE"), 90, pnlClient);
    cmbDokuji = new QComboBox(pnlClient);
    cmbDokuji->setObjectName(QStringLiteral("cmbDokuji"));
    cmbDokuji->setToolTip(QStringLiteral("独自予定パターンを選択してください。"));
    cmbDokuji->setFixedSize(360, 24);
    cmbDokuji->setMaxVisibleItems(20);

    model = new TGridModel(this);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    model->setColumns({
        {"WNAME", QStringLiteral("ワクチン"), 0, left},
        {"WSYURNM", QStringLiteral("種別"), 0, left},
        {"NINIMK", QStringLiteral("区分"), 0, left},
        {"RNO", QStringLiteral("回数"), 0, right},
        {"JNOMK", QStringLiteral("順番"), 0, right},
    });
    // The rule reads dbgMei, which is created just below. It is only called when the grid paints,
    // and by then the pointer is set. The current row is drawn blue and every other row black.
    model->setForegroundRule([this](const TGridModel&, int row, int) -> std::optional<QColor> {
        return row == dbgMei->currentRow() ? QColor(Qt::blue) : QColor(Qt::black);
    });
    dbgMei = new TDBGrid(pnlClient);
    dbgMei->setObjectName(QStringLiteral("dbgMei"));
    dbgMei->setGridModel(model);
    // The last four columns are fixed and the first takes the rest, less 38. For a 560-pixel grid
    // the widths are 262, 70, 70, 60, 60.
    dbgMei->setWidthRule([](int width) { return std::vector<int>{width - 298, 70, 70, 60, 60}; });
    edtBiko = new QLineEdit(pnlClient);
    edtBiko->setObjectName(QStringLiteral("edtBiko"));
    edtBiko->setMaxLength(128);

    auto* start = new QHBoxLayout;
    start->setSpacing(6);
    start->addWidget(dtpSDte);
    start->addWidget(BitBtn1);
    start->addSpacing(8);
    start->addWidget(fieldLabel(QStringLiteral("開始日年齢"), pnlClient, 90, TFieldLabel::Kind::Shown));
    start->addWidget(lblAGE);
    start->addStretch(1);
    form->addWidget(fieldLabel(QStringLiteral("接種開始日"), pnlClient, 90), 4, 0);
    form->addLayout(start, 4, 1);
    form->addWidget(fieldLabel(QStringLiteral("独自予定"), pnlClient, 90), 5, 0);
    form->addWidget(cmbDokuji, 5, 1, Qt::AlignLeft);
    form->setColumnStretch(1, 1);
    auto* note = new QHBoxLayout;
    note->setSpacing(6);
    note->addWidget(fieldLabel(QStringLiteral("備　考"), pnlClient, 90));
    note->addWidget(edtBiko, 1);

    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(7);
    layout->addLayout(form);
    layout->addWidget(dbgMei, 1);
    layout->addLayout(note);

    bbtnExec = makeButton(QStringLiteral("　作　成"), QStringLiteral("run"), pnlBottom);
    bbtnExec->setObjectName(QStringLiteral("bbtnExec"));
    bandLayout()->insertWidget(bandLayout()->indexOf(bbtnClose), bbtnExec);

    QWidget* const order[] = {nedtID, dtpSDte, BitBtn1, cmbDokuji, dbgMei, edtBiko, bbtnExec};
    // Each widget is chained to the next one in the array, so Tab runs from the patient number
    // through to the create button.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connectPatientLookUp(band, context_, this, [this] { Proc_DspKanja(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmDokujiSC::BitBtn1Click);
    // The age follows the start date, typed or set by the button.
    connect(dtpSDte, &TplDateEdit::dateChanged, this, &TFrmDokujiSC::Proc_DispAge);
    // Choosing a pattern reloads the dose grid. Proc_Init blocks this signal while it fills the
    // combo.
    connect(cmbDokuji, &QComboBox::currentIndexChanged, this, &TFrmDokujiSC::Proc_DispDBG);
    // Repaints the grid whenever the current row moves, so the foreground rule recolours both the
    // old row and the new one.
    connect(dbgMei->selectionModel(), &QItemSelectionModel::currentRowChanged, dbgMei->viewport(),
            qOverload<>(&QWidget::update));
    connect(bbtnExec, &QPushButton::clicked, this, &TFrmDokujiSC::bbtnExecClick);

    setFixedSize(597, 505);
    setDatePrompter(this, context_.prompter);
}

// Runs f and reports any std::exception under kDokujiTitle instead of letting it leave the slot.
// Callers learn whether f succeeded only through flags that f itself sets.
template <typename F>
void TFrmDokujiSC::guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, kDokujiTitle, e);
    }
}

void TFrmDokujiSC::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // The setup runs on the first show only; later shows keep what the user entered.
    if (shown_) return;
    shown_ = true;
    Proc_Init();
}

void TFrmDokujiSC::Proc_Init()
{
    // FKNO is reset first, so a caller that reads it after a cancel or a failed load sees 0.
    FKNO = 0;
    guarded([&] {
        // Without the blocker, each addItem and the setCurrentIndex below would fire Proc_DispDBG.
        // The grid is loaded once, after the guarded block.
        const QSignalBlocker quiet(cmbDokuji);
        cmbDokuji->clear();
        CustomPatternList patterns(*context_.db, context_.prompter);
        // The item text is DYNM and the item data is DYNO, which Proc_DispDBG and bbtnExecClick
        // read back.
        for (const CustomPatternHeader& h : patterns.load()) cmbDokuji->addItem(QString::fromStdString(h.DYNM), h.DYNO);
        cmbDokuji->setCurrentIndex(-1);
        schedule::DailyClosedDays caln(*context_.db);
        // The start date becomes whatever Func_GetNext returns for the clock's today. If loading
        // the patterns throws, this line is skipped and the date keeps its previous value.
        dtpSDte->setDate(caln.Func_GetNext(clock_.today(), context_.prompter, kDokujiScreenTitle));
    });
    // With index -1, currentData() is an invalid QVariant whose toInt() is 0, so this first load
    // asks for the doses of pattern 0.
    Proc_DispDBG();
    Proc_DspKanja();
    nedtID->setFocus();
}

void TFrmDokujiSC::Proc_DspKanja()
{
    std::optional<Patient> p;
    guarded([&] {
        PatientRegister patients(*context_.db, context_.prompter, Fnora);
        // If the lookup throws, p stays empty and every label below is cleared, just as for a
        // number with no patient.
        p = patients.Proc_DspKanja(nedtID->value());
        // The age shown counts as the planning does.
        if (p) ages_ = schedule::AgeRules::load(*context_.db);
    });
    FBirth = p ? p->BIRTH : Date();
    lblKANA->setText(p ? QString::fromStdString(p->KANA) : QString());
    lblNAME->setText(p ? QString::fromStdString(p->NAME) : QString());
    lblBIRTH->setText(p && p->BIRTH ? QString::fromStdString(eraLongDate(p->BIRTH)) : QString());
    // A nonzero SEX shows 女性 and zero shows 男性.
    lblSEX->setText(p ? (p->SEX != 0 ? QStringLiteral("女性") : QStringLiteral("男性")) : QString());
    // The age is recomputed here because FBirth may have just changed.
    Proc_DispAge();
}

void TFrmDokujiSC::Proc_DispAge()
{
    // With no patient the age is blank. Otherwise ages_ is used as loaded by the last lookup that
    // found a patient.
    lblAGE->setText(FBirth ? QString::fromStdString(ages_.ageText(dtpSDte->date(), FBirth)) : QString());
}

void TFrmDokujiSC::Proc_DispDBG()
{
    std::vector<TGridModel::Row> rows;
    guarded([&] {
        // The busy cursor lasts only while the doses are read.
        BusyCursor wait;
        for (const schedule::PatternDoseRow& r :
             schedule::Func_LoadPatternDoses(*context_.db, cmbDokuji->currentData().toInt()))
            rows.push_back({r.DYNO, r.WCD, r.WPTN, r.RNO, r.JNO, QString::fromStdString(r.NINIMK),
                            QString::fromStdString(r.JNOMK), QString::fromStdString(r.WNAME), r.NINI,
                            QString::fromStdString(r.WSYURNM)});
    });
    // Each row carries ten values, in the order of the names given here. Only WNAME, WSYURNM,
    // NINIMK, RNO and JNOMK are shown as columns; the others travel with the row unseen. After a
    // failure, the grid shows only the rows gathered before it.
    model->setRows({"DYNO", "WCD", "WPTN", "RNO", "JNO", "NINIMK", "JNOMK", "WNAME", "NINI", "WSYURNM"},
                   std::move(rows));
}

void TFrmDokujiSC::BitBtn1Click()
{
    guarded([&] {
        schedule::DailyClosedDays caln(*context_.db);
        // The search starts the day after the current start date, so each click moves on from the
        // date just found instead of returning it again.
        dtpSDte->setDate(caln.Func_GetNext(dtpSDte->date().addDays(1), context_.prompter, kDokujiScreenTitle));
    });
    Proc_DispAge();
}

void TFrmDokujiSC::bbtnExecClick()
{
    // Commits any text still being typed in the date field, so the planner gets the visible date.
    dtpSDte->commit();
    schedule::CustomPlanInput input;
    input.patientId = nedtID->value();
    input.startDate = dtpSDte->date();
    // With no pattern chosen, 0 is sent rather than the data of a missing item.
    input.DYNO = cmbDokuji->currentIndex() < 0 ? 0 : cmbDokuji->currentData().toInt();
    input.note = edtBiko->text().toStdString();
    CursorSafePrompter prompter(context_.prompter);
    schedule::CustomPatternPlanner planner(*context_.db, prompter, clock_);
    bool created = false;
    guarded([&] {
        BusyCursor busy;
        // created stays false if create throws, so the dialog stays open.
        created = planner.create(input);
        if (created) FKNO = planner.FKNO();
    });
    if (created) {
        // On success the closed-days offer is made for the start date before the dialog closes.
        offerClosedDays(context_, this, schedule::kDokujiTitle, input.startDate);
        accept();
        return;
    }
    using Focus = schedule::CustomPatternPlanner::Focus;
    // On a refusal, focus moves to the field the planner names; Focus::None leaves it where it is.
    switch (planner.focus()) {
    case Focus::Patient: nedtID->setFocus(); break;
    case Focus::StartDate: dtpSDte->setFocus(); break;
    case Focus::Pattern: cmbDokuji->setFocus(); break;
    case Focus::Note: edtBiko->setFocus(); break;
    case Focus::None: break;
    }
}

} // namespace rimo::ui
