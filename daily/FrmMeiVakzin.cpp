/*
 * Shows the detail of schedule FKNO: a patient header band, a vaccine filter, a grid of planned
 * doses and a line with the current dose's administration record. The constructor only builds
 * widgets; the first showEvent runs Proc_Init, which reads the header through detail_ and fills
 * the vaccine combo, then Proc_DispDBG reloads the rows from detail_ using the combo's WCD and the
 * checkbox. Every change of current row goes through applyRowRules, which re-enables the dose
 * buttons and popup, shows the age at the dose date and refreshes the record line. Recording,
 * postponing, printing and history use shared helpers or modal dialogs given FKNO, so FKNO must be
 * set before the dialog is shown.
 */
#include "daily/FrmMeiVakzin.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "daily/FrmDoseList.h"
#include "daily/FrmHistory.h"
#include "db/Failure.h"
#include "print/FrmPrnSC.h"
#include "schedule/FrmEnkiSC.h"
#include "ui/Cursors.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Labels.h"
#include "ui/Panel.h"
#include "ui/Style.h"

namespace rimo::ui {
namespace {

// Background of the green headings over the schedule's own dates, as opposed to the patient
// fields.
const QColor kDarkGreen(0, 100, 0);

// All headings share one fixed 90x24 size so the heading columns of the band line up.
TFieldLabel* heading(const QString& text, QWidget* parent, TFieldLabel::Kind kind = TFieldLabel::Kind::Shown)
{
    auto* label = new TFieldLabel(text, kind, parent);
    label->setFixedSize(90, 24);
    return label;
}

// Reuses heading and only replaces its look with white text on dark green, keeping the same size.
TFieldLabel* greenHeading(const QString& text, QWidget* parent)
{
    TFieldLabel* label = heading(text, parent);
    label->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: white; padding: 0 4px; }").arg(kDarkGreen.name()));
    return label;
}

// An empty framed value label of the given width; its object name is the member's name, so it can
// be looked up by name.
TWakuLabel* value(const char* name, int width, QWidget* parent)
{
    auto* label = new TWakuLabel(QString(), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(width, 24);
    return label;
}

} // namespace

// clock_ and detail_ both work on the shared database; detail_ also gets the prompter, so it can
// report to the user itself.
TFrmMeiVakzin::TFrmMeiVakzin(AppContext& context, QWidget* parent)
    : TFrmBase(parent), context_(context), clock_(*context.db), detail_(*context.db, context.prompter)
{
    setObjectName(QStringLiteral("TFrmMeiVakzin"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setTitle(QStringLiteral("接種スケジュール詳細"));

    // The header band has a fixed height, so the grid below takes all the height left over.
    auto* band = new TPanel(colour(kCreamBgr), pnlClient);
    band->setFixedHeight(167);
    lblID = value("lblID", 110, band);
    lblID->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblKANA = value("lblKANA", 320, band);
    lblKANA->setFixedHeight(18);
    lblKANA->setFont(screenFont(11));
    lblNAME = value("lblNAME", 320, band);
    lblBIRTH = value("lblBIRTH", 230, band);
    lblSEX = value("lblSEX", 60, band);
    lblSEX->setAlignment(Qt::AlignCenter);
    lblBIKO = value("lblBIKO", 420, band);
    lblSCDTE = value("lblSCDTE", 110, band);
    lblSTRDTE = value("lblSTRDTE", 110, band);
    lblENDDTE = value("lblENDDTE", 110, band);
    lblAGE = value("lblAGE", 110, band);
    cmbVakzin = new QComboBox(band);
    cmbVakzin->setObjectName(QStringLiteral("cmbVakzin"));
    cmbVakzin->setToolTip(QStringLiteral("ワクチンを選択してください。"));
    cmbVakzin->setMaxVisibleItems(20);
    cmbVakzin->setFixedSize(240, 24);
    cbKflg = new QCheckBox(QStringLiteral("実施済みは表示しない場合チェック"), band);
    cbKflg->setObjectName(QStringLiteral("cbKflg"));

    // Column 0 holds the headings and column 1 the patient values; column 2 is a gap of at least
    // 24 pixels; columns 3 and 4 hold the green date headings and values; column 5 stretches, so
    // the rest stays at the left. The filter row spans columns 1 to 5.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    grid->addWidget(heading(QStringLiteral("患者番号"), band), 0, 0);
    grid->addWidget(lblID, 0, 1, Qt::AlignLeft);
    grid->addWidget(lblKANA, 1, 1, Qt::AlignLeft);
    grid->addWidget(heading(QStringLiteral("患者氏名"), band), 2, 0);
    grid->addWidget(lblNAME, 2, 1, Qt::AlignLeft);
    auto* birth = new QHBoxLayout;
    birth->setSpacing(6);
    birth->addWidget(lblBIRTH);
    birth->addSpacing(8);
    birth->addWidget(heading(QStringLiteral("性別"), band));
    birth->addWidget(lblSEX);
    birth->addStretch(1);
    grid->addWidget(heading(QStringLiteral("生年月日"), band), 3, 0);
    grid->addLayout(birth, 3, 1);
    grid->addWidget(heading(QStringLiteral("備　考"), band), 4, 0);
    grid->addWidget(lblBIKO, 4, 1, Qt::AlignLeft);
    auto* filter = new QHBoxLayout;
    filter->setSpacing(6);
    filter->addWidget(cmbVakzin);
    filter->addSpacing(12);
    filter->addWidget(cbKflg);
    filter->addStretch(1);
    grid->addWidget(heading(QStringLiteral("表示ワクチン"), band, TFieldLabel::Kind::Input), 5, 0);
    grid->addLayout(filter, 5, 1, 1, 5);
    grid->setColumnMinimumWidth(2, 24);
    grid->addWidget(greenHeading(QStringLiteral("作成日付"), band), 0, 3);
    grid->addWidget(lblSCDTE, 0, 4);
    grid->addWidget(greenHeading(QStringLiteral("接種開始"), band), 2, 3);
    grid->addWidget(lblSTRDTE, 2, 4);
    grid->addWidget(greenHeading(QStringLiteral("接種終了"), band), 3, 3);
    grid->addWidget(lblENDDTE, 3, 4);
    grid->addWidget(greenHeading(QStringLiteral("接種時年齢"), band), 4, 3);
    grid->addWidget(lblAGE, 4, 4);
    grid->setColumnStretch(5, 1);
    auto* bandLines = new QVBoxLayout(band);
    bandLines->setContentsMargins(10, 6, 10, 6);
    bandLines->addLayout(grid);
    bandLines->addStretch(1);

    model = new TGridModel(this);
    model->setSortRule(SortRule::DescendingAfterFirst);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Only six columns are shown; load supplies more named fields per row (KNO, JFLG, JDTE and
    // others), which the row rules and the record line read by name.
    model->setColumns({
        {"WCD", QStringLiteral("CD"), 0, right},
        {"WNAME", QStringLiteral("ワクチン名称"), 0, left},
        {"WSYURNM", QStringLiteral("種別"), 0, left},
        {"RNO", QStringLiteral("回"), 0, right},
        {"SDTE", QStringLiteral("接種日"), 0, left},
        {"JMK", QStringLiteral("実施"), 0, Qt::AlignCenter},
    });
    dbgMei = new TDBGrid(pnlClient);
    dbgMei->setObjectName(QStringLiteral("dbgMei"));
    dbgMei->setGridModel(model);
    // Fixed widths; the vaccine name takes the rest.
    dbgMei->setWidthRule([](int width) {
        // Example: width 1000 gives tenth 100 and name 1000 - 40 - (100 + 100 + 42 + 100 + 42) =
        // 576, so the widths are {100, 576, 100, 42, 100, 42}. Width 300 would give 16 for the
        // name, so it is raised to 40.
        const int tenth = int(width * 0.1);
        const int name = std::max(width - 40 - (tenth + tenth + 42 + 100 + 42), 40);
        return std::vector<int>{tenth, name, tenth, 42, 100, 42};
    });
    // Row colouring and the popup come from shared dose-list helpers; the popup's menu and its two
    // actions are copied into the public members.
    colourDoseRows(dbgMei, model);
    popup_ = makeDosePopup(dbgMei);
    ppmSC = popup_.ppmSC;
    mnuJissi = popup_.mnuJissi;
    mnuTorikesi = popup_.mnuTorikesi;

    // The current row's record, under the grid.
    auto* recordBand = new TPanel(colour(kCreamBgr), pnlClient);
    recordBand->setFixedHeight(34);
    // Selectable, so the record text can be copied; showRecord also sets it as the tooltip, so a
    // text too long for the label can still be read.
    lblRecord = new TWakuLabel(QString(), recordBand);
    lblRecord->setObjectName(QStringLiteral("lblRecord"));
    lblRecord->setFixedHeight(24);
    lblRecord->setMinimumWidth(100);
    lblRecord->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* recordLine = new QHBoxLayout(recordBand);
    recordLine->setContentsMargins(10, 5, 10, 5);
    recordLine->setSpacing(6);
    recordLine->addWidget(heading(QStringLiteral("実施記録"), recordBand));
    recordLine->addWidget(lblRecord, 1);

    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(band);
    layout->addWidget(dbgMei, 1);
    layout->addWidget(recordBand);

    // "　印　刷" and "　履　歴" at the left; the others at the right before "　閉じる".
    bbtnPrint = addButton(QStringLiteral("　印　刷"), QStringLiteral("calprint"));
    bbtnPrint->setObjectName(QStringLiteral("bbtnPrint"));
    bbtnHistory = addButton(QStringLiteral("　履　歴"), QStringLiteral("daylist"),
                            QStringLiteral("このスケジュールの変更履歴を表示します。"));
    bbtnHistory->setObjectName(QStringLiteral("bbtnHistory"));
    // The shared helper places 延期, 取消 and 実施 in the button band before bbtnClose. It is given
    // popup_ and the two handlers: record for a mark and bbtnEnkiClick for a postponement.
    buttons_ = addDoseButtons(
        bandLayout(), bbtnClose, popup_, [this](int KBN) { record(KBN); }, [this] { bbtnEnkiClick(); });
    bbtnEnki = buttons_.bbtnEnki;
    bbtnTorikesi = buttons_.bbtnTorikesi;
    bbtnJissi = buttons_.bbtnJissi;

    // Proc_Init clears and refills the combo, and each of those steps fires this signal; loading_
    // suppresses those reloads, and Proc_Init reloads once at the end.
    connect(cmbVakzin, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) Proc_DispDBG();
    });
    // clicked fires only on a user's click, not on a change made in code, so setting the box in
    // code does not reload.
    connect(cbKflg, &QCheckBox::clicked, this, &TFrmMeiVakzin::Proc_DispDBG);
    connect(dbgMei->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrmMeiVakzin::applyRowRules);
    connect(bbtnPrint, &QPushButton::clicked, this, &TFrmMeiVakzin::bbtnPrintClick);
    connect(bbtnHistory, &QPushButton::clicked, this, &TFrmMeiVakzin::bbtnHistoryClick);

    // The size used when the window leaves the maximised state.
    resize(741, 573);
    setWindowState(Qt::WindowMaximized);
}

// Reading waits for the first show, so an FKNO set after construction is used; later shows do not
// reload.
void TFrmMeiVakzin::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    if (shown_) return;
    shown_ = true;
    Proc_Init();
}

// Sorting is cleared, so the rows appear in the order the database returns them.
void TFrmMeiVakzin::Proc_Init()
{
    model->clearSort();
    detail_.FKNO = FKNO;
    bool ok = false;
    // An exception from reading the header is reported and handled like a refused schedule.
    try {
        ok = detail_.Proc_Init();
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, ScheduleDetail::kTitle, e);
    }
    if (!ok) {
        // With an empty grid, applyRowRules leaves no dose action enabled; reject is queued rather
        // than called inside showEvent, so it runs only after the dialog's event loop has started.
        applyRowRules();
        // The warning was shown; the screen closes once it is up.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    const DetailHeader& h = detail_.header();
    lblID->setText(QString::number(h.ID));
    lblKANA->setText(QString::fromStdString(h.KANA));
    lblNAME->setText(QString::fromStdString(h.NAME));
    lblBIRTH->setText(QString::fromStdString(h.birthText));
    lblSEX->setText(QString::fromStdString(h.sexText));
    lblBIKO->setText(QString::fromStdString(h.BIKO));
    // A date that is not set shows as blank instead of a formatted value.
    lblSCDTE->setText(h.SCDTE ? QString::fromStdString(h.SCDTE.iso()) : QString());
    lblSTRDTE->setText(detail_.firstDate() ? QString::fromStdString(detail_.firstDate().iso()) : QString());
    lblENDDTE->setText(detail_.lastDate() ? QString::fromStdString(detail_.lastDate().iso()) : QString());

    loading_ = true;
    cmbVakzin->clear();
    // The first entry carries 0, meaning every vaccine; each other entry carries its WCD, which
    // load passes to detail_.Proc_DispDBG.
    cmbVakzin->addItem(QStringLiteral("全て"), 0);
    for (const auto& [wcd, name] : detail_.vaccines()) cmbVakzin->addItem(QString::fromStdString(name), wcd);
    cmbVakzin->setCurrentIndex(0);
    loading_ = false;
    Proc_DispDBG();
    // Column widths are applied once the first rows are in.
    dbgMei->applyColumnWidths();
    dbgMei->setFocus();
}

void TFrmMeiVakzin::load()
{
    std::vector<TGridModel::Row> rows;
    const DetailHeader& h = detail_.header();
    {
        // The busy cursor covers only the database reads and is restored before the grid is
        // refilled.
        BusyCursor busy;
        // Each row has 13 values in the same order as the field names given to setRows below; the
        // header's ID and NAME are repeated on every row, so each row carries its patient.
        for (const DetailRow& r : detail_.Proc_DispDBG(cmbVakzin->currentData().toInt(), cbKflg->isChecked()))
            rows.push_back({QVariant::fromValue<long long>(r.KNO), QVariant::fromValue<long long>(r.WCD),
                            QVariant::fromValue<long long>(r.RNO), gridDate(r.SDTE), r.JFLG, gridDate(r.JDTE), r.WPTN,
                            QString::fromStdString(r.SKEY), QString::fromStdString(r.WNAME),
                            QString::fromStdString(r.WSYURNM), QString::fromStdString(r.JMK), h.ID,
                            QString::fromStdString(h.NAME)});
        // The administration records are read again with the rows, so showRecord never looks up a
        // stale record list.
        records_ = recordsOfSchedule(*context_.db, FKNO);
    }
    // A reload keeps the database's order: the column sort is not applied again.
    model->setRows(
        {"KNO", "WCD", "RNO", "SDTE", "JFLG", "JDTE", "WPTN", "SKEY", "WNAME", "WSYURNM", "JMK", "ID", "NAME"},
        std::move(rows));
    // The first row becomes current, so the dose actions and the record line refer to a row as
    // soon as the list is loaded.
    if (model->rowCount() > 0) dbgMei->setCurrentIndex(model->index(0, 0));
    applyRowRules();
}

// On a failure the grid and the record list are both emptied, so no rows from an older list stay
// on screen; applyRowRules then disables the actions before the error is reported.
void TFrmMeiVakzin::Proc_DispDBG()
{
    try {
        load();
    } catch (const std::exception& e) {
        model->clear();
        records_.clear();
        applyRowRules();
        db::reportFailure(context_.prompter, MsgKind::Error, ScheduleDetail::kTitle, e);
    }
}

// Rules for the current row: which dose actions are enabled, the age at the dose date, and the
// record line.
void TFrmMeiVakzin::applyRowRules()
{
    const int row = dbgMei->currentRow();
    const bool any = row >= 0;
    // A given dose may be postponed too; the dialog refuses what it must.
    enableDoseActions(buttons_, popup_, dbgMei, model, Postpone::AnyDose);
    // The age is computed from the row's dose date (SDTE) and the patient's birth date kept by
    // detail_.
    lblAGE->setText(any ? QString::fromStdString(
                        ScheduleDetail::ageAt(dateOfGridValue(model->value(row, "SDTE")), detail_.FBirth()))
                        : QString());
    showRecord();
    // The whole viewport is repainted, so the row colouring follows the new current row.
    dbgMei->viewport()->update();
}

void TFrmMeiVakzin::showRecord()
{
    const int row = dbgMei->currentRow();
    QString text;
    // Only a given dose (JFLG 1) looks up a record; it is matched in records_ by the row's KNO,
    // WCD and RNO.
    if (row >= 0 && model->value(row, "JFLG").toInt() == 1) {
        const DoseRecord* r = currentRecord(records_, model->value(row, "KNO").toInt(),
                                            model->value(row, "WCD").toInt(), model->value(row, "RNO").toInt());
        text = r ? QString::fromStdString(describeRecord(*r)) : QStringLiteral("実施記録なし");
    }
    lblRecord->setText(text);
    lblRecord->setToolTip(text);
}

void TFrmMeiVakzin::record(int KBN)
{
    // A recording here starts at today's date.
    recordCurrentDose(context_, clock_, dbgMei, model, KBN, Date(), [this] { Proc_DispDBG(); });
}

void TFrmMeiVakzin::bbtnEnkiClick()
{
    // Without a current row there is no dose date to postpone from, so nothing opens.
    const int row = dbgMei->currentRow();
    if (row < 0) return;
    TFrmEnkiSC dialog(context_, this);
    dialog.FKNO = FKNO;
    dialog.FSDTE = dateOfGridValue(model->value(row, "SDTE"));
    // The header fields keep what was read when the screen opened.
    if (dialog.exec() == QDialog::Accepted) Proc_DispDBG();
}

// Printing changes nothing shown here, so the list is not reloaded afterwards.
void TFrmMeiVakzin::bbtnPrintClick()
{
    print::TFrmPrnSC dialog(context_, this);
    dialog.FKNO = FKNO;
    dialog.exec();
}

void TFrmMeiVakzin::bbtnHistoryClick()
{
    TFrmHistory dialog(context_, this);
    dialog.FKNO = FKNO;
    // The dialog's subject line combines FKNO with the ID and name read when the screen opened.
    dialog.subject = QStringLiteral("管理№ %1　患者ID %2　%3")
                         .arg(FKNO)
                         .arg(detail_.header().ID)
                         .arg(QString::fromStdString(detail_.header().NAME));
    dialog.exec();
}

} // namespace rimo::ui
