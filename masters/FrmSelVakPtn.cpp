/*
 * Offers the vaccines that the open custom pattern editor can still take in a combo box, and lists
 * the chosen vaccine's patterns below it. On the first show, Proc_Init fills the combo from
 * editor_.addableVaccines. Only after that does it connect the combo's change signal, so each
 * later choice reloads the grid through Proc_DispDBG. The select button stores the vaccine code
 * and the current row's pattern code in FWCD and FWPTN and then accepts the dialog.
 */
#include "masters/FrmSelVakPtn.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "masters/FrmMasterParts.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"

namespace rimo::ui {

TFrmSelVakPtn::TFrmSelVakPtn(AppContext& ctx, CustomPatternEditor& editor, QWidget* parent)
    : TFrmBase(parent), ctx_(ctx), editor_(editor), patterns_(*ctx.db, ctx.prompter)
{
    setTitle(QStringLiteral("追加ワクチン選択"));
    resize(460, 420);

    cmbVakzin = new QComboBox(pnlClient);
    cmbVakzin->setObjectName(QStringLiteral("cmbVakzin"));
    cmbVakzin->setToolTip(QStringLiteral("ワクチンを選択してください。"));
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    model = new TGridModel(this);
    model->setColumns({{QStringLiteral("WPTN"), QStringLiteral("CD"), 1, right},
                       {QStringLiteral("STRM"), QStringLiteral("開始月齢"), 1, right},
                       {QStringLiteral("ENDM"), QStringLiteral("終了月齢"), 1, right},
                       {QStringLiteral("KAISU"), QStringLiteral("接種回数"), 1, right}});
    dbgMei = new TDBGrid(pnlClient);
    dbgMei->setObjectName(QStringLiteral("dbgMei"));
    dbgMei->setGridModel(model);
    // Tab moves focus out of the grid rather than from cell to cell.
    dbgMei->setTabKeyNavigation(false);

    auto* chooser = new QHBoxLayout;
    chooser->setSpacing(6);
    chooser->addWidget(fieldLabel(QStringLiteral("ワクチン"), pnlClient, 80));
    chooser->addWidget(cmbVakzin, 1);
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(chooser);
    layout->addWidget(dbgMei, 1);

    bbtnSel = addRightButton(this, QStringLiteral("選択"), QStringLiteral("ok"));
    bbtnSel->setObjectName(QStringLiteral("bbtnSel"));
    bbtnClose->setText(QStringLiteral("キャンセル"));
    bbtnClose->setIcon(QIcon());
    connect(bbtnSel, &QPushButton::clicked, this, &TFrmSelVakPtn::bbtnSelClick);
}

void TFrmSelVakPtn::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    if (!initialised_) {
        initialised_ = true;
        Proc_Init();
    }
}

void TFrmSelVakPtn::Proc_Init()
{
    const auto vaccines = editor_.addableVaccines();
    // With nothing to offer, the warning shows and the combo stays empty and unconnected, so the
    // grid is never filled and selecting does nothing.
    if (vaccines.empty()) {
        ctx_.prompter.message(MsgKind::Warning, PatternMaster::kTitle,
                              "ワクチンが登録されていません。\r\nまずワクチンの登録をお願い致します。");
        return;
    }
    for (const auto& [WCD, WNAME] : vaccines) cmbVakzin->addItem(QString::fromStdString(WNAME), WCD);
    cmbVakzin->setCurrentIndex(0);
    // The signal is connected after the items are added, so filling the combo triggers no reloads;
    // the explicit call below loads the first vaccine.
    connect(cmbVakzin, &QComboBox::currentIndexChanged, this, &TFrmSelVakPtn::Proc_DispDBG);
    Proc_DispDBG();
    // The order by pattern code is set once, after the first load; later loads through
    // Proc_DispDBG only call resort.
    model->sortByField(QStringLiteral("WPTN"));
    dbgMei->applyColumnWidths();
    cmbVakzin->setFocus();
}

void TFrmSelVakPtn::Proc_DispDBG()
{
    std::vector<TGridModel::Row> rows;
    // Patterns are looked up by the vaccine code stored as the combo item's data, not by its text.
    if (cmbVakzin->currentIndex() >= 0)
        for (const VaccinePattern& p : patterns_.Proc_DispDBG(cmbVakzin->currentData().toInt()))
            rows.push_back({p.WPTN, p.STRM, p.ENDM, p.KAISU});
    model->setRows({"WPTN", "STRM", "ENDM", "KAISU"}, std::move(rows));
    model->resort();
    if (model->rowCount() > 0) dbgMei->setCurrentIndex(model->index(0, 0));
}

void TFrmSelVakPtn::bbtnSelClick()
{
    const int row = dbgMei->currentRow();
    // Both a current row and a chosen vaccine are needed; otherwise the dialog stays open and FWCD
    // and FWPTN keep their earlier values, 0 at first.
    if (row < 0 || cmbVakzin->currentIndex() < 0) return;
    FWCD = cmbVakzin->currentData().toInt();
    FWPTN = model->value(row, "WPTN").toInt();
    accept();
}

} // namespace rimo::ui
