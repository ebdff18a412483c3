/*
 * Shows one month's dose counts by vaccine and dose number in one grid, and the doses behind the
 * selected count in a second grid. load reads the month in dtpMonth into counts_ and fills the
 * counts grid. Each counts row also carries IDX, its position in counts_.counts, which is not a
 * grid column. showDoses uses IDX to find the doses, so the lookup still works after the grid is
 * sorted. Printing and CSV call current first, which reloads when the field holds a different
 * month from counts_. The first show sets the field to the month before the server's date and
 * loads it.
 */
#include "reports/FrmMonthlyCounts.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/Failure.h"
#include "db/ServerClock.h"
#include "print/FrmPreview.h"
#include "print/FrmPrnParts.h"
#include "reports/FrmReportParts.h"
#include "reports/MonthlyCountsPrint.h"
#include "reports/ReportPrint.h"
#include "ui/DateEdit.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Labels.h"

namespace rimo::reports {
namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

TFrmMonthlyCounts::TFrmMonthlyCounts(ui::AppContext& context, QWidget* parent)
    : TFrmBase(parent), context_(context), prompter_(context.prompter),
      clock_(std::make_unique<db::ServerClock>(*context.db))
{
    setObjectName(QStringLiteral("TFrmMonthlyCounts"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setTitle(QString::fromUtf8(kMonthlyCountsTitle));

    dtpMonth = new ui::TplDateEdit(pnlClient, ui::DateMode::YearMonth);
    dtpMonth->setObjectName(QStringLiteral("dtpMonth"));
    dtpMonth->setAllowEmpty(false);
    dtpMonth->setToolTip(QStringLiteral("集計する年月を入力してください。"));
    dtpMonth->setFixedSize(110, 26);
    bbtnShow = makeButton(QStringLiteral("表　示"), QString(), pnlClient);
    bbtnShow->setObjectName(QStringLiteral("bbtnShow"));
    bbtnShow->setFixedSize(90, 28);
    lblTotal = new QLabel(pnlClient);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));

    countsModel = new ui::TGridModel(this);
    countsModel->setColumns({{"WNAME", QStringLiteral("ワクチン"), 6, kLeft},
                             {"RNO", QStringLiteral("回"), 1, kRight},
                             {"COUNT", QStringLiteral("件数"), 2, kRight}});
    dbgCounts = new ui::TDBGrid(pnlClient);
    dbgCounts->setObjectName(QStringLiteral("dbgCounts"));
    dbgCounts->setGridModel(countsModel);

    dosesModel = new ui::TGridModel(this);
    dosesModel->setColumns({{"ID", QStringLiteral("患者ID"), 2, kRight},
                            {"NAME", QStringLiteral("氏名"), 4, kLeft},
                            {"JDTE", QStringLiteral("接種日"), 3, kLeft},
                            {"LOTNO", QStringLiteral("ロット"), 3, kLeft}});
    dbgDoses = new ui::TDBGrid(pnlClient);
    dbgDoses->setObjectName(QStringLiteral("dbgDoses"));
    dbgDoses->setGridModel(dosesModel);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(print::fieldHeading(QStringLiteral("対象年月"), true, pnlClient, 90));
    top->addWidget(dtpMonth);
    top->addWidget(bbtnShow);
    top->addSpacing(16);
    top->addWidget(lblTotal);
    top->addStretch(1);

    auto* grids = new QHBoxLayout;
    grids->setSpacing(8);
    // Each grid gets its heading above it in its own column, and the two columns share the width
    // in the ratio 5 to 6.
    auto column = [&](const QString& heading, ui::TDBGrid* grid, int stretch) {
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        box->addWidget(new QLabel(heading, pnlClient));
        box->addWidget(grid, 1);
        grids->addLayout(box, stretch);
    };
    column(QStringLiteral("ワクチン・回ごとの件数"), dbgCounts, 5);
    column(QStringLiteral("選択した件数の接種者"), dbgDoses, 6);

    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(12, 10, 12, 8);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addLayout(grids, 1);

    bbtnPrint = addButton(QStringLiteral("　印　刷"), QStringLiteral("calprint"));
    bbtnPrint->setObjectName(QStringLiteral("bbtnPrint"));
    bbtnCsv = addButton(QStringLiteral("CSV出力"), QString());
    bbtnCsv->setObjectName(QStringLiteral("bbtnCsv"));

    connect(bbtnShow, &QPushButton::clicked, this, &TFrmMonthlyCounts::load);
    // showDoses is connected to three signals: a new current row, a reset of the counts model, and
    // a sort. After a sort, the row at the current index can hold a different count, so the doses
    // must be read again.
    connect(dbgCounts->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrmMonthlyCounts::showDoses);
    connect(countsModel, &QAbstractItemModel::modelReset, this, &TFrmMonthlyCounts::showDoses);
    connect(dbgCounts, &ui::TDBGrid::sorted, this, &TFrmMonthlyCounts::showDoses);
    connect(bbtnPrint, &QPushButton::clicked, this, &TFrmMonthlyCounts::bbtnPrintClick);
    connect(bbtnCsv, &QPushButton::clicked, this, &TFrmMonthlyCounts::bbtnCsvClick);

    resize(820, 580);
    ui::setDatePrompter(this, prompter_);
}

TFrmMonthlyCounts::~TFrmMonthlyCounts() = default;

void TFrmMonthlyCounts::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    if (initialised_) return;
    initialised_ = true;
    try {
        // The day is forced to 1, so only the year and month of the previous month matter. If the
        // server date cannot be read, the error is shown and nothing is loaded.
        const Date previous = clock_->today().addMonths(-1);
        dtpMonth->setDate(Date::fromYmd(previous.year(), previous.month(), 1));
    } catch (const std::exception& e) {
        db::reportFailure(prompter_, MsgKind::Error, kMonthlyCountsTitle, e);
        return;
    }
    load();
    dtpMonth->setFocus();
}

