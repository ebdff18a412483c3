#include "schedule/FrmAutoSC.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/Era.h"
#include "db/Failure.h"
#include "masters/PatientRegister.h"
#include "schedule/AutoScVaccines.h"
#include "schedule/ClosedDays.h"
#include "schedule/DateRules.h"
#include "schedule/FrmClosedDaysOffer.h"
#include "schedule/FrmPatientBand.h"
#include "ui/Cursors.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"
#include "ui/RowStyle.h"
#include "ui/Style.h"

namespace rimo::ui {
namespace {

using schedule::kAutoScTitle;

// Settings section that holds DOUJI, FDOUJI and DMAX.
const char* const kSection = "AUTOSC";

} // namespace

// --- the vaccine lists ------------------------------------------------------

TVakzinList::TVakzinList(int tag, const char* name, QWidget* parent) : QTreeWidget(parent), tag_(tag)
{
    // The object name is what a drag carries and what sourceOf looks up, so the four lists need
    // distinct names in one window.
    setObjectName(QString::fromLatin1(name));
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("CD"), QStringLiteral("名称"), QStringLiteral("種別")});
    for (int c = 0; c < 3; ++c) headerItem()->setTextAlignment(c, Qt::AlignCenter);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting stays off so the rows keep the order vaccines() returns and the planning receives.
    setSortingEnabled(false);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(1, QHeaderView::Stretch);
    setColumnWidth(0, 42);
    setColumnWidth(2, 50);
    useRowStyle(this);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    // Both dragging and dropping are enabled; the drag and drop handlers refuse every source
    // except the partner list.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void TVakzinList::addVaccine(int WCD, const QString& WNAME, const QString& WSYURNM)
{
    auto* item = new QTreeWidgetItem({QString::number(WCD), WNAME, WSYURNM});
    // The code is also kept as item data, so vaccines() and selectCodes compare numbers instead of
    // column text.
    item->setData(0, Qt::UserRole, WCD);
    item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignCenter);
    addTopLevelItem(item);
}

std::vector<schedule::TargetVaccine> TVakzinList::vaccines() const
{
    std::vector<schedule::TargetVaccine> out;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = topLevelItem(i);
        out.push_back({item->data(0, Qt::UserRole).toInt(), item->text(1).toStdString()});
    }
    return out;
}

std::vector<int> TVakzinList::codes() const
{
    std::vector<int> out;
    for (const auto& v : vaccines()) out.push_back(v.WCD);
    return out;
}

void TVakzinList::selectCodes(const std::vector<int>& codes)
{
    clearSelection();
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        const int code = item->data(0, Qt::UserRole).toInt();
        // Rows whose code is absent are deselected; a code that no row has selects nothing.
        item->setSelected(std::find(codes.begin(), codes.end(), code) != codes.end());
    }
}

bool TVakzinList::acceptsFrom(const TVakzinList* source) const
{
    // Refuses null, the list itself and any list of the other tag. Example: lstvTS (tag 0) cannot
    // drop onto lstvNSG (tag 1).
    return source && source != this && source->tag() == tag_;
}

bool TVakzinList::moveSelectedFrom(TVakzinList* source)
{
    if (!acceptsFrom(source)) return false;
    std::vector<QTreeWidgetItem*> moving;
    // Items are collected before any is taken, because taking an item shifts the indexes of the
    // rows after it.
    for (int i = 0; i < source->topLevelItemCount(); ++i)
        if (source->topLevelItem(i)->isSelected()) moving.push_back(source->topLevelItem(i));
    if (moving.empty()) return false;
    clearSelection();
    for (QTreeWidgetItem* item : moving) {
        // takeTopLevelItem detaches without deleting, so the same item with its code data joins
        // this list.
        source->takeTopLevelItem(source->indexOfTopLevelItem(item));
        item->setSelected(false);
        addTopLevelItem(item);
    }
    return true;
}

TVakzinList* TVakzinList::sourceOf(const QDropEvent* event) const
{
    // A drag started in this program gives its source widget directly.
    if (auto* list = qobject_cast<TVakzinList*>(event->source())) return list;
    // A drop that did not start in this program's drag still names its list.
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasFormat(QString::fromLatin1(kMimeType))) return nullptr;
    const QString name = QString::fromUtf8(data->data(QString::fromLatin1(kMimeType)));
    // The name is searched only within this window; an unknown name gives nullptr, which
    // acceptsFrom refuses.
    return window()->findChild<TVakzinList*>(name);
}

void TVakzinList::startDrag(Qt::DropActions)
{
    if (selectedItems().isEmpty()) return;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kMimeType), objectName().toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // Nothing is removed here; the target's dropEvent moves the rows through moveSelectedFrom.
    drag->exec(Qt::MoveAction);
}

