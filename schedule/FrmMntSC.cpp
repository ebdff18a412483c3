/*
 * Builds the single-vaccine schedule editor: patient labels, a vaccine combo with its kind and a
 * NINI mark, the simultaneous-dose options, one date row per dose and a remark field. Each date
 * row has a next-day button, a closed-day mark and an age. SingleVaccineEditor editor_ owns the
 * dates and the rules, and the widgets mirror it. On first show, Proc_Init copies FUPDKBN, FID,
 * FKNO, FWCD and the saved options into editor_. After that, every edit, button or vaccine change
 * calls editor_; showDates then copies its dates back and Proc_Disp shows or hides rows and marks
 * and sets the ages. syncing_ is set while the code writes dates or fills the combo itself, so
 * those writes are not handled again as user edits.
 */
#include "schedule/FrmMntSC.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "db/Failure.h"
#include "schedule/FrmPatientBand.h"
#include "schedule/FrmWarning.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"
#include "ui/Style.h"

namespace rimo::ui {
namespace {

using schedule::kDoseRows;

const QColor kMoneyGreen(192, 220, 192); // "任意"
const QColor kSkyBlue(166, 202, 240); // "定期"
// Indexed by n-1. Entry 0 is empty because row 1 is captioned "接種開始日" instead.
const char* const kRowCaptions[] = {"", "２回目", "３回目", "４回目", "５回目", "６回目", "７回目"};

// A button the Tab key passes over.
QPushButton* sideButton(const QString& caption, const QString& name, int width, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::ClickFocus);
    button->setFixedSize(width, 26);
    return button;
}

QLabel* closedDayMark(const QString& name, QWidget* parent)
{
    auto* mark = new QLabel(QStringLiteral("接種不可日"), parent);
    mark->setObjectName(name);
    mark->setAlignment(Qt::AlignCenter);
    mark->setFixedSize(78, 24);
    mark->setStyleSheet(
        QStringLiteral("QLabel { color: #800000; background: rgb(249,202,202); border: 1px solid red; }"));
    // Each mark starts hidden; Proc_Disp shows it only for a visible row on a closed day.
    mark->hide();
    return mark;
}

QString suffix(int n)
{
    // Row 1 has no number in its names. For n = 1, 2, 3 the date fields are named dtpSDte,
    // dtpSDte2 and dtpSDte3.
    return n == 1 ? QString() : QString::number(n);
}

} // namespace

