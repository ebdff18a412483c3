/*
 * Builds the maximised manual schedule list: a cream panel with the patient and the remark, above
 * a grid of the schedule's doses, plus add, change, delete and detail buttons. ManualScheduleList
 * list_ holds the data. Each action calls into it, then showList rebuilds the grid from its rows,
 * enables the buttons by whether there are rows, and writes list_.FKNO back to FKNO. Add and
 * change open TFrmMntSC modally, with FUPDKBN 1 or 2, and reload only when it is accepted. The
 * detail button opens TFrmMeiVakzin for the same schedule.
 */
#include "schedule/FrmManualSC.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "daily/FrmMeiVakzin.h"
#include "db/Failure.h"
#include "schedule/AutoSchedule.h"
#include "schedule/FrmPatientBand.h"
#include "schedule/FrmMntSC.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"
#include "ui/Panel.h"
#include "ui/Style.h"

namespace rimo::ui {

TFrmManualSC::TFrmManualSC(AppContext& context, QWidget* parent)
    : TFrmBase(parent), context_(context), list_(*context.db, context.prompter, context.session.Fnora)
{
    setObjectName(QStringLiteral("TFrmManualSC"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setTitle(QString::fromUtf8(schedule::kMntScBand));

    auto* panel = new TPanel(colour(kCreamBgr), pnlClient);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    PatientBandLook look;
    look.nameWidth = 320;
    const PatientBand band = addPatientBand(grid, panel, look);
    nedtID = band.nedtID;
    sbSrc = band.sbSrc;
    lblKANA = band.lblKANA;
    lblNAME = band.lblNAME;
    lblBIRTH = band.lblBIRTH;
    lblSEX = band.lblSEX;
    lblBIKO = shownValue(QStringLiteral("lblBIKO"), 420, panel);
    grid->addWidget(fieldLabel(QStringLiteral("備　考"), panel, 90, TFieldLabel::Kind::Shown), 4, 0);
    grid->addWidget(lblBIKO, 4, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(10, 6, 10, 6);
    panelLayout->addLayout(grid);

    model = new TGridModel(this);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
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
        const int tenth = width / 10;
        // The name column gets whatever is left after 40 pixels and the other columns are taken
        // out, but never less than 40. For an 800-pixel grid: tenth is 80, the name gets
        // 800-40-344 = 416, and the columns are 80, 416, 80, 42, 100, 42.
        const int name = std::max(width - 40 - (tenth + tenth + 42 + 100 + 42), 40);
        return std::vector<int>{tenth, name, tenth, 42, 100, 42};
    });

    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(dbgMei, 1);

    bbtnAdd = addButton(QStringLiteral("　追　加"), QStringLiteral("run"));
    bbtnAdd->setObjectName(QStringLiteral("bbtnAdd"));
    bbtnUpd = addButton(QStringLiteral("　修　正"), QStringLiteral("calendar"));
    bbtnUpd->setObjectName(QStringLiteral("bbtnUpd"));
    bbtnDel = addButton(QStringLiteral("　削　除"), QStringLiteral("cancel"));
    bbtnDel->setObjectName(QStringLiteral("bbtnDel"));
    bbtnShosai = addButton(QStringLiteral("詳細表示"), QStringLiteral("daylist"));
    bbtnShosai->setObjectName(QStringLiteral("bbtnShosai"));

    connectPatientLookUp(band, context_, this, [this] { Proc_DspKanja(); });
    connect(bbtnAdd, &QPushButton::clicked, this, &TFrmManualSC::bbtnAddClick);
    connect(bbtnUpd, &QPushButton::clicked, this, &TFrmManualSC::bbtnUpdClick);
    connect(bbtnDel, &QPushButton::clicked, this, &TFrmManualSC::bbtnDelClick);
    connect(bbtnShosai, &QPushButton::clicked, this, &TFrmManualSC::bbtnShosaiClick);

    // The resize gives the size the window takes when it is no longer maximised.
    resize(741, 573);
    setWindowState(Qt::WindowMaximized);
}

template <typename F>
void TFrmManualSC::guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        // Failures are reported under the application title.
        db::reportFailure(context_.prompter, MsgKind::Error, kApplicationTitle, e);
    }
}

void TFrmManualSC::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    if (shown_) return;
    shown_ = true;
    Proc_Init();
}

void TFrmManualSC::Proc_Init()
{
    // FKNO must be passed in before Proc_Init, because the list loads that schedule.
    list_.FKNO = FKNO;
    list_.Proc_Init(); // reports its own failure
    if (list_.patientLocked()) {
        nedtID->setValue(list_.patientId());
        // When the schedule fixes the patient, the number is filled in from it and the patient is
        // shown without a lookup.
        showPatient();
    }
    lockPatient(list_.patientLocked());
    // No patient looked up yet: "追加" explains what is missing.
    bbtnAdd->setEnabled(!list_.patientLocked() || list_.canAdd());
    showList();
    // Column widths are applied after the rows are in, so the width rule sees the grid's real
    // width.
    dbgMei->applyColumnWidths();
    // Focus goes to the number field only when it is still editable.
    if (nedtID->isEnabled()) nedtID->setFocus();
}

void TFrmManualSC::lockPatient(bool locked)
{
    nedtID->setEnabled(!locked);
    sbSrc->setEnabled(!locked);
}

void TFrmManualSC::showPatient()
{
    const schedule::PatientPanel& p = list_.patient();
    lblKANA->setText(QString::fromStdString(p.KANA));
    lblNAME->setText(QString::fromStdString(p.NAME));
    lblBIRTH->setText(QString::fromStdString(p.birthText));
    lblSEX->setText(QString::fromStdString(p.sexText));
    // After each lookup, "追加" follows whether the list can add, which overrides the state
    // Proc_Init set.
    bbtnAdd->setEnabled(list_.canAdd());
}