void TVakzinList::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepting only the partner list makes the cursor show a refusal over any other target.
    if (acceptsFrom(sourceOf(event))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TVakzinList::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsFrom(sourceOf(event))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TVakzinList::dropEvent(QDropEvent* event)
{
    if (moveSelectedFrom(sourceOf(event))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// --- the screen -------------------------------------------------------------

TFrmAutoSC::TFrmAutoSC(AppContext& context, QWidget* parent) : TFrmBase(parent), context_(context), clock_(*context.db)
{
    setObjectName(QStringLiteral("TFrmAutoSC"));
    // A fixed-size dialog with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTitle(QStringLiteral("接種スケジュール自動作成"));

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(5);
    PatientBandLook look;
    look.labelWidth = 100;
    look.birthWidth = 250;
    look.largeKana = true;
    look.sexGap = 10;
    look.nameAlignment = {};
    // The band's widgets are copied into this screen's public members for the lookup and display
    // code.
    const PatientBand band = addPatientBand(form, pnlClient, look);
    nedtID = band.nedtID;
    sbSrc = band.sbSrc;
    lblKANA = band.lblKANA;
    lblNAME = band.lblNAME;
    lblBIRTH = band.lblBIRTH;
    lblSEX = band.lblSEX;
    dtpSDte = new TplDateEdit(pnlClient);
    dtpSDte->setObjectName(QStringLiteral("dtpSDte"));
    dtpSDte->setAllowEmpty(false);
    dtpSDte->setDisplayFormat(QStringLiteral("yyyy\"年\"m\"月\"d\"日\""));
    dtpSDte->setFixedSize(160, 24);
    BitBtn1 = makeButton(QStringLiteral("次接種可能日"), QString(), pnlClient);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setFixedHeight(26);
    lblAGE = shownValue(QStringLiteral("lblAGE"), 90, pnlClient);

    auto* doujiFrame = new QGroupBox(pnlClient);
    doujiFrame->setFixedSize(150, 30);
    rdSinai = new QRadioButton(QStringLiteral("しない"), doujiFrame);
    rdSinai->setObjectName(QStringLiteral("rdSinai"));
    rdSuru = new QRadioButton(QStringLiteral("する"), doujiFrame);
    rdSuru->setObjectName(QStringLiteral("rdSuru"));
    auto* douji = new QHBoxLayout(doujiFrame);
    douji->setContentsMargins(8, 0, 8, 0);
    douji->addWidget(rdSinai);
    douji->addWidget(rdSuru);
    // "する" is the default until Proc_Init applies the saved setting.
    rdSuru->setChecked(true);
    cbDouji = new QCheckBox(QStringLiteral("初回は同時接種しない"), pnlClient);
    cbDouji->setObjectName(QStringLiteral("cbDouji"));
    nedtDmax = new TNumberEdit(pnlClient);
    nedtDmax->setObjectName(QStringLiteral("nedtDmax"));
    nedtDmax->setLimits(0, 99, 2);
    nedtDmax->setFixedSize(50, 24);

    // Tag 0 pairs the two routine lists and tag 1 the two voluntary lists; only same-tag lists
    // exchange rows.
    lstvTS = new TVakzinList(0, "lstvTS", pnlClient);
    lstvTSG = new TVakzinList(0, "lstvTSG", pnlClient);
    lstvNS = new TVakzinList(1, "lstvNS", pnlClient);
    lstvNSG = new TVakzinList(1, "lstvNSG", pnlClient);
    edtBiko = new QLineEdit(pnlClient);
    edtBiko->setObjectName(QStringLiteral("edtBiko"));
    edtBiko->setMaxLength(128);

    auto* start = new QHBoxLayout;
    start->setSpacing(6);
    start->addWidget(dtpSDte);
    start->addWidget(BitBtn1);
    start->addSpacing(10);
    start->addWidget(fieldLabel(QStringLiteral("開始日年齢"), pnlClient, 100, TFieldLabel::Kind::Shown));
    start->addWidget(lblAGE);
    start->addStretch(1);
    form->addWidget(fieldLabel(QStringLiteral("接種開始日"), pnlClient, 100), 4, 0);
    form->addLayout(start, 4, 1);
    auto* options = new QHBoxLayout;
    options->setSpacing(10);
    options->addWidget(doujiFrame);
    options->addWidget(cbDouji);
    options->addStretch(1);
    form->addWidget(fieldLabel(QStringLiteral("同時接種"), pnlClient, 100), 5, 0);
    form->addLayout(options, 5, 1);
    auto* dmax = new QHBoxLayout;
    dmax->setSpacing(8);
    dmax->addWidget(nedtDmax);
    dmax->addWidget(new QLabel(QStringLiteral("※未指定は同時接種数制限無し"), pnlClient));
    dmax->addStretch(1);
    form->addWidget(fieldLabel(QStringLiteral("最大同時接種数"), pnlClient, 100), 6, 0);
    form->addLayout(dmax, 6, 1);
    form->setColumnStretch(1, 1);

    auto* lists = new QGridLayout;
    lists->setHorizontalSpacing(10);
    lists->setVerticalSpacing(2);
    const std::pair<TVakzinList*, const char*> captions[] = {
        {lstvTS, "【定期】　接種対象ワクチン"},
        {lstvTSG, "【定期】　接種除外ワクチン"},
        {lstvNS, "【任意】　接種対象ワクチン"},
        {lstvNSG, "【任意】　接種除外ワクチン"},
    };
    // i / 2 picks the pair of grid rows (heading, list) and i % 2 the column. Example: i = 3 puts
    // its heading at row 2, column 1 and its list at row 3, column 1.
    for (int i = 0; i < 4; ++i) {
        auto* heading = new TShadowLabel(QString::fromUtf8(captions[i].second), pnlClient);
        heading->setFixedHeight(22);
        lists->addWidget(heading, (i / 2) * 2, i % 2);
        lists->addWidget(captions[i].first, (i / 2) * 2 + 1, i % 2);
    }
    lists->setVerticalSpacing(4);

    auto* note = new QHBoxLayout;
    note->setSpacing(6);
    note->addWidget(fieldLabel(QStringLiteral("備　考"), pnlClient, 100));
    note->addWidget(edtBiko, 1);

    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);
    layout->addLayout(form);
    layout->addLayout(lists, 1);
    layout->addLayout(note);

    bbtnExec = addButton(QStringLiteral("　作　成"), QStringLiteral("run"));
    bbtnExec->setObjectName(QStringLiteral("bbtnExec"));

    QWidget* const order[] = {nedtID, dtpSDte, BitBtn1, rdSinai, rdSuru,  cbDouji, nedtDmax,
                              lstvTS, lstvTSG, lstvNS,  lstvNSG, edtBiko, bbtnExec};
    // Chains each widget to the next, so Tab follows the array's order.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connectPatientLookUp(band, context_, this, [this] { lookUpPatient(); });
    connect(dtpSDte, &TplDateEdit::dateChanged, this, &TFrmAutoSC::Proc_DispAge);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAutoSC::BitBtn1Click);
    // Both radios call applyDoujiRule, so either toggle updates the enabled state.
    connect(rdSinai, &QRadioButton::toggled, this, &TFrmAutoSC::applyDoujiRule);
    connect(rdSuru, &QRadioButton::toggled, this, &TFrmAutoSC::applyDoujiRule);
    connect(bbtnExec, &QPushButton::clicked, this, &TFrmAutoSC::bbtnExecClick);

    // 690 high: with a title bar and a task bar it still fits a 1024 x 768 desktop.
    setFixedSize(600, 690);
    setDatePrompter(this, context_.prompter);
}

void TFrmAutoSC::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // Later shows keep the entries and lists as the user left them.
    if (shown_) return;
    shown_ = true;
    Proc_Init();
}