TFrmMntSC::TFrmMntSC(AppContext& context, QWidget* parent)
    : TFrmBase(parent), context_(context), prompter_(context.prompter), clock_(*context.db),
      editor_(*context.db, prompter_, clock_)
{
    setObjectName(QStringLiteral("TFrmMntSC"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTitle(QString::fromUtf8(schedule::kMntScBand));

    // The patient.
    auto* patient = new QGridLayout;
    patient->setHorizontalSpacing(6);
    patient->setVerticalSpacing(3);
    PatientBandLook look;
    look.labelWidth = 84;
    // The patient number is only shown here; lblID is set from FID in Proc_Init.
    look.numberShownOnly = true;
    look.largeKana = true;
    const PatientBand band = addPatientBand(patient, pnlClient, look);
    lblID = band.lblID;
    lblKANA = band.lblKANA;
    lblNAME = band.lblNAME;
    lblBIRTH = band.lblBIRTH;
    lblSEX = band.lblSEX;
    patient->setColumnStretch(1, 1);

    // The vaccine.
    cmbVakzin = new QComboBox(pnlClient);
    cmbVakzin->setObjectName(QStringLiteral("cmbVakzin"));
    cmbVakzin->setToolTip(QStringLiteral("ワクチンを選択してください。"));
    cmbVakzin->setFixedSize(250, 24);
    cmbVakzin->setMaxVisibleItems(20);
    lblSYUNM = new QLabel(pnlClient);
    lblSYUNM->setObjectName(QStringLiteral("lblSYUNM"));
    lblSYUNM->setFixedSize(44, 24);
    lblSYUNM->setAlignment(Qt::AlignCenter);
    lblNINI = new QLabel(pnlClient);
    lblNINI->setObjectName(QStringLiteral("lblNINI"));
    lblNINI->setFixedSize(44, 24);
    lblNINI->setAlignment(Qt::AlignCenter);
    lblNINI->setAutoFillBackground(true);
    auto* vaccine = new QHBoxLayout;
    vaccine->setSpacing(6);
    vaccine->addWidget(fieldLabel(QStringLiteral("ワクチン"), pnlClient, 84));
    vaccine->addWidget(cmbVakzin);
    vaccine->addWidget(lblSYUNM);
    vaccine->addWidget(lblNINI);
    vaccine->addStretch(1);

    // "日付自動設定条件".
    auto* group = new QGroupBox(QStringLiteral("　日付自動設定条件　"), pnlClient);
    rdSinai = new QRadioButton(QStringLiteral("しない"), group);
    rdSinai->setObjectName(QStringLiteral("rdSinai"));
    rdSuru = new QRadioButton(QStringLiteral("する"), group);
    rdSuru->setObjectName(QStringLiteral("rdSuru"));
    cbDouji = new QCheckBox(QStringLiteral("初回は同時接種しない"), group);
    cbDouji->setObjectName(QStringLiteral("cbDouji"));
    nedtDmax = new TNumberEdit(group);
    nedtDmax->setObjectName(QStringLiteral("nedtDmax"));
    nedtDmax->setLimits(0, 99, 2);
    nedtDmax->setFixedSize(44, 24);
    auto* note = new QLabel(QStringLiteral("※未指定は同時接種数制限無し"), group);
    note->setFont(screenFont(11));
    auto* options = new QGridLayout(group);
    options->setContentsMargins(8, 4, 8, 6);
    options->setHorizontalSpacing(8);
    options->setVerticalSpacing(4);
    TFieldLabel* doujiLabel = fieldLabel(QStringLiteral("同時接種"), group, 84);
    doujiLabel->setFixedWidth(110);
    options->addWidget(doujiLabel, 0, 0);
    auto* douji = new QHBoxLayout;
    douji->setSpacing(12);
    douji->addWidget(rdSinai);
    douji->addWidget(rdSuru);
    douji->addSpacing(16);
    douji->addWidget(cbDouji);
    douji->addStretch(1);
    options->addLayout(douji, 0, 1);
    TFieldLabel* dmaxLabel = fieldLabel(QStringLiteral("最大同時接種数"), group, 84);
    dmaxLabel->setFixedWidth(110);
    options->addWidget(dmaxLabel, 1, 0);
    auto* dmax = new QHBoxLayout;
    dmax->setSpacing(8);
    dmax->addWidget(nedtDmax);
    dmax->addWidget(note);
    dmax->addStretch(1);
    options->addLayout(dmax, 1, 1);
    options->setColumnStretch(1, 1);

    // The start date and the dose rows, one grid so that the columns line up.
    bbtnAutoDay = sideButton(QStringLiteral("日付自動設定"), QStringLiteral("bbtnAutoDay"), 110, pnlClient);
    bbtnToDay = sideButton(QStringLiteral("本　日"), QStringLiteral("bbtnToDay"), 60, pnlClient);
    auto* dates = new QGridLayout;
    dates->setHorizontalSpacing(6);
    dates->setVerticalSpacing(3);
    for (int n = 1; n <= kDoseRows; ++n) {
        const size_t i = size_t(n - 1);
        dtpDates[i] = new TplDateEdit(pnlClient);
        dtpDates[i]->setObjectName(QStringLiteral("dtpSDte") + suffix(n));
        dtpDates[i]->setAllowEmpty(false);
        dtpDates[i]->setDisplayFormat(QStringLiteral("yyyy\"年\"m\"月\"d\"日\""));
        dtpDates[i]->setFixedSize(150, 24);
        bbtnNextDays[i] = sideButton(QStringLiteral("次接種可能日"), QStringLiteral("bbtnNextDay") + suffix(n), 100,
                                     pnlClient);
        lblSCs[i] = closedDayMark(QStringLiteral("lblSC") + suffix(n), pnlClient);
        lblAGEs[i] = shownValue(QStringLiteral("lblAGE") + suffix(n), 90, pnlClient);
        // n is captured by value, so each field and button reports its own 1-based row.
        connect(dtpDates[i], &TplDateEdit::dateChanged, this, [this, n] { dateEdited(n); });
        connect(bbtnNextDays[i], &QPushButton::clicked, this, [this, n] { nextDayClick(n); });
    }
    // The start date keeps its mark's place; the dose rows collapse when hidden.
    QSizePolicy keep = lblSCs[0]->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lblSCs[0]->setSizePolicy(keep);
    dates->addWidget(fieldLabel(QStringLiteral("接種開始日"), pnlClient, 84), 0, 0);
    dates->addWidget(dtpDates[0], 0, 1);
    dates->addWidget(bbtnNextDays[0], 0, 2);
    dates->addWidget(bbtnToDay, 0, 3);
    dates->addWidget(lblSCs[0], 0, 4);
    dates->addWidget(fieldLabel(QStringLiteral("開始日年齢"), pnlClient, 84, TFieldLabel::Kind::Shown), 1, 0);
    dates->addWidget(lblAGEs[0], 1, 1, Qt::AlignLeft);
    dates->addWidget(bbtnAutoDay, 1, 2, 1, 2, Qt::AlignLeft);
    auto heading = [this](const QString& text) {
        auto* h = new TShadowLabel(text, pnlClient);
        h->setFixedHeight(20);
        h->setAlignment(Qt::AlignCenter);
        return h;
    };
    dates->addWidget(heading(QStringLiteral("接種日付")), 2, 1);
    dates->addWidget(heading(QStringLiteral("接種時年齢")), 2, 4, 1, 2);
    for (int n = 2; n <= kDoseRows; ++n) {
        const size_t i = size_t(n - 1);
        lblRows[i] = fieldLabel(QString::fromUtf8(kRowCaptions[n - 1]), pnlClient, 84);
        lblRows[i]->setObjectName(QStringLiteral("lblRow") + suffix(n));
        // Rows 0 to 2 of the grid hold the start date, the start age and the headings, so dose n
        // goes on grid row n+1. For example, dose 2 is on row 3.
        dates->addWidget(lblRows[i], n + 1, 0);
        dates->addWidget(dtpDates[i], n + 1, 1);
        dates->addWidget(bbtnNextDays[i], n + 1, 2);
        // Dose rows put the mark in column 3, which is kept at least 78 wide below, and the age in
        // columns 4 and 5.
        dates->addWidget(lblSCs[i], n + 1, 3, 1, 1, Qt::AlignLeft);
        dates->addWidget(lblAGEs[i], n + 1, 4, 1, 2, Qt::AlignLeft);
    }
    dates->setColumnMinimumWidth(3, 78); // the marks come and go; the ages stay put
    dates->setColumnStretch(5, 1);

    edtBiko = new QLineEdit(pnlClient);
    edtBiko->setObjectName(QStringLiteral("edtBiko"));
    edtBiko->setMaxLength(128);
    auto* remark = new QHBoxLayout;
    remark->setSpacing(6);
    remark->addWidget(fieldLabel(QStringLiteral("備　考"), pnlClient, 84));
    remark->addWidget(edtBiko, 1);

    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(7);
    layout->addLayout(patient);
    layout->addLayout(vaccine);
    layout->addWidget(group);
    layout->addLayout(dates);
    layout->addStretch(1);
    layout->addLayout(remark);

    bbtnExec = makeButton(QStringLiteral("　作　成"), QStringLiteral("run"), pnlBottom);
    bbtnExec->setObjectName(QStringLiteral("bbtnExec"));
    bandLayout()->insertWidget(bandLayout()->indexOf(bbtnClose), bbtnExec);

    QWidget* const order[] = {cmbVakzin,   rdSinai,     rdSuru,      cbDouji,     nedtDmax,    dtpDates[0], dtpDates[1],
                              dtpDates[2], dtpDates[3], dtpDates[4], dtpDates[5], dtpDates[6], edtBiko,     bbtnExec};
    // The side buttons are left out of the chain because they take focus only by click.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(cmbVakzin, &QComboBox::currentIndexChanged, this, &TFrmMntSC::vaccineChanged);
    // Both radio buttons feed the same handler, which reads only rdSuru.
    connect(rdSinai, &QRadioButton::toggled, this, &TFrmMntSC::applyDoujiRule);
    connect(rdSuru, &QRadioButton::toggled, this, &TFrmMntSC::applyDoujiRule);
    connect(bbtnToDay, &QPushButton::clicked, this, &TFrmMntSC::toDayClick);
    connect(bbtnAutoDay, &QPushButton::clicked, this, &TFrmMntSC::autoDayClick);
    connect(bbtnExec, &QPushButton::clicked, this, &TFrmMntSC::bbtnExecClick);

    setFixedSize(577, 593);
    setDatePrompter(this, prompter_);
}

template <typename F>
void TFrmMntSC::guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, kApplicationTitle, e);
    }
}