void TFrmManualSC::Proc_DspKanja()
{
    // Even after a failed lookup the panel is redrawn, from whatever the list now holds.
    guarded([&] { list_.Proc_DspKanja(nedtID->value()); });
    showPatient();
}

void TFrmManualSC::showList()
{
    std::vector<TGridModel::Row> rows;
    // A set SDTE becomes a QDate; an unset one becomes a null QVariant, so its cell is blank. KNO,
    // WCD and RNO are passed as long long.
    for (const schedule::ManualScRow& r : list_.rows())
        rows.push_back({QVariant::fromValue<long long>(r.KNO), QVariant::fromValue<long long>(r.WCD),
                        QVariant::fromValue<long long>(r.RNO),
                        r.SDTE ? QVariant(QDate(r.SDTE.year(), r.SDTE.month(), r.SDTE.day())) : QVariant(), r.JFLG,
                        r.WPTN, QString::fromStdString(r.SKEY), QString::fromStdString(r.WNAME),
                        QString::fromStdString(r.WSYURNM), QString::fromStdString(r.JMK)});
    // Rows come back in the list's order, so its row numbers hold for the grid.
    model->clearSort();
    // Only WCD, WNAME, WSYURNM, RNO, SDTE and JMK are columns. KNO, JFLG, WPTN and SKEY travel
    // with the row, and the buttons read SKEY, WCD and WPTN back from it.
    model->setRows({"KNO", "WCD", "RNO", "SDTE", "JFLG", "WPTN", "SKEY", "WNAME", "WSYURNM", "JMK"}, std::move(rows));
    const bool any = list_.hasRows();
    bbtnUpd->setEnabled(any);
    bbtnDel->setEnabled(any);
    bbtnShosai->setEnabled(any);
    lblBIKO->setText(QString::fromStdString(list_.remark()));
    // The first row becomes current whenever there is one.
    selectRow(any ? 0 : -1);
    FKNO = list_.FKNO;
}

void TFrmManualSC::Proc_DispDBG()
{
    guarded([&] { list_.Proc_DispDBG(); });
    showList();
}

void TFrmManualSC::selectRow(int row)
{
    // Out-of-range rows, including -1 from a lookup that found nothing, leave the current row
    // unchanged.
    if (row >= 0 && row < model->rowCount()) dbgMei->setCurrentIndex(model->index(row, 0));
}

void TFrmManualSC::bbtnAddClick()
{
    bool may = false;
    // Func_BefAdd decides whether adding may go on. may stays false if it throws.
    guarded([&] { may = list_.Func_BefAdd(nedtID->value()); });
    // The panel is refreshed whatever the check decided, since the check was given the number now
    // in the field.
    showPatient();
    if (!may) return;
    TFrmMntSC editor(context_, this);
    editor.FUPDKBN = 1;
    editor.FID = int(nedtID->value());
    editor.FKNO = list_.FKNO;
    // FWCD 0 with FUPDKBN 1 opens the editor for a new vaccine.
    editor.FWCD = 0;
    if (editor.exec() != QDialog::Accepted) return;
    // The editor's FKNO is passed back, because an add can create the schedule. The patient is
    // then re-locked to match.
    guarded([&] { list_.Proc_AfterAdd(editor.FKNO); });
    lockPatient(list_.patientLocked());
    showList();
}

void TFrmManualSC::bbtnUpdClick()
{
    const int row = dbgMei->currentRow();
    if (row < 0 || !list_.hasRows()) return;
    // SKEY, WCD and WPTN are read before the editor runs, because the grid is rebuilt afterwards.
    const std::string skey = model->value(row, "SKEY").toString().toStdString();
    const int WCD = model->value(row, "WCD").toInt();
    const int WPTN = model->value(row, "WPTN").toInt();
    bool may = false;
    // Func_ChkPtn decides from the row's WCD and WPTN whether the row may be changed. may stays
    // false if it throws.
    guarded([&] { may = list_.Func_ChkPtn(WCD, WPTN); });
    if (!may) return;
    TFrmMntSC editor(context_, this);
    editor.FUPDKBN = 2;
    editor.FID = int(list_.patientId());
    editor.FKNO = list_.FKNO;
    editor.FWCD = WCD;
    if (editor.exec() != QDialog::Accepted) return;
    int found = -1;
    // The changed row is found again by its SKEY and made current after the reload; -1 leaves it
    // unselected.
    guarded([&] { found = list_.Proc_AfterUpd(skey); });
    showList();
    selectRow(found);
}

void TFrmManualSC::bbtnDelClick()
{
    const int row = dbgMei->currentRow();
    if (row < 0 || !list_.hasRows()) return;
    // The list's rows are in the grid's order unless a title was clicked.
    const std::string skey = model->value(row, "SKEY").toString().toStdString();
    // findRow maps the grid row's SKEY to the list's index; -1 means the row is no longer in the
    // list and nothing is removed.
    const int index = list_.findRow(skey);
    if (index < 0) return;
    bool removed = false;
    guarded([&] { removed = list_.Proc_Del(size_t(index)); });
    if (!removed) return;
    // The header went with the last vaccine: the patient may be changed again.
    lockPatient(list_.patientLocked());
    showList();
}

void TFrmManualSC::bbtnShosaiClick()
{
    if (!list_.hasRows()) return;
    // The detail dialog gets the current FKNO. Its result is ignored and the list is not reloaded.
    TFrmMeiVakzin detail(context_, this);
    detail.FKNO = list_.FKNO;
    detail.exec();
}

} // namespace rimo::ui