void TFrmAutoSC::Proc_Init()
{
    FKNO = 0;
    const Settings& settings = context_.settings;
    const int doujiSetting = settings.readInt(kSection, "DOUJI");
    (doujiSetting != 0 ? rdSuru : rdSinai)->setChecked(true);
    if (doujiSetting == 1) {
        cbDouji->setChecked(settings.readInt(kSection, "FDOUJI") == 1);
        nedtDmax->setValue(settings.readInt(kSection, "DMAX"));
    }
    applyDoujiRule();
    try {
        schedule::DailyClosedDays caln(*context_.db);
        // The start date becomes the date Func_GetNext gives for today, under the application
        // title.
        dtpSDte->setDate(caln.Func_GetNext(clock_.today(), context_.prompter, kApplicationTitle));
        // A failure at any step skips the steps after it; for example, a failed list load leaves
        // the patient undisplayed.
        Proc_Vakzin();
        Proc_DspKanja();
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, kAutoScTitle, e);
    }
    nedtID->setFocus();
}

void TFrmAutoSC::Proc_Vakzin()
{
    // All four lists are cleared first so a reload does not duplicate rows.
    for (TVakzinList* list : {lstvTS, lstvTSG, lstvNS, lstvNSG}) list->clear();
    // Every vaccine with NINI other than 0 lands in lstvNSG, so a voluntary vaccine is planned
    // only after the user drags it into lstvNS.
    for (const schedule::AutoScVaccine& v : schedule::loadAutoScVaccines(*context_.db))
        (v.NINI == 0 ? lstvTS : lstvNSG)
            ->addVaccine(v.WCD, QString::fromStdString(v.WNAME), QString::fromStdString(v.WSYURNM));
}

void TFrmAutoSC::applyDoujiRule()
{
    // The box and the maximum keep their values while disabled.
    const bool on = rdSuru->isChecked();
    cbDouji->setEnabled(on);
    nedtDmax->setEnabled(on);
}

