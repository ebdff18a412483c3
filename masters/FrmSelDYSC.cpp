/*
 * Lists the custom schedule pattern headers in a two-column grid and runs add, change, delete and
 * copy against them. The grid loads once, on the first show, through Proc_Init. Every action that
 * changes the data reloads it through Proc_DispDBG and, when it knows a pattern number, moves the
 * current row back onto that pattern with locate. Add and change open the pattern editor modally
 * with FDYNO set, 0 for a new pattern, and reload only when the editor is accepted. Delete and
 * copy go through the CustomPatternList held in list_.
 */
#include "masters/FrmSelDYSC.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Product.h"
#include "masters/FrmMasterParts.h"
#include "masters/FrmMntDYSC.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"

namespace rimo::ui {

TFrmSelDYSC::TFrmSelDYSC(AppContext& ctx, QWidget* parent) : TFrmBase(parent), ctx_(ctx), list_(*ctx.db, ctx.prompter)
{
    setTitle(QStringLiteral("独自予定パターン管理"));
    resize(624, 442);
    bbtnClose->setText(QStringLiteral(" 閉じる"));
    bbtnClose->setToolTip(QStringLiteral("処理を終了します。"));

    model = new TGridModel(this);
    model->setColumns({{QStringLiteral("DYNO"), QStringLiteral("№"), 0},
                       {QStringLiteral("DYNM"), QStringLiteral("独自予定パターン名称"), 0}});
    dbgMei = new TDBGrid(pnlClient);
    dbgMei->setObjectName(QStringLiteral("dbgMei"));
    dbgMei->setGridModel(model);
    // The number column stays at 100 pixels and the name column takes the width less 138, but
    // never less than 40: a width of 600 gives it 462, and a width of 150 gives it 40 rather than
    // 12.
    dbgMei->setWidthRule([](int width) { return std::vector<int>{100, std::max(width - 138, 40)}; });
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(dbgMei);

    bbtnAdd = addButton(QStringLiteral("　追　加"), QStringLiteral("ok"));
    bbtnAdd->setObjectName(QStringLiteral("bbtnAdd"));
    bbtnUpd = addButton(QStringLiteral("　修　正"), QStringLiteral("schedule"));
    bbtnUpd->setObjectName(QStringLiteral("bbtnUpd"));
    bbtnDel = addButton(QStringLiteral("　削　除"), QStringLiteral("cancel"));
    bbtnDel->setObjectName(QStringLiteral("bbtnDel"));
    bbtnCopy = addButton(QStringLiteral("　コピー"), QString());
    bbtnCopy->setObjectName(QStringLiteral("bbtnCopy"));
    connect(bbtnAdd, &QPushButton::clicked, this, &TFrmSelDYSC::bbtnAddClick);
    connect(bbtnUpd, &QPushButton::clicked, this, &TFrmSelDYSC::bbtnUpdClick);
    connect(bbtnDel, &QPushButton::clicked, this, &TFrmSelDYSC::bbtnDelClick);
    connect(bbtnCopy, &QPushButton::clicked, this, &TFrmSelDYSC::bbtnCopyClick);
}

void TFrmSelDYSC::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // The grid loads on the first show only, so later shows neither reload it nor move its current
    // row.
    if (!initialised_) {
        initialised_ = true;
        Proc_Init();
    }
}

void TFrmSelDYSC::Proc_Init()
{
    // A failure while loading becomes a single error message rather than an exception, so the form
    // still opens with whatever rows the grid already held.
    try {
        Proc_DispDBG();
    } catch (const std::exception&) {
        ctx_.prompter.message(MsgKind::Error, kApplicationTitle, "Step-5 Error");
    }
}

void TFrmSelDYSC::Proc_DispDBG()
{
    // The busy cursor is pushed before the load and popped on both paths; the catch pops it before
    // rethrowing, so a failing load does not leave it set.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    std::vector<TGridModel::Row> rows;
    try {
        for (const CustomPatternHeader& h : list_.load()) rows.push_back({h.DYNO, QString::fromStdString(h.DYNM)});
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // The model's rows are replaced only after a successful load; on an exception the old rows
    // stay.
    model->setRows({"DYNO", "DYNM"}, std::move(rows));
    model->resort();
    const bool any = model->rowCount() > 0;
    // Change, delete and copy need a current pattern, so they are enabled only while the grid has
    // at least one row; add stays available.
    for (QPushButton* b : {bbtnUpd, bbtnDel, bbtnCopy}) b->setEnabled(any);
    if (any) dbgMei->setCurrentIndex(model->index(0, 0));
}

int TFrmSelDYSC::currentDYNO() const
{
    const int row = dbgMei->currentRow();
    // 0 stands for no current row; the buttons treat it as nothing to act on, and openEditor takes
    // it to mean a new pattern.
    return row >= 0 ? model->value(row, "DYNO").toInt() : 0;
}

void TFrmSelDYSC::locate(int DYNO)
{
    // If the number is not in the reloaded grid, the current row stays on the first row, where
    // Proc_DispDBG put it.
    if (const int row = model->findRow(QStringLiteral("DYNO"), DYNO); row >= 0)
        dbgMei->setCurrentIndex(model->index(row, 0));
}

void TFrmSelDYSC::openEditor(int DYNO)
{
    TFrmMntDYSC editor(ctx_, this);
    editor.FDYNO = DYNO;
    // FDYNO is read back after an accepted edit, so a pattern added with 0 is located by whatever
    // number the editor left in it.
    if (editor.exec() != QDialog::Accepted) return;
    Proc_DispDBG();
    locate(editor.FDYNO);
}

void TFrmSelDYSC::bbtnAddClick()
{
    openEditor(0);
}

void TFrmSelDYSC::bbtnUpdClick()
{
    if (const int DYNO = currentDYNO(); DYNO != 0) openEditor(DYNO);
}

void TFrmSelDYSC::bbtnDelClick()
{
    const int DYNO = currentDYNO();
    if (DYNO == 0) return;
    // The grid reloads only when remove reports success; otherwise it is left as it was.
    if (list_.remove(DYNO)) Proc_DispDBG();
}

void TFrmSelDYSC::bbtnCopyClick()
{
    const int row = dbgMei->currentRow();
    if (row < 0) return;
    // The copy's source is built from the grid row's number and name, not read again from the
    // database.
    const CustomPatternHeader source{model->value(row, "DYNO").toInt(),
                                     model->value(row, "DYNM").toString().toStdString()};
    // copy yields an optional number; only when it holds one is the list reloaded and the current
    // row moved onto the new pattern.
    if (const auto copy = list_.copy(source)) {
        Proc_DispDBG();
        locate(*copy);
    }
}

} // namespace rimo::ui
