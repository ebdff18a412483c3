/*
 * Read-only change history of one schedule. The constructor builds a six-column grid whose last
 * column takes whatever width the fixed ones leave. On first show, lblSubject takes `subject`, and
 * Proc_DispDBG reads the history for FKNO through historyOfSchedule. Each history entry becomes
 * one row of formatted texts.
 */
#include "daily/FrmHistory.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include "daily/DoseRecords.h"
#include "daily/History.h"
#include "db/Failure.h"
#include "ui/Cursors.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"

namespace rimo::ui {

TFrmHistory::TFrmHistory(AppContext& context, QWidget* parent) : TFrmBase(parent), context_(context)
{
    setObjectName(QStringLiteral("TFrmHistory"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setTitle(QStringLiteral("変更履歴"));

    lblSubject = new QLabel(pnlClient);
    lblSubject->setObjectName(QStringLiteral("lblSubject"));
    lblSubject->setFixedHeight(24);

    model = new TGridModel(this);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    model->setColumns({
        {"AUDDTM", QStringLiteral("日時"), 0, left},
        {"USERID", QStringLiteral("ユーザー"), 0, left},
        {"OPNM", QStringLiteral("操作"), 0, left},
        {"TARGET", QStringLiteral("対象"), 0, left},
        {"KEYS", QStringLiteral("項目"), 0, left},
        {"CHANGE", QStringLiteral("内容"), 0, left},
    });
    dbgHist = new TDBGrid(pnlClient);
    dbgHist->setObjectName(QStringLiteral("dbgHist"));
    dbgHist->setGridModel(model);
    // Fixed widths for the short columns; what changed takes the rest.
    dbgHist->setWidthRule([](int width) {
        // 660 pixels for the first five columns together.
        const int fixed = 130 + 100 + 70 + 150 + 210;
        // Example: a grid 1000 wide gives the change column 1000 - 20 - 660 = 320; at 700 wide the
        // sum is negative, so the floor of 120 applies.
        return std::vector<int>{130, 100, 70, 150, 210, std::max(width - 20 - fixed, 120)};
    });

    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(lblSubject);
    layout->addWidget(dbgHist, 1);

    resize(1000, 560);
}

void TFrmHistory::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // Later shows (after a minimise, for instance) reuse what was loaded; FKNO and subject are
    // read only here, so they must be set before the first show.
    if (shown_) return;
    shown_ = true;
    lblSubject->setText(subject);
    Proc_DispDBG();
    // The widths are applied after the rows are in, once the dialog has its real size.
    dbgHist->applyColumnWidths();
    dbgHist->setFocus();
}

void TFrmHistory::Proc_DispDBG()
{
    std::vector<TGridModel::Row> rows;
    try {
        BusyCursor busy;
        // BusyCursor lasts for the whole try block: both the query and the building of the rows.
        for (const HistoryRow& h : historyOfSchedule(*context_.db, FKNO))
            rows.push_back({QString::fromStdString(dateTimeText(h.AUDDTM)), QString::fromStdString(h.USERID),
                            QString::fromStdString(h.OPNM),
                            QString::fromStdString(h.tableText() + "　" + h.actionText()),
                            QString::fromStdString(h.keysText()), QString::fromStdString(h.changeText())});
    } catch (const std::exception& e) {
        // Rows built before the failure stay in `rows` and are still shown below.
        db::reportFailure(context_.prompter, MsgKind::Error, "変更履歴", e);
    }
    // These names give the field order of each row built above and must stay in step with it.
    model->setRows({"AUDDTM", "USERID", "OPNM", "TARGET", "KEYS", "CHANGE"}, std::move(rows));
    // The last row is made current: in oldest-first order that is the newest change.
    if (model->rowCount() > 0) dbgHist->setCurrentIndex(model->index(model->rowCount() - 1, 0));
}

} // namespace rimo::ui