bool TFrmMntSC::rowShown(int n) const
{
    // A row counts as shown when its date field is not hidden. Proc_Disp never hides row 1's
    // field.
    return !dtpDates[size_t(n - 1)]->isHidden();
}

void TFrmMntSC::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    if (shown_) return;
    shown_ = true;
    Proc_Init();
}

void TFrmMntSC::Proc_Init()
{
    // The options come from the saved settings and are handed to editor_ below.
    const schedule::MntScOptions o = schedule::Func_ReadMntScOptions(context_.settings);
    syncing_ = true;
    (o.douji ? rdSuru : rdSinai)->setChecked(true);
    cbDouji->setChecked(o.firstAlone);
    nedtDmax->setValue(o.dmax);
    // Called directly, so the enabled state is right even if setChecked changed nothing and
    // emitted no toggle.
    applyDoujiRule();
    lblID->setText(QString::number(FID));

    editor_.FUPDKBN = FUPDKBN;
    editor_.FID = FID;
    editor_.FKNO = FKNO;
    editor_.FWCD = FWCD;
    editor_.options = o;
    bool ok = false;
    // ok stays false if Proc_Init throws as well as when it refuses.
    guarded([&] { ok = editor_.Proc_Init(); });
    syncing_ = false;
    if (!ok) {
        // The message was shown; the screen closes once it is up.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    const schedule::PatientPanel& p = editor_.patient();
    lblKANA->setText(QString::fromStdString(p.KANA));
    lblNAME->setText(QString::fromStdString(p.NAME));
    lblBIRTH->setText(QString::fromStdString(p.birthText));
    lblSEX->setText(QString::fromStdString(p.sexText));
    edtBiko->setText(QString::fromStdString(editor_.BIKO));

    syncing_ = true;
    // syncing_ is set across the clear and the fill, so vaccineChanged ignores them. The vaccine
    // and dates are then shown directly.
    cmbVakzin->clear();
    for (const schedule::TVakzin& v : editor_.vaccines()) cmbVakzin->addItem(QString::fromStdString(v.WNAME), v.WCD);
    // The combo's index follows editor_.selected(), so its items must be in the order of
    // editor_.vaccines().
    cmbVakzin->setCurrentIndex(editor_.selected());
    syncing_ = false;
    showVaccine();
    showDates();
    guarded([&] { Proc_Disp(); });
    cmbVakzin->setFocus();
}

void TFrmMntSC::showVaccine()
{
    const schedule::TVakzin* v = editor_.selectedVaccine();
    lblSYUNM->setText(v ? QString::fromStdString(v->WSYURNM) : QString());
    lblNINI->setText(v ? QString::fromUtf8(schedule::SingleVaccineEditor::niniText(v->NINI)) : QString());
    // With no vaccine the style is cleared. NINI 1 gets the money green; any other value gets the
    // sky blue.
    lblNINI->setStyleSheet(v ? QStringLiteral("QLabel { background: %1; border: 1px solid gray; }")
                                   .arg((v->NINI == 1 ? kMoneyGreen : kSkyBlue).name())
                             : QString());
}

void TFrmMntSC::showDates()
{
    // syncing_ keeps each setDate from coming back through dateEdited.
    syncing_ = true;
    for (int n = 1; n <= kDoseRows; ++n) dtpDates[size_t(n - 1)]->setDate(editor_.date(n));
    syncing_ = false;
}

void TFrmMntSC::Proc_Disp()
{
    // rows is indexed by n-1, like the widget arrays.
    const auto rows = editor_.Proc_Disp();
    for (int n = 1; n <= kDoseRows; ++n) {
        const size_t i = size_t(n - 1);
        const schedule::DoseRowView& row = rows[i];
        // Only dose rows are shown or hidden as a whole; row 1 changes only its mark and its age.
        if (n >= 2) {
            for (QWidget* w : {static_cast<QWidget*>(lblRows[i]), static_cast<QWidget*>(dtpDates[i]),
                               static_cast<QWidget*>(bbtnNextDays[i]), static_cast<QWidget*>(lblAGEs[i])})
                w->setVisible(row.visible);
        }
        lblSCs[i]->setVisible(row.visible && row.closed);
        lblAGEs[i]->setText(QString::fromStdString(row.age));
    }
}

void TFrmMntSC::readOptions()
{
    editor_.options.douji = rdSuru->isChecked();
    editor_.options.firstAlone = cbDouji->isChecked();
    // editor_ reads these settings when a vaccine is chosen, when dates are set automatically and
    // when the schedule is stored.
    editor_.options.dmax = int(nedtDmax->value());
}

void TFrmMntSC::applyDoujiRule()
{
    // The first-dose and maximum-count options apply only when simultaneous doses are allowed.
    const bool on = rdSuru->isChecked();
    cbDouji->setEnabled(on);
    nedtDmax->setEnabled(on);
}

void TFrmMntSC::dateEdited(int n)
{
    if (syncing_) return;
    const Date typed = dateField(n)->date();
    // When editor_ refuses the date, the field is put back to editor_'s date under syncing_, so
    // the reset does not trigger this handler again.
    if (!editor_.setDate(n, typed)) {
        // No date before the birth date: the field keeps its date.
        syncing_ = true;
        dateField(n)->setDate(editor_.date(n));
        syncing_ = false;
        return;
    }
    // An accepted date refreshes every row, because one date can change later rows, marks and
    // ages.
    guarded([&] { Proc_Disp(); });
}

void TFrmMntSC::vaccineChanged(int index)
{
    // index -1 comes when the combo is cleared; it is ignored.
    if (syncing_ || index < 0) return;
    readOptions();
    BusyCursor busy;
    // The vaccine, dates and rows are redrawn even if the selection throws, so they show whatever
    // editor_ now holds.
    guarded([&] { editor_.Proc_SelVakzin(index); });
    showVaccine();
    showDates();
    guarded([&] { Proc_Disp(); });
}

void TFrmMntSC::nextDayClick(int n)
{
    // If editor_ throws, the dates and rows are not redrawn.
    guarded([&] {
        editor_.Proc_NextDay(n);
        showDates();
        Proc_Disp();
    });
}

void TFrmMntSC::toDayClick()
{
    guarded([&] {
        editor_.Proc_ToDay();
        showDates();
        Proc_Disp();
    });
}

void TFrmMntSC::autoDayClick()
{
    // The current option settings are read first, because the automatic dates depend on them.
    readOptions();
    BusyCursor busy;
    guarded([&] { editor_.Proc_AutoDay(); });
    showDates();
    guarded([&] { Proc_Disp(); });
}

void TFrmMntSC::bbtnExecClick()
{
    // A date still being typed counts.
    for (TplDateEdit* field : dtpDates)
        if (!field->isHidden()) field->commit();
    // The options and the remark are copied into editor_ before it stores.
    readOptions();
    editor_.BIKO = edtBiko->text().toStdString();
    bool stored = false;
    guarded([&] {
        // Proc_Exec is given a callback that shows its warning lines in TFrmWarning and returns
        // the user's answer.
        stored = editor_.Proc_Exec(
            [this](const std::vector<std::string>& lines) { return TFrmWarning::ask(this, lines); });
    });
    if (stored) {
        // On success FKNO is copied from editor_, which may hold a newly created schedule, so the
        // caller reads it after accept.
        FKNO = editor_.FKNO;
        accept();
        return;
    }
    using Focus = schedule::SingleVaccineEditor::Focus;
    // On a refusal focus moves to the field editor_ names. A date row below 1 leaves focus where
    // it is.
    if (editor_.focus() == Focus::VaccineList)
        cmbVakzin->setFocus();
    else if (editor_.focus() == Focus::DateField && editor_.focusRow() >= 1)
        dateField(editor_.focusRow())->setFocus();
    else if (editor_.focus() == Focus::Note)
        edtBiko->setFocus();
}

} // namespace rimo::ui
