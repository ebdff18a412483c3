/*
 * A dialog listing the doses planned for one day, with a date picker, a vaccine filter and a box
 * that hides given doses. Construction only builds widgets and connections; the first show runs
 * Proc_Init, which restores the box from settings, sets today and fills the vaccines while
 * loading_ holds back reloads, then loads once. After that each change of date, vaccine or box
 * reloads through Proc_DispDBG, and each load ends in applyRowRules, which sets the row buttons.
 * Closing saves the box to the settings file.
 */
#include "daily/FrmDaySC.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/Product.h"
#include "daily/DayList.h"
#include "daily/FrmDoseList.h"
#include "db/Failure.h"
#include "schedule/ClosedDays.h"
#include "ui/Cursors.h"
#include "ui/DateEdit.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Labels.h"
#include "ui/Panel.h"
#include "ui/Style.h"

namespace rimo::ui {
namespace {

// Section of the settings file; its key SUMI stores the hide-given box as 1 or 0.
const char* const kSection = "DAYSC";

QPushButton* smallButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Not an auto default, so pressing Enter in the dialog does not trigger a focused button.
    button->setAutoDefault(false);
    button->setFixedHeight(26);
    button->setMinimumWidth(60);
    return button;
}

} // namespace

TFrmDaySC::TFrmDaySC(AppContext& context, QWidget* parent) : TFrmBase(parent), context_(context), clock_(*context.db)
{
    setObjectName(QStringLiteral("TFrmDaySC"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setTitle(QStringLiteral("当日接種一覧"));

    auto* band = new TPanel(colour(kCreamBgr), pnlClient);
    band->setFixedHeight(65);
    dtpSDte = new TplDateEdit(band);
    dtpSDte->setObjectName(QStringLiteral("dtpSDte"));
    dtpSDte->setAllowEmpty(false);
    dtpSDte->setDisplayFormat(QStringLiteral("yyyy\"年\"m\"月\"d\"日\""));
    dtpSDte->setFixedSize(160, 24);
    bbtnPrev = smallButton(QStringLiteral("前日"), "bbtnPrev", band);
    bbtnToday = smallButton(QStringLiteral("今日"), "bbtnToday", band);
    bbtnNext = smallButton(QStringLiteral("翌日"), "bbtnNext", band);
    BitBtn1 = smallButton(QStringLiteral("次接種可能日"), "BitBtn1", band);
    BitBtn1->setMinimumWidth(110);
    lblSC = new QLabel(QStringLiteral("接種不可日"), band);
    lblSC->setObjectName(QStringLiteral("lblSC"));
    lblSC->setAlignment(Qt::AlignCenter);
    lblSC->setFixedSize(110, 24);
    lblSC->setStyleSheet(
        QStringLiteral("QLabel { color: #800000; background: rgb(249,202,202); border: 1px solid red; }"));
    // Keeping its place when hidden stops the date row from shifting each time a closed day shows
    // or hides the label.
    QSizePolicy keepPlace = lblSC->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    lblSC->setSizePolicy(keepPlace);
    lblSC->hide();
    cmbVakzin = new QComboBox(band);
    cmbVakzin->setObjectName(QStringLiteral("cmbVakzin"));
    cmbVakzin->setToolTip(QStringLiteral("ワクチンを選択してください。"));
    cmbVakzin->setMaxVisibleItems(20);
    cmbVakzin->setFixedSize(240, 24);
    cbKflg = new QCheckBox(QStringLiteral("実施済みは表示しない場合チェック"), band);
    cbKflg->setObjectName(QStringLiteral("cbKflg"));

    auto fieldLabel = [band](const QString& text) {
        auto* label = new TFieldLabel(text, TFieldLabel::Kind::Input, band);
        label->setFixedSize(90, 24);
        return label;
    };
    auto* line1 = new QHBoxLayout;
    line1->setSpacing(6);
    line1->addWidget(fieldLabel(QStringLiteral("表示日付")));
    line1->addWidget(dtpSDte);
    for (QPushButton* b : {bbtnPrev, bbtnToday, bbtnNext, BitBtn1}) line1->addWidget(b);
    line1->addStretch(1);
    line1->addWidget(lblSC);
    auto* line2 = new QHBoxLayout;
    line2->setSpacing(6);
    line2->addWidget(fieldLabel(QStringLiteral("表示ワクチン")));
    line2->addWidget(cmbVakzin);
    line2->addSpacing(12);
    line2->addWidget(cbKflg);
    line2->addStretch(1);
    auto* bandLines = new QVBoxLayout(band);
    bandLines->setContentsMargins(8, 4, 8, 4);
    bandLines->setSpacing(5);
    bandLines->addLayout(line1);
    bandLines->addLayout(line2);

    model = new TGridModel(this);
    model->setSortRule(SortRule::DescendingAfterFirst);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    model->setColumns({
        {"KNO", QStringLiteral("管理№"), 0, right},
        {"ID", QStringLiteral("患者ID"), 0, right},
        {"KANA", QStringLiteral("かな"), 0, left},
        {"NAME", QStringLiteral("氏名"), 0, left},
        {"SEXMK", QStringLiteral("性別"), 0, left},
        {"WCD", QStringLiteral("CD"), 0, right},
        {"WNAME", QStringLiteral("ワクチン名"), 0, left},
        {"RNO", QStringLiteral("回"), 0, right},
        {"JMK", QStringLiteral("実施"), 0, Qt::AlignCenter},
    });
    dbgMei = new TDBGrid(pnlClient);
    dbgMei->setObjectName(QStringLiteral("dbgMei"));
    dbgMei->setGridModel(model);
    // Fixed widths, the reading room for ten full-width characters; the name
    // and the vaccine name share the rest.
    dbgMei->setWidthRule([](int width) {
        // The fixed columns take 534 pixels and 42 more are held back: at a width of 1000 the rest
        // is 424 and the name and vaccine name get 212 each; below 676 the rest counts as 100, so
        // each gets 50.
        const int rest = width - 42 - (80 + 90 + 140 + 48 + 80 + 48 + 48);
        const int half = std::max(rest, 100) / 2;
        // The widths follow the column order set above, the two shares falling on 氏名 and ワクチン名.
        return std::vector<int>{80, 90, 140, half, 48, 80, half, 48, 48};
    });
    colourDoseRows(dbgMei, model);
    popup_ = makeDosePopup(dbgMei);
    ppmSC = popup_.ppmSC;
    mnuJissi = popup_.mnuJissi;
    mnuTorikesi = popup_.mnuTorikesi;

    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(band);
    layout->addWidget(dbgMei, 1);

    // "詳細表示" at the left; the others at the right before "　閉じる".
    bbtnShosai = addButton(QStringLiteral("詳細表示"), QStringLiteral("daylist"));
    bbtnShosai->setObjectName(QStringLiteral("bbtnShosai"));
    buttons_ = addDoseButtons(
        bandLayout(), bbtnClose, popup_, [this](int KBN) { record(KBN); }, [this] { bbtnEnkiClick(); });
    bbtnEnki = buttons_.bbtnEnki;
    bbtnTorikesi = buttons_.bbtnTorikesi;
    bbtnJissi = buttons_.bbtnJissi;

    connect(dtpSDte, &TplDateEdit::dateChanged, this, [this] {
        // loading_ stops the date set in Proc_Init from loading the list before the vaccine filter
        // is filled.
        if (!loading_) Proc_DispDBG();
    });
    connect(bbtnPrev, &QPushButton::clicked, this, [this] { setShownDay(shownDay().addDays(-1)); });
    connect(bbtnNext, &QPushButton::clicked, this, [this] { setShownDay(shownDay().addDays(1)); });
    connect(bbtnToday, &QPushButton::clicked, this, [this] {
        try {
            // A failure to get today is reported instead of leaving the slot.
            setShownDay(clock_.today());
        } catch (const std::exception& e) {
            db::reportFailure(context_.prompter, MsgKind::Error, kApplicationTitle, e);
        }
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        try {
            schedule::DailyClosedDays caln(*context_.db);
            // Searching starts from the day after the one shown.
            setShownDay(caln.Func_GetNextUnbounded(shownDay().addDays(1)));
        } catch (const std::exception& e) {
            db::reportFailure(context_.prompter, MsgKind::Error, kApplicationTitle, e);
        }
    });
    connect(cmbVakzin, &QComboBox::currentIndexChanged, this, [this] {
        // Refilling the combo in fillVaccines changes its index, which loading_ keeps from
        // reloading.
        if (!loading_) Proc_DispDBG();
    });
    // clicked comes only from the user, so setChecked in Proc_Init does not reload the list.
    connect(cbKflg, &QCheckBox::clicked, this, &TFrmDaySC::Proc_DispDBG);
    connect(dbgMei->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrmDaySC::applyRowRules);
    connect(bbtnShosai, &QPushButton::clicked, this, &TFrmDaySC::bbtnShosaiClick);
    connect(dbgMei, &QAbstractItemView::doubleClicked, this, &TFrmDaySC::bbtnShosaiClick);

    // The size is the one restored from the maximized state.
    resize(741, 573);
    setWindowState(Qt::WindowMaximized);
    setDatePrompter(this, context_.prompter);
}

void TFrmDaySC::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // Only the first show initialises; later shows, such as after restoring a minimised window,
    // keep the list as it is.
    if (shown_) return;
    shown_ = true;
    Proc_Init();
}

void TFrmDaySC::Proc_Init()
{
    model->clearSort();
    loading_ = true;
    // With no settings file readInt gives 0, so the box starts unchecked.
    cbKflg->setChecked(context_.settings.readInt(kSection, "SUMI") == 1);
    try {
        dtpSDte->setDate(clock_.today());
        fillVaccines();
    } catch (const std::exception&) {
        loading_ = false;
        applyRowRules();
        context_.prompter.message(MsgKind::Information, kApplicationTitle, "Step-3 Error");
        return;
    }
    // Cleared before load so later changes of date or vaccine reload again.
    loading_ = false;
    try {
        load();
    } catch (const std::exception&) {
        applyRowRules();
        context_.prompter.message(MsgKind::Information, kApplicationTitle, "Step-5 Error");
    }
    dbgMei->applyColumnWidths();
    dbgMei->setFocus();
}

void TFrmDaySC::fillVaccines()
{
    cmbVakzin->clear();
    // Data 0 stands for every vaccine, which loadDayList reads as no filter because only a code
    // above 0 filters.
    cmbVakzin->addItem(QStringLiteral("全て"), 0);
    for (const auto& [wcd, name] : shownVaccines(*context_.db)) cmbVakzin->addItem(QString::fromStdString(name), wcd);
    cmbVakzin->setCurrentIndex(0);
}

Date TFrmDaySC::shownDay() const
{
    return dtpSDte->date();
}

void TFrmDaySC::setShownDay(Date day)
{
    // A new date loads the list through the picker's change; the same date
    // loads it here.
    if (day == dtpSDte->date())
        Proc_DispDBG();
    else
        dtpSDte->setDate(day);
}

void TFrmDaySC::load()
{
    const Date day = shownDay();
    std::vector<TGridModel::Row> rows;
    bool closed = false;
    {
        // The busy cursor covers both queries and is restored before the grid is refilled.
        BusyCursor busy;
        // Each value's position must match the name at the same place in the list passed to
        // setRows.
        for (const DayRow& r : loadDayList(*context_.db, day, cmbVakzin->currentData().toInt(), cbKflg->isChecked()))
            rows.push_back({QVariant::fromValue<long long>(r.KNO), QVariant::fromValue<long long>(r.WCD),
                            QVariant::fromValue<long long>(r.RNO), gridDate(r.SDTE), r.JFLG, r.WPTN,
                            QString::fromStdString(r.SKEY), QString::fromStdString(r.WNAME),
                            QVariant::fromValue<long long>(r.ID), QString::fromStdString(r.NAME),
                            QString::fromStdString(r.KANA), gridDate(r.BIRTH), r.SEX ? QVariant(*r.SEX) : QVariant(),
                            QString::fromStdString(r.SEXMK), QString::fromStdString(r.JMK)});
        schedule::DailyClosedDays caln(*context_.db);
        closed = caln.Func_ChkCaln(day);
    }
    model->setRows({"KNO", "WCD", "RNO", "SDTE", "JFLG", "WPTN", "SKEY", "WNAME", "ID", "NAME", "KANA", "BIRTH", "SEX",
                    "SEXMK", "JMK"},
                   std::move(rows));
    // resort reapplies the model's current sort to the new rows, and the first row becomes current
    // so the row buttons have a target.
    model->resort();
    if (model->rowCount() > 0) dbgMei->setCurrentIndex(model->index(0, 0));
    lblSC->setVisible(closed);
    applyRowRules();
}

void TFrmDaySC::Proc_DispDBG()
{
    try {
        load();
    } catch (const std::exception& e) {
        // Clearing keeps the grid from showing an earlier list under the new selection before the
        // failure is reported.
        model->clear();
        applyRowRules();
        db::reportFailure(context_.prompter, MsgKind::Error, kApplicationTitle, e);
    }
}

void TFrmDaySC::applyRowRules()
{
    // Detail needs a current row and a detail handler; postponing is offered for open doses only
    // when a postpone handler is set.
    bbtnShosai->setEnabled(dbgMei->currentRow() >= 0 && openShosai);
    enableDoseActions(buttons_, popup_, dbgMei, model, openEnki ? Postpone::OpenDoses : Postpone::Never);
}

void TFrmDaySC::record(int KBN)
{
    recordCurrentDose(context_, clock_, dbgMei, model, KBN, shownDay(), [this] { Proc_DispDBG(); });
}

void TFrmDaySC::bbtnEnkiClick()
{
    const int row = dbgMei->currentRow();
    if (row < 0 || !openEnki) return;
    // The list reloads only when the postpone handler returns true.
    if (openEnki(model->value(row, "KNO").toInt(), dateOfGridValue(model->value(row, "SDTE")))) Proc_DispDBG();
}

void TFrmDaySC::bbtnShosaiClick()
{
    const int row = dbgMei->currentRow();
    if (row < 0 || !openShosai) return;
    const int KNO = model->value(row, "KNO").toInt();
    openShosai(KNO);
    // The reload resets the current row to the first, so the schedule's row is found again by KNO;
    // if it is gone, for instance given and hidden, the first row stays current.
    Proc_DispDBG();
    const int found = model->findRow("KNO", QVariant::fromValue<long long>(KNO));
    if (found >= 0) dbgMei->setCurrentIndex(model->index(found, 0));
}

void TFrmDaySC::done(int result)
{
    try {
        // The folder may not exist yet, and the write needs it to.
        ensureFolder(context_.settings.folder());
        context_.settings.Func_UpdIniInt(kSection, "SUMI", cbKflg->isChecked() ? 1 : 0);
    } catch (const std::exception& e) {
        // A failed save is only warned about; the dialog still closes.
        db::reportFailure(context_.prompter, MsgKind::Warning, kApplicationTitle, e);
    }
    TFrmBase::done(result);
}

} // namespace rimo::ui