void TFrmMonthlyCounts::load()
{
    // If the field's text cannot be committed, the load stops here and the counts already shown
    // are left untouched.
    if (!dtpMonth->commit()) return;
    const Date month = dtpMonth->date();
    // The month must be set and fall within the range the warning names; anything else keeps the
    // old counts and returns focus to the field.
    if (!month || !isReportMonth(month.year(), month.month())) {
        prompter_.message(MsgKind::Warning, kMonthlyCountsTitle,
                          "対象年月を1900年1月から2099年12月で入力してください。");
        dtpMonth->setFocus();
        return;
    }
    try {
        ui::BusyCursor busy;
        // The busy cursor is scoped to the try block, so it is destroyed before the catch handler
        // shows any error.
        counts_ = monthlyCounts(*context_.db, month.year(), month.month());
        loaded_ = true;
    } catch (const std::exception& e) {
        // On failure, the previous month's counts, grid and total are dropped so they cannot sit
        // next to a month that failed. loaded_ false makes current try the read again.
        loaded_ = false;
        counts_ = {};
        countsModel->clear();
        lblTotal->clear();
        db::reportFailure(prompter_, MsgKind::Error, kMonthlyCountsTitle, e);
        return;
    }
    std::vector<ui::TGridModel::Row> rows;
    // IDX records each count's position in counts_.counts before any sort, for showDoses to look
    // up.
    for (size_t i = 0; i < counts_.counts.size(); ++i) {
        const MonthlyCount& c = counts_.counts[i];
        rows.push_back({int(i), QString::fromStdString(c.WNAME), c.RNO, c.count()});
    }
    // Clearing the sort makes the new rows appear in the order monthlyCounts returned them, so
    // each row number equals its IDX until the user sorts.
    countsModel->clearSort();
    countsModel->setRows({"IDX", "WNAME", "RNO", "COUNT"}, std::move(rows));
    lblTotal->setText(QStringLiteral("%1　合計 %2 件")
                          .arg(QString::fromStdString(eraMonthText(counts_.year, counts_.month)))
                          .arg(counts_.total));
    // showDoses is also called directly, because selecting a row that is already current need not
    // signal a change. With no counts, that call empties the doses grid.
    if (countsModel->rowCount() > 0) dbgCounts->selectRow(0);
    showDoses();
}

void TFrmMonthlyCounts::showDoses()
{
    // If no row is current (-1) or the row or IDX is out of range, the doses grid is set to no
    // rows instead of reading past the vector.
    const int row = dbgCounts->currentRow();
    std::vector<ui::TGridModel::Row> rows;
    if (row >= 0 && row < countsModel->rowCount()) {
        const int index = countsModel->value(row, QStringLiteral("IDX")).toInt();
        if (index >= 0 && index < int(counts_.counts.size()))
            for (const GivenDose& d : counts_.counts[size_t(index)].doses)
                rows.push_back(
                    {d.ID, QString::fromStdString(d.NAME), ui::gridDate(d.JDTE), QString::fromStdString(lotText(d))});
    }
    dosesModel->setRows({"ID", "NAME", "JDTE", "LOTNO"}, std::move(rows));
}

bool TFrmMonthlyCounts::current()
{
    if (!dtpMonth->commit()) return false;
    const Date month = dtpMonth->date();
    // This reloads when nothing is loaded, when the field is empty, or when its year or month
    // differs from counts_. For example, if the user changes the month without pressing 表示,
    // printing reads the new month first.
    if (!loaded_ || !month || month.year() != counts_.year || month.month() != counts_.month) load();
    return loaded_;
}

void TFrmMonthlyCounts::bbtnPrintClick()
{
    if (!current()) return;
    print::Document doc;
    try {
        ui::BusyCursor busy;
        // The printed-at text uses the server's current time. A failure to read it or to lay out
        // the document is reported, and no preview opens.
        doc = monthlyCountsDocument(counts_, printedAtText(clock_->now()));
    } catch (const std::exception& e) {
        db::reportFailure(prompter_, MsgKind::Error, kMonthlyCountsTitle, e);
        return;
    }
    print::showPreview(std::move(doc), prompter_, this);
}

void TFrmMonthlyCounts::bbtnCsvClick()
{
    if (!current()) return;
    // The proposed file name carries the counts' month, so each month saves under its own name.
    const QString name =
        QStringLiteral("月別接種件数_%1.csv").arg(QString::fromStdString(isoMonthText(counts_.year, counts_.month)));
    saveCsvAs(this, prompter_, kMonthlyCountsTitle, name, monthlyCsvLines(counts_));
}

} // namespace rimo::reports
