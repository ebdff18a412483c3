/*
 * Main list of vaccination schedules, filtered by patient number and by whether completed
 * schedules are hidden. Rows arrive in pages. load() fetches the first page, and a timer appends
 * the rest one page per event-loop turn. loadRest pulls pages at once when a sort or locate needs
 * rows that are not fetched yet. The buttons open the other screens through optional hooks, and
 * after each the list is read again with the affected schedule made current. The hide-completed
 * choice is read from the settings on first show and saved when the dialog closes.
 */
#include "daily/FrmMainSelect.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Era.h"
#include "core/Product.h"
#include "daily/ScheduleList.h"
#include "db/Failure.h"
#include "masters/FrmSrcKanja.h"
#include "masters/Patient.h"
#include "schedule/FrmAutoSC.h"
#include "ui/Cursors.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"
#include "ui/Style.h"

namespace rimo::ui {
namespace {

// Settings section holding key SUMI, the state of the "接種完了患者は表示しない" box.
const char* const kSection = "MAINSELECT";
constexpr unsigned kCompletedBgr = 16768959; // light blue rows of completed schedules

// Treats an invalid QVariant and a null one alike as empty.
bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

TFrmMainSelect::TFrmMainSelect(AppContext& context, QWidget* parent) : TFrmBase(parent), context_(context)
{
    setObjectName(QStringLiteral("TFrmMainSelect"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setTitle(QStringLiteral("接種スケジュール管理"));

    nedtID = new TNumberEdit(pnlClient);
    nedtID->setObjectName(QStringLiteral("nedtID"));
    nedtID->setLimits(0, 9999999999LL, 10);
    nedtID->setFixedSize(110, 24);
    nedtID->setToolTip(QStringLiteral("患者番号を入力してください。"));
    sbSrc = makeSearchButton(pnlClient);
    cbKflg = new QCheckBox(QStringLiteral("接種完了患者は表示しない"), pnlClient);
    cbKflg->setObjectName(QStringLiteral("cbKflg"));

    model = new TGridModel(this);
    model->setSortRule(SortRule::DescendingAfterFirst);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    model->setColumns({
        {"KNO", QStringLiteral("管理№"), 0, right},
        {"ID", QStringLiteral("患者ID"), 0, right},
        {"KANA", QStringLiteral("かな"), 0, left},
        {"NAME", QStringLiteral("氏名"), 0, left},
        {"SEX", QStringLiteral("性別"), 0, left,
         [](const QVariant& v) {
             // 0 shows "男性" and 1 shows "女性"; null and any other value show nothing.
             if (isNull(v)) return QString();
             return v.toInt() == 0 ? QStringLiteral("男性") : v.toInt() == 1 ? QStringLiteral("女性") : QString();
         }},
        {"BIRTH", QStringLiteral("生年月日"), 0, left,
         [](const QVariant& v) { return QString::fromStdString(eraDate(dateOfGridValue(v))); }},
        {"SCDTE", QStringLiteral("作成日"), 0, left,
         [](const QVariant& v) {
             // A null date shows as an empty cell instead of a converted null.
             return isNull(v) ? QString() : QString::fromStdString(dateOfGridValue(v).slashed());
         }},
        {"KFLG", QStringLiteral("完了"), 0, Qt::AlignCenter,
         [](const QVariant& v) { return !isNull(v) && v.toInt() == 1 ? QStringLiteral("完") : QString(); }},
        {"BIKO", QStringLiteral("備考"), 0, left},
    });
    dbgMei = new TDBGrid(pnlClient);
    dbgMei->setObjectName(QStringLiteral("dbgMei"));
    dbgMei->setGridModel(model);
    dbgMei->setLoadAll([this] { loadRest(); });
    dbgMei->setWidthRule([](int width) {
        // The first eight columns take 790 pixels. Example: a grid 1200 wide leaves 1200 - 22 -
        // 790 = 388 for the note; the note never gets less than 40.
        std::vector<int> widths = {80, 80, 140, 180, 45, 125, 100, 40};
        int fixed = 0;
        for (int w : widths) fixed += w;
        widths.push_back(std::max(width - 22 - fixed, 40));
        return widths;
    });
    model->setBackgroundRule([](const TGridModel& m, int row, int) -> std::optional<QColor> {
        // Completed schedules (KFLG 1) get the colour given by kCompletedBgr; all others are
        // white.
        return m.value(row, "KFLG").toInt() == 1 ? colour(kCompletedBgr) : QColor(Qt::white);
    });
    model->setForegroundRule([this](const TGridModel&, int row, int) -> std::optional<QColor> {
        return row == dbgMei->currentRow() ? QColor(Qt::blue) : QColor(Qt::black);
    });

    auto* filter = new QHBoxLayout;
    filter->setSpacing(6);
    auto* idLabel = new TFieldLabel(QStringLiteral("患者番号"), TFieldLabel::Kind::Input, pnlClient);
    idLabel->setFixedSize(80, 24);
    filter->addWidget(idLabel);
    filter->addWidget(nedtID);
    filter->addWidget(sbSrc);
    filter->addStretch(1);
    filter->addWidget(cbKflg);
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addLayout(filter);
    layout->addWidget(dbgMei, 1);

    bbtnDel = addButton(QStringLiteral("　削　除"), QStringLiteral("cancel"));
    bbtnPrint = addButton(QStringLiteral("　印　刷"), QStringLiteral("calprint"));
    bbtnShosai = addButton(QStringLiteral("詳細表示"), QStringLiteral("daylist"));
    bbtnUpdate = addButton(QStringLiteral("　修　正"), QStringLiteral("schedule"));
    bbtnManual = addButton(QStringLiteral("手動作成"), QStringLiteral("patient"));
    bbtnDokuji = addButton(QStringLiteral("独自作成"), QStringLiteral("maintenance"));
    bbtnExec = addButton(QStringLiteral("自動作成"), QStringLiteral("run"));
    const std::pair<QPushButton*, const char*> names[] = {
        {bbtnDel, "bbtnDel"},       {bbtnPrint, "bbtnPrint"},   {bbtnShosai, "bbtnShosai"}, {bbtnUpdate, "bbtnUpdate"},
        {bbtnManual, "bbtnManual"}, {bbtnDokuji, "bbtnDokuji"}, {bbtnExec, "bbtnExec"}};
    for (const auto& [button, name] : names) button->setObjectName(QString::fromLatin1(name));

    // Only focus-out is acted on in eventFilter; typing the number alone does not reload.
    nedtID->installEventFilter(this);
    connect(sbSrc, &QToolButton::clicked, this, &TFrmMainSelect::sbSrcClick);
    connect(cbKflg, &QCheckBox::clicked, this, &TFrmMainSelect::Proc_DispDBG);
    connect(bbtnDel, &QPushButton::clicked, this, &TFrmMainSelect::bbtnDelClick);
    connect(bbtnExec, &QPushButton::clicked, this, &TFrmMainSelect::bbtnExecClick);
    connect(bbtnDokuji, &QPushButton::clicked, this, [this] { runHook(openDokuji, 0, false); });
    connect(bbtnManual, &QPushButton::clicked, this, [this] { runHook(openManual, 0, false); });
    connect(bbtnUpdate, &QPushButton::clicked, this, [this] {
        // "修正" reloads even when the hook returns 0, since the schedule may have changed anyway.
        if (model->rowCount() > 0) runHook(openUpdate, selectedKNO(), true);
    });
    const auto shosai = [this] {
        if (model->rowCount() == 0 || !openShosai) return;
        const int kno = selectedKNO();
        openShosai(kno);
        // The detail screen may have changed the schedule, so the list is read again and the same
        // schedule is selected.
        Proc_DispDBG();
        locate(kno);
    };
    connect(bbtnShosai, &QPushButton::clicked, this, shosai);
    connect(dbgMei, &QAbstractItemView::doubleClicked, this, shosai);
    connect(bbtnPrint, &QPushButton::clicked, this, [this] {
        if (openPrint) openPrint(selectedKNO());
    });

    resize(1024, 700);
    setWindowState(Qt::WindowMaximized);
}

void TFrmMainSelect::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    if (shown_) return;
    shown_ = true;
    Proc_Init();
}

void TFrmMainSelect::Proc_Init()
{
    // The list opens unsorted; the sort is cleared again after loading.
    model->clearSort();
    // SUMI 1 means the box was ticked when the dialog last closed.
    cbKflg->setChecked(context_.settings.readInt(kSection, "SUMI") == 1);
    try {
        load();
    } catch (const std::exception&) {
        context_.prompter.message(MsgKind::Information, kApplicationTitle, "Step-5 Error");
    }
    model->clearSort();
    if (model->rowCount() > 0) dbgMei->setCurrentIndex(model->index(0, 0));
    dbgMei->applyColumnWidths();
    nedtID->setFocus();
}

void TFrmMainSelect::setPageSizes(int first, int next)
{
    // At least one row per page: a page of 0 rows could never come back short, so the paging would
    // never end.
    firstPage_ = std::max(first, 1);
    nextPage_ = std::max(next, 1);
}

void TFrmMainSelect::load()
{
    // Bumping the generation makes page fetches still queued for the previous list drop out.
    ++generation_;
    // The filters are captured here, so later pages use the same ones even if the box or the
    // number changes in between.
    hideCompleted_ = cbKflg->isChecked();
    patientId_ = nedtID->value();
    // 0 starts the paging from the beginning.
    lastKNO_ = 0;
    // A number beyond the column's range has no schedule.
    loading_ = patientId_ <= kMaxPatientId;
    std::vector<TGridModel::Row> rows;
    try {
        if (loading_) rows = fetchPage(firstPage_);
    } catch (const std::exception&) {
        loading_ = false; // nothing more to fetch of a list that failed
        // Rethrown: Proc_DispDBG reports it and clears the list; Proc_Init shows its own message.
        throw;
    }
    model->setRows(
        {"KNO", "ID", "SCDTE", "STRDTE", "KFLG", "BIKO", "DOUJI", "FDOUJI", "DMAX", "NAME", "KANA", "BIRTH", "SEX"},
        std::move(rows));
    // The rows come in the database's order: no sort shows, though the
    // remembered column decides the next click.
    dbgMei->horizontalHeader()->setSortIndicatorShown(false);
    // The first row is current after every reload; a caller that wants another row calls locate.
    if (model->rowCount() > 0) dbgMei->setCurrentIndex(model->index(0, 0));
    applyButtons();
    if (loading_) fetchNextPageLater();
}

std::vector<TGridModel::Row> TFrmMainSelect::fetchPage(int limit)
{
    const auto page = loadSchedulePage(*context_.db, hideCompleted_, patientId_, lastKNO_, limit);
    // A short page ends the paging. Example: a limit of 100 that returns 37 rows stops further
    // fetches.
    if (int(page.size()) < limit) loading_ = false;
    // The last KNO fetched is where the next page continues from.
    if (!page.empty()) lastKNO_ = page.back().KNO;
    std::vector<TGridModel::Row> rows;
    rows.reserve(page.size());
    // Field order must match the column names given to setRows in load.
    for (const ScheduleRow& r : page)
        rows.push_back({QVariant::fromValue<long long>(r.KNO), QVariant::fromValue<long long>(r.ID), gridDate(r.SCDTE),
                        gridDate(r.STRDTE), r.KFLG, QString::fromStdString(r.BIKO), r.DOUJI, r.FDOUJI, r.DMAX,
                        QString::fromStdString(r.NAME), QString::fromStdString(r.KANA), gridDate(r.BIRTH),
                        r.SEX ? QVariant(*r.SEX) : QVariant()});
    return rows;
}

void TFrmMainSelect::fetchNextPageLater(int delayMs)
{
    // One page per turn of the event loop: typing, scrolling and clicks are
    // served between pages.
    QTimer::singleShot(delayMs, this, [this, generation = generation_] {
        // A timer from an earlier load, or one firing after the list ended, does nothing.
        if (generation != generation_ || !loading_) return;
        // A dialog of another operation may be waiting inside its open
        // transaction: the page waits rather than read within it.
        if (context_.db->inTransaction()) return fetchNextPageLater(50);
        // A failed page stops the chain; it was already reported.
        if (appendNextPage() && loading_) fetchNextPageLater();
    });
}

bool TFrmMainSelect::appendNextPage()
{
    try {
        model->appendRows(fetchPage(nextPage_));
        return true;
    } catch (const std::exception& e) {
        // Paging stops after a failure, so the list stays as fetched so far.
        loading_ = false;
        db::reportFailure(context_.prompter, MsgKind::Error, kApplicationTitle, e);
        return false;
    }
}

void TFrmMainSelect::loadRest(int untilKNO)
{
    // Nothing to do once every page is in, or when the wanted KNO is already covered.
    if (!loading_ || lastKNO_ >= untilKNO) return;
    BusyCursor busy;
    // Example: lastKNO_ 500 and untilKNO 1200: pages are appended until the last one passes 1200
    // or the list ends.
    while (loading_ && lastKNO_ < untilKNO)
        if (!appendNextPage()) return;
}

void TFrmMainSelect::Proc_DispDBG()
{
    try {
        load();
    } catch (const std::exception& e) {
        // After a failure the list is empty and the row buttons are disabled to match.
        model->clear();
        applyButtons();
        db::reportFailure(context_.prompter, MsgKind::Error, kApplicationTitle, e);
    }
}

void TFrmMainSelect::applyButtons()
{
    const bool rows = model->rowCount() > 0;
    bbtnDel->setEnabled(rows);
    // A hook's button is enabled only while its hook is set; "詳細表示" and "修正" also need a row.
    bbtnShosai->setEnabled(rows && openShosai);
    bbtnUpdate->setEnabled(rows && openUpdate);
    bbtnPrint->setEnabled(bool(openPrint));
    bbtnManual->setEnabled(bool(openManual));
    bbtnDokuji->setEnabled(bool(openDokuji));
}

int TFrmMainSelect::selectedKNO() const
{
    const int row = dbgMei->currentRow();
    // 0 when no row is current; locate(0) then finds no row.
    return row < 0 ? 0 : model->value(row, "KNO").toInt();
}

bool TFrmMainSelect::locate(int KNO)
{
    // The list is in schedule-number order until sorted, and a sort loads
    // every page first: the row is on a fetched page or on none.
    loadRest(KNO);
    const int row = model->findRow("KNO", QVariant::fromValue<long long>(KNO));
    if (row < 0) return false;
    dbgMei->setCurrentIndex(model->index(row, 0));
    dbgMei->scrollTo(model->index(row, 0));
    return true;
}

bool TFrmMainSelect::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the number field for another control reloads the list.
    if (watched == nedtID && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Window switches and popups (such as a menu) take the focus without reloading.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) Proc_DispDBG();
    }
    return TFrmBase::eventFilter(watched, event);
}

void TFrmMainSelect::sbSrcClick()
{
    // Only the number changes; the list follows when the field is left.
    if (const auto id = pickPatient(context_, this)) nedtID->setValue(*id);
    // The focus goes back to the field, so leaving it later reloads the list for the chosen
    // patient.
    nedtID->setFocus();
}

void TFrmMainSelect::bbtnDelClick()
{
    if (model->rowCount() == 0) return;
    // The list is read again only when deleteSchedule reports a deletion.
    if (deleteSchedule(*context_.db, context_.prompter, selectedKNO())) Proc_DispDBG();
}

void TFrmMainSelect::bbtnExecClick()
{
    TFrmAutoSC screen(context_, this);
    screen.exec();
    // FKNO 0: nothing was created and the list stays as it is.
    if (screen.FKNO == 0) return;
    Proc_DispDBG();
    locate(screen.FKNO);
}

void TFrmMainSelect::runHook(const ScreenHook& hook, int given, bool reloadAlways)
{
    if (!hook) return;
    const int kno = hook(given);
    // The new-schedule screens reload only when they return a schedule number; with reloadAlways,
    // a returned 0 still reloads but selects no row.
    if (kno == 0 && !reloadAlways) return;
    Proc_DispDBG();
    locate(kno);
}

void TFrmMainSelect::done(int result)
{
    try {
        // The folder is made before writing the setting.
        ensureFolder(context_.settings.folder());
        context_.settings.Func_UpdIniInt(kSection, "SUMI", cbKflg->isChecked() ? 1 : 0);
    } catch (const std::exception& e) {
        // A failed save is only a warning; the dialog still closes.
        db::reportFailure(context_.prompter, MsgKind::Warning, kApplicationTitle, e);
    }
    TFrmBase::done(result);
}

} // namespace rimo::ui
