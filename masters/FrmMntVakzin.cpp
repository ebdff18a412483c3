/*
 * Maintains the vaccine master with a TFrmListEditor grid of all vaccines and an editor for one
 * vaccine, both backed by VaccineMaster. Each grid row carries the raw kind code and flags beside
 * the marks it shows, so fillFromRow can rebuild a Vaccine from the row alone. Proc_Init fills the
 * kind combo box before the grid, because fill finds a kind by its item data. Leaving the code
 * field looks the code up; saving and deleting go through the master, then the list is reloaded.
 */
#include "masters/FrmMntVakzin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/Text.h"
#include "masters/FrmMasterParts.h"
#include "masters/VaccineKinds.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/NumberEdit.h"

namespace rimo::ui {

TFrmMntVakzin::TFrmMntVakzin(AppContext& ctx, QWidget* parent)
    : TFrmListEditor(
        {
            {QStringLiteral("WCD"), QStringLiteral("CD"), 10, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("WKANA"), QStringLiteral("かな"), 15},
            {QStringLiteral("WNAME"), QStringLiteral("名称"), 25},
            {QStringLiteral("WRNAME"), QStringLiteral("略称"), 10},
            {QStringLiteral("KIGO"), QStringLiteral("記号"), 10, Qt::AlignHCenter | Qt::AlignVCenter},
            {QStringLiteral("WSYURNM"), QStringLiteral("種別"), 10},
            {QStringLiteral("NINIMK"), QStringLiteral("任意"), 10, Qt::AlignHCenter | Qt::AlignVCenter},
            {QStringLiteral("DSPMK"), QStringLiteral("表示"), 10, Qt::AlignHCenter | Qt::AlignVCenter},
        },
        parent),
      ctx_(ctx), master_(*ctx.db, ctx.prompter)
{
    setTitle(QStringLiteral("ワクチンマスタメンテ"));
    // 1000 wide: with its borders it still fits a 1024 x 768 desktop.
    resize(1000, 480);

    nedtWCD = new TNumberEdit(pnlClient);
    nedtWCD->setObjectName(QStringLiteral("nedtWCD"));
    nedtWCD->setLimits(0, 999999999, 9);
    nedtWCD->setFixedWidth(90);
    edtKana = new QLineEdit(pnlClient);
    edtKana->setObjectName(QStringLiteral("edtKana"));
    edtKana->setMaxLength(32);
    edtKana->setToolTip(QStringLiteral("フリガナ項目です。自動で入力されます。"));
    edtKana->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    edtName = new TNameEdit(pnlClient);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(32);
    edtName->setToolTip(QStringLiteral("ワクチン名称を入力してください。"));
    edtName->setKanaField(edtKana);
    // Clearing the name also clears the kana, so no reading is left over from a deleted name.
    connect(edtName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) edtKana->clear();
    });
    edtRName = new QLineEdit(pnlClient);
    edtRName->setObjectName(QStringLiteral("edtRName"));
    edtRName->setMaxLength(2);
    edtRName->setFixedWidth(60);
    edtRName->setToolTip(QStringLiteral("ワクチン略称を入力してください。"));
    edtKIGO = new QLineEdit(pnlClient);
    edtKIGO->setObjectName(QStringLiteral("edtKIGO"));
    edtKIGO->setMaxLength(1);
    edtKIGO->setFixedWidth(40);
    edtKIGO->setToolTip(QStringLiteral("ワクチン表示記号を入力してください。"));
    cmbSyu = new QComboBox(pnlClient);
    cmbSyu->setObjectName(QStringLiteral("cmbSyu"));
    cmbSyu->setToolTip(QStringLiteral("選択してください。"));
    cmbSyu->setMinimumWidth(180);
    edtName->setMinimumWidth(200);
    cbNini = new QCheckBox(QStringLiteral("任意接種ならチェックしてください。"), pnlClient);
    cbNini->setObjectName(QStringLiteral("cbNini"));
    cbDspFlg = new QCheckBox(QStringLiteral("非表示にしたい場合チェックしてください。"), pnlClient);
    cbDspFlg->setObjectName(QStringLiteral("cbDspFlg"));

    auto* editor = new QGridLayout;
    editor->setHorizontalSpacing(6);
    editor->setVerticalSpacing(8);
    editor->addWidget(fieldLabel(QStringLiteral("ワクチンコード"), pnlClient, 110), 0, 0);
    editor->addWidget(nedtWCD, 0, 1, Qt::AlignLeft);
    editor->addWidget(edtKana, 1, 1);
    editor->addWidget(fieldLabel(QStringLiteral("ワクチン名称"), pnlClient, 110), 2, 0);
    editor->addWidget(edtName, 2, 1);
    editor->addWidget(fieldLabel(QStringLiteral("ワクチン略称"), pnlClient, 110), 3, 0);
    editor->addWidget(edtRName, 3, 1, Qt::AlignLeft);
    editor->addWidget(fieldLabel(QStringLiteral("ワクチン記号"), pnlClient, 110), 4, 0);
    editor->addWidget(edtKIGO, 4, 1, Qt::AlignLeft);
    editor->addWidget(fieldLabel(QStringLiteral("ワクチン種別"), pnlClient, 110), 5, 0);
    editor->addWidget(cmbSyu, 5, 1, Qt::AlignLeft);
    editor->addWidget(cbNini, 6, 0, 1, 2);
    editor->addWidget(cbDspFlg, 7, 0, 1, 2);
    editor->setRowStretch(8, 1);
    editor->setColumnStretch(1, 1);

    placeListAndEditor(editor, 1, 0);

    bbtnDel = addDeleteButton(QStringLiteral("bbtnDel"));
    bbtnUpd = addSaveButton(QStringLiteral("　登　録"), QStringLiteral("bbtnUpd"));
    connect(bbtnDel, &QPushButton::clicked, this, &TFrmMntVakzin::bbtnDelClick);
    connect(bbtnUpd, &QPushButton::clicked, this, &TFrmMntVakzin::bbtnUpdClick);
    onExit(nedtWCD, [this] { nedtWCDExit(); });

    setTabOrder(nedtWCD, edtName);
    setTabOrder(edtName, edtRName);
    setTabOrder(edtRName, edtKIGO);
    setTabOrder(edtKIGO, cmbSyu);
    setTabOrder(cmbSyu, cbNini);
    setTabOrder(cbNini, cbDspFlg);
}