void TFrmAutoSC::Proc_DspKanja()
{
    PatientRegister patients(*context_.db, context_.prompter, context_.session.Fnora);
    const std::optional<Patient> p = patients.Proc_DspKanja(nedtID->value());
    // The age shown counts as the planning does.
    if (p) ages_ = schedule::AgeRules::load(*context_.db);
    FBirth = p ? p->BIRTH : Date();
    lblKANA->setText(p ? QString::fromStdString(p->KANA) : QString());
    lblNAME->setText(p ? QString::fromStdString(p->NAME) : QString());
    lblBIRTH->setText(p ? QString::fromStdString(eraLongDate(p->BIRTH)) : QString());
    // Any non-zero SEX shows as 女性.
    lblSEX->setText(p ? (p->SEX != 0 ? QStringLiteral("女性") : QStringLiteral("男性")) : QString());
    Proc_DispAge();
}

void TFrmAutoSC::Proc_DispAge()
{
    lblAGE->setText(FBirth ? QString::fromStdString(ages_.ageText(dtpSDte->date(), FBirth)) : QString());
}

void TFrmAutoSC::lookUpPatient()
{
    try {
        Proc_DspKanja();
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, kAutoScTitle, e);
    }
}

void TFrmAutoSC::BitBtn1Click()
{
    try {
        schedule::DailyClosedDays caln(*context_.db);
        // Searches from the day after the current start date, so each click moves the date
        // forward.
        dtpSDte->setDate(caln.Func_GetNext(dtpSDte->date().addDays(1), context_.prompter, kApplicationTitle));
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, kAutoScTitle, e);
    }
    // The age is refreshed even when the search failed and the date stayed.
    Proc_DispAge();
}

void TFrmAutoSC::bbtnExecClick()
{
    // A number beyond the column's range names no patient.
    if (nedtID->value() > kMaxPatientId) {
        context_.prompter.message(MsgKind::Warning, kAutoScTitle, "存在しない患者番号です。");
        nedtID->setFocus();
        return;
    }
    schedule::AutoScInput input;
    input.patientId = int(nedtID->value());
    input.startDate = dtpSDte->date();
    // The routine targets come first, then the voluntary targets; the two exclusion lists are
    // never read.
    input.vaccines = lstvTS->vaccines();
    for (const auto& v : lstvNS->vaccines()) input.vaccines.push_back(v);
    input.douji = rdSuru->isChecked();
    input.firstAlone = cbDouji->isChecked(); // counts even while disabled
    input.dmax = int(nedtDmax->value());
    input.note = edtBiko->text().toStdString();

    // The same routine as `rimo plan auto`: checks, planning and storage.
    CursorSafePrompter prompter(context_.prompter);
    schedule::AutoScResult result;
    try {
        // The busy cursor lasts only for the call, so the messages below show with the normal
        // cursor.
        BusyCursor busy;
        result = schedule::Func_CreateAuto(*context_.db, prompter, clock_, input, false);
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, kAutoScTitle, e);
        return;
    }
    // On a refused check nothing is stored, FKNO stays 0 and the dialog stays open with the named
    // entry focused.
    if (!result.checked) {
        if (result.focus == schedule::AutoSchedule::Focus::PatientId)
            nedtID->setFocus();
        else if (result.focus == schedule::AutoSchedule::Focus::StartDate)
            dtpSDte->setFocus();
        else if (result.focus == schedule::AutoSchedule::Focus::Note)
            edtBiko->setFocus();
        return;
    }
    FKNO = result.kno;
    // Offered only after a stored plan. accept() then closes the dialog, and done saves the
    // options.
    offerClosedDays(context_, this, kAutoScTitle, input.startDate);
    accept();
}

void TFrmAutoSC::saveOptions()
{
    const Settings& settings = context_.settings;
    try {
        // The folder is created before any write.
        ensureFolder(settings.folder());
        const bool on = rdSuru->isChecked();
        settings.Func_UpdIniInt(kSection, "DOUJI", on ? 1 : 0);
        // FDOUJI and DMAX are written only while "する" is chosen, matching Proc_Init, which reads
        // them only when DOUJI is 1.
        if (on) {
            settings.Func_UpdIniInt(kSection, "FDOUJI", cbDouji->isChecked() ? 1 : 0);
            settings.Func_UpdIniInt(kSection, "DMAX", int(nedtDmax->value()));
        }
    } catch (const std::exception& e) {
        // Reported as a warning; the dialog still closes.
        db::reportFailure(context_.prompter, MsgKind::Warning, kAutoScTitle, e);
    }
}

void TFrmAutoSC::done(int result)
{
    // Runs on every close, accepted or cancelled.
    saveOptions();
    TFrmBase::done(result);
}

} // namespace rimo::ui
