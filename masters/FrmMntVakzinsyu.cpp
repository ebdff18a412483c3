/*
 * Maintains vaccine kinds with a TFrmListEditor grid and editor backed by VaccineKindMaster. Each
 * kind holds a name, a short name, a waiting interval with its unit, and whom that wait is kept
 * from. Grid rows carry the unit index and wait target beside the shown unit name, so fillFromRow
 * fills the editor from a row alone. Leaving the code field looks the code up; saving reloads the
 * list while the editor keeps what was typed.
 */
#include "masters/FrmMntVakzinsyu.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/Text.h"
#include "masters/FrmMasterParts.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/NumberEdit.h"

namespace rimo::ui {

TFrmMntVakzinsyu::TFrmMntVakzinsyu(AppContext& ctx, QWidget* parent)
    : TFrmListEditor(
        {
            {QStringLiteral("WSYU"), QStringLiteral("CD"), 20, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("WSYUNM"), QStringLiteral("種別名称"), 30},
            {QStringLiteral("WSYURNM"), QStringLiteral("略称"), 10},
            {QStringLiteral("KANKAKU"), QStringLiteral("間隔"), 20, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("PTNNM"), QStringLiteral("単位"), 20},
        },
        parent),
      ctx_(ctx), master_(*ctx.db, ctx.prompter)
{
    setTitle(QStringLiteral("ワクチン種別メンテ"));
    resize(820, 460);

    nedtWSYU = new TNumberEdit(pnlClient);
    nedtWSYU->setObjectName(QStringLiteral("nedtWSYU"));
    nedtWSYU->setLimits(0, 999999999, 9);
    nedtWSYU->setFixedWidth(90);
    edtWSYUNM = new QLineEdit(pnlClient);
    edtWSYUNM->setObjectName(QStringLiteral("edtWSYUNM"));
    edtWSYUNM->setMaxLength(32);
    edtWSYUNM->setToolTip(QStringLiteral("ワクチン名称を入力してください。"));
    edtWSYURNM = new QLineEdit(pnlClient);
    edtWSYURNM->setObjectName(QStringLiteral("edtWSYURNM"));
    edtWSYURNM->setMaxLength(2);
    edtWSYURNM->setFixedWidth(60);
    edtWSYURNM->setToolTip(QStringLiteral("ワクチン名称を入力してください。"));
    nedtKANKAKU = new TNumberEdit(pnlClient);
    nedtKANKAKU->setObjectName(QStringLiteral("nedtKANKAKU"));
    nedtKANKAKU->setLimits(0, 9999, 4);
    nedtKANKAKU->setFixedWidth(70);
    cmbKPTN = new QComboBox(pnlClient);
    cmbKPTN->setObjectName(QStringLiteral("cmbKPTN"));
    // Units 0 to 3, stored as the combo index KPTN; a new entry starts on unit 1.
    for (int k = 0; k <= 3; ++k) cmbKPTN->addItem(QString::fromUtf8(intervalUnitName(k)));
    cmbKPTN->setCurrentIndex(1);
    cmbKPTN->setToolTip(QStringLiteral("選択してください。"));
    cmbKPTN->setFixedWidth(60);
    cmbWAITKBN = new QComboBox(pnlClient);
    cmbWAITKBN->setObjectName(QStringLiteral("cmbWAITKBN"));
    // Two wait targets, stored as the combo index WAITKBN (0 or 1).
    for (int k = 0; k <= 1; ++k) cmbWAITKBN->addItem(QString::fromUtf8(waitTargetName(k)));
    cmbWAITKBN->setToolTip(QStringLiteral("間隔をあける相手を選択してください。"));
    cmbWAITKBN->setFixedWidth(140);

    auto* editor = new QGridLayout;
    editor->setHorizontalSpacing(6);
    editor->setVerticalSpacing(10);
    editor->addWidget(fieldLabel(QStringLiteral("コード"), pnlClient, 110), 0, 0);
    editor->addWidget(nedtWSYU, 0, 1, Qt::AlignLeft);
    editor->addWidget(fieldLabel(QStringLiteral("ワクチン種別"), pnlClient, 110), 1, 0);
    editor->addWidget(edtWSYUNM, 1, 1);
    editor->addWidget(fieldLabel(QStringLiteral("種別略称"), pnlClient, 110), 2, 0);
    editor->addWidget(edtWSYURNM, 2, 1, Qt::AlignLeft);
    editor->addWidget(fieldLabel(QStringLiteral("間　隔"), pnlClient, 110), 3, 0);
    auto* interval = new QHBoxLayout;
    interval->setSpacing(6);
    interval->addWidget(nedtKANKAKU);
    interval->addWidget(cmbKPTN);
    interval->addStretch(1);
    editor->addLayout(interval, 3, 1);
    editor->addWidget(fieldLabel(QStringLiteral("間隔の対象"), pnlClient, 110), 4, 0);
    editor->addWidget(cmbWAITKBN, 4, 1, Qt::AlignLeft);
    editor->setRowStretch(5, 1);
    editor->setColumnStretch(1, 1);

    placeListAndEditor(editor, 11, 9);

    bbtnDel = addDeleteButton(QStringLiteral("bbtnDel"));
    bbtnUpd = addSaveButton(QStringLiteral("　登　録"), QStringLiteral("bbtnUpd"));
    connect(bbtnDel, &QPushButton::clicked, this, &TFrmMntVakzinsyu::bbtnDelClick);
    connect(bbtnUpd, &QPushButton::clicked, this, &TFrmMntVakzinsyu::bbtnUpdClick);
    onExit(nedtWSYU, [this] { nedtWSYUExit(); });

    setTabOrder(nedtWSYU, edtWSYUNM);
    setTabOrder(edtWSYUNM, edtWSYURNM);
    setTabOrder(edtWSYURNM, nedtKANKAKU);
    setTabOrder(nedtKANKAKU, cmbKPTN);
    setTabOrder(cmbKPTN, cmbWAITKBN);
}

void TFrmMntVakzinsyu::Proc_Init()
{
    Proc_DispDBG();
    model->sortByField(QStringLiteral("WSYU"));
    dbgMei->applyColumnWidths();
    selectFirstRow();
    nedtWSYU->setFocus();
}

void TFrmMntVakzinsyu::Proc_DispDBG()
{
    std::vector<TGridModel::Row> rows;
    for (const VaccineKind& k : master_.Proc_DispDBG())
        rows.push_back({k.WSYU, QString::fromStdString(k.WSYUNM), QString::fromStdString(k.WSYURNM), k.KANKAKU,
                        QString::fromUtf8(intervalUnitName(k.KPTN)), k.KPTN, k.WAITKBN});
    model->setRows({"WSYU", "WSYUNM", "WSYURNM", "KANKAKU", "PTNNM", "KPTN", "WAITKBN"}, std::move(rows));
    model->resort();
}

void TFrmMntVakzinsyu::fillFromRow(int row)
{
    nedtWSYU->setValue(model->value(row, "WSYU").toLongLong());
    edtWSYUNM->setText(model->value(row, "WSYUNM").toString());
    edtWSYURNM->setText(model->value(row, "WSYURNM").toString());
    nedtKANKAKU->setValue(model->value(row, "KANKAKU").toLongLong());
    cmbKPTN->setCurrentIndex(model->value(row, "KPTN").toInt());
    // Any WAITKBN other than 1 shows as choice 0, since the box has only two items.
    cmbWAITKBN->setCurrentIndex(model->value(row, "WAITKBN").toInt() == 1 ? 1 : 0);
}

VaccineKind TFrmMntVakzinsyu::entered() const
{
    VaccineKind k;
    k.WSYU = int(nedtWSYU->value());
    k.WSYUNM = edtWSYUNM->text().toStdString();
    k.WSYURNM = edtWSYURNM->text().toStdString();
    k.KPTN = cmbKPTN->currentIndex();
    k.KANKAKU = int(nedtKANKAKU->value());
    k.WAITKBN = cmbWAITKBN->currentIndex();
    return k;
}

// An unknown code clears the names and the interval but leaves the unit and wait target as they
// were. A known code fills every field and moves the list to it.
void TFrmMntVakzinsyu::nedtWSYUExit()
{
    const auto found = master_.find(int(nedtWSYU->value()));
    if (!found) {
        edtWSYUNM->clear();
        edtWSYURNM->clear();
        nedtKANKAKU->setValue(0);
        return;
    }
    edtWSYUNM->setText(QString::fromStdString(found->WSYUNM));
    edtWSYURNM->setText(QString::fromStdString(found->WSYURNM));
    nedtKANKAKU->setValue(found->KANKAKU);
    cmbKPTN->setCurrentIndex(found->KPTN);
    cmbWAITKBN->setCurrentIndex(found->WAITKBN == 1 ? 1 : 0);
    locate(QStringLiteral("WSYU"), found->WSYU);
}

void TFrmMntVakzinsyu::bbtnUpdClick()
{
    const VaccineKind k = entered();
    if (!master_.save(k)) {
        // A refused entry keeps the focus on its field.
        if (k.WSYU <= 0) return nedtWSYU->setFocus();
        // The name counts as empty after right trimming, so a name made only of trailing spaces is
        // refused and takes the focus.
        if (trimmedRight(k.WSYUNM).empty()) return edtWSYUNM->setFocus();
    }
    // The list follows the entered code; the editor keeps what was typed.
    reloadKeepingEditor(QStringLiteral("WSYU"), k.WSYU);
    nedtWSYU->setFocus();
}

// Passes the code and name of the grid's current row to remove, or an empty optional when no row
// is current. The list is reloaded only after a successful removal.
void TFrmMntVakzinsyu::bbtnDelClick()
{
    std::optional<VaccineKind> current;
    if (const int row = dbgMei->currentRow(); row >= 0) {
        current.emplace();
        current->WSYU = model->value(row, "WSYU").toInt();
        current->WSYUNM = model->value(row, "WSYUNM").toString().toStdString();
    }
    if (!master_.remove(current)) return;
    Proc_DispDBG();
    selectFirstRow();
    nedtWSYU->setFocus();
}

} // namespace rimo::ui