void TFrmMntVakzin::Proc_Init()
{
    VaccineKindMaster kinds(*ctx_.db, ctx_.prompter);
    // Each kind's code is the item data. No kind is preselected, so until one is picked, entered
    // gives WSYU 0, which bbtnUpdClick sends the focus to on a refusal.
    for (const VaccineKind& k : kinds.Proc_DispDBG()) cmbSyu->addItem(QString::fromStdString(k.WSYUNM), k.WSYU);
    cmbSyu->setCurrentIndex(-1);
    Proc_DispDBG();
    model->sortByField(QStringLiteral("WCD"));
    dbgMei->applyColumnWidths();
    selectFirstRow();
    nedtWCD->setFocus();
}

void TFrmMntVakzin::Proc_DispDBG()
{
    std::vector<TGridModel::Row> rows;
    // Twelve values per row, in the field order given below. NINIMK and DSPMK are the marks the
    // grid shows; NINI, DSPFLG and WSYU are the raw values that fillFromRow reads back.
    for (const Vaccine& v : master_.Proc_DispDBG())
        rows.push_back({v.WCD, QString::fromStdString(v.WKANA), QString::fromStdString(v.WNAME),
                        QString::fromStdString(v.WRNAME), QString::fromStdString(v.KIGO), v.WSYU,
                        QString::fromStdString(v.WSYUNM), QString::fromStdString(v.WSYURNM), v.NINI, v.DSPFLG,
                        QString::fromUtf8(niniMark(v.NINI)), QString::fromUtf8(displayMark(v.DSPFLG))});
    model->setRows(
        {"WCD", "WKANA", "WNAME", "WRNAME", "KIGO", "WSYU", "WSYUNM", "WSYURNM", "NINI", "DSPFLG", "NINIMK", "DSPMK"},
        std::move(rows));
    model->resort();
}

void TFrmMntVakzin::fill(const Vaccine& v)
{
    nedtWCD->setValue(v.WCD);
    edtName->setText(QString::fromStdString(v.WNAME)); // before the kana: an empty name empties it
    edtKana->setText(QString::fromStdString(v.WKANA));
    edtRName->setText(QString::fromStdString(v.WRNAME));
    edtKIGO->setText(QString::fromStdString(v.KIGO));
    cbNini->setChecked(v.NINI == 1);
    cbDspFlg->setChecked(v.DSPFLG == 1);
    // A kind code with no matching item gives index -1, which leaves the box empty.
    cmbSyu->setCurrentIndex(cmbSyu->findData(v.WSYU));
}

// Rebuilds the vaccine from the grid row's own fields, without asking the master again, and passes
// it to fill.
void TFrmMntVakzin::fillFromRow(int row)
{
    Vaccine v;
    v.WCD = model->value(row, "WCD").toInt();
    v.WKANA = model->value(row, "WKANA").toString().toStdString();
    v.WNAME = model->value(row, "WNAME").toString().toStdString();
    v.WRNAME = model->value(row, "WRNAME").toString().toStdString();
    v.KIGO = model->value(row, "KIGO").toString().toStdString();
    v.WSYU = model->value(row, "WSYU").toInt();
    v.NINI = model->value(row, "NINI").toInt();
    v.DSPFLG = model->value(row, "DSPFLG").toInt();
    fill(v);
}

Vaccine TFrmMntVakzin::entered() const
{
    Vaccine v;
    v.WCD = int(nedtWCD->value());
    v.WKANA = edtKana->text().toStdString();
    v.WNAME = edtName->text().toStdString();
    v.WRNAME = edtRName->text().toStdString();
    v.KIGO = edtKIGO->text().toStdString();
    // With no kind chosen, the kind code is 0.
    v.WSYU = cmbSyu->currentIndex() >= 0 ? cmbSyu->currentData().toInt() : 0;
    v.NINI = cbNini->isChecked() ? 1 : 0;
    v.DSPFLG = cbDspFlg->isChecked() ? 1 : 0;
    return v;
}

// An unknown code blanks the text fields and check boxes but keeps the code and the kind choice,
// ready for a new vaccine. A known code fills the editor and moves the list to it.
void TFrmMntVakzin::nedtWCDExit()
{
    const auto found = master_.find(int(nedtWCD->value()));
    if (!found) {
        edtName->clear();
        edtKana->clear();
        edtRName->clear();
        edtKIGO->clear();
        cbNini->setChecked(false);
        cbDspFlg->setChecked(false);
        return;
    }
    fill(*found);
    locate(QStringLiteral("WCD"), found->WCD);
}

void TFrmMntVakzin::bbtnUpdClick()
{
    const Vaccine v = entered();
    if (!master_.save(v)) {
        // A refused entry keeps the focus on its field.
        if (v.WCD <= 0) return nedtWCD->setFocus();
        // The text fields are checked after trimming, so a name of spaces counts as empty and gets
        // the focus.
        if (trimmed(v.WNAME).empty()) return edtName->setFocus();
        if (trimmed(v.WRNAME).empty()) return edtRName->setFocus();
        if (trimmed(v.KIGO).empty()) return edtKIGO->setFocus();
        if (v.WSYU <= 0) return cmbSyu->setFocus();
    }
    reloadKeepingEditor(QStringLiteral("WCD"), v.WCD);
    nedtWCD->setFocus();
}

void TFrmMntVakzin::bbtnDelClick()
{
    std::optional<Vaccine> current;
    // Only the code and name of the grid's current row are passed on. With no current row, remove
    // receives an empty optional.
    if (const int row = dbgMei->currentRow(); row >= 0) {
        current.emplace();
        current->WCD = model->value(row, "WCD").toInt();
        current->WNAME = model->value(row, "WNAME").toString().toStdString();
    }
    // When nothing is removed, the list is left as it is and the focus returns to the code.
    if (!master_.remove(current)) {
        nedtWCD->setFocus();
        return;
    }
    Proc_DispDBG();
    selectFirstRow();
    nedtWCD->setFocus();
}

} // namespace rimo::ui
