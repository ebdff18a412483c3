/*
 * Edits the dose patterns of one vaccine. A combo box picks the vaccine, a grid lists that
 * vaccine's patterns from PatternMaster, and the editor shows the pattern whose code is in
 * nedtWPTN. Selecting a grid row writes its code into nedtWPTN and calls Proc_Disp, which looks
 * the pattern up and either fills the fields or resets them for a new code. Proc_CtrlComp then
 * shows only the dose rows up to the number of doses. Loading waits for the first show event,
 * which runs Proc_Init once; saving and deleting go through PatternMaster, after which the grid is
 * reloaded and a row selected again.
 */
#include "masters/FrmMntVakPtn.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Text.h"
#include "masters/FrmMasterParts.h"
#include "masters/VaccineKinds.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"

namespace rimo::ui {
namespace {

// Builds a TNumberEdit under parent with its range, digit count and fixed width, so every number
// field in the editor is set up the same way.
TNumberEdit* numberField(QWidget* parent, const QString& name, int minimum, int maximum, int digits, int width = 56)
{
    auto* edit = new TNumberEdit(parent);
    edit->setObjectName(name);
    edit->setLimits(minimum, maximum, digits);
    edit->setFixedWidth(width);
    return edit;
}

} // namespace

TFrmMntVakPtn::TFrmMntVakPtn(AppContext& ctx, QWidget* parent)
    : TFrmBase(parent), ctx_(ctx), master_(*ctx.db, ctx.prompter)
{
    setTitle(QStringLiteral("ワクチンパターンメンテ"));
    resize(960, 560);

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
    dbgMei->setTabKeyNavigation(false);
    // Moving to a grid row loads that pattern: its code goes into nedtWPTN and Proc_Disp reads the
    // rest from the master. An invalid index, such as the one reported when the current row is
    // lost, is ignored.
    connect(dbgMei->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid()) return;
                nedtWPTN->setValue(model->value(current.row(), "WPTN").toLongLong());
                Proc_Disp();
            });

    lblWCD = new TWakuLabel(QString(), pnlClient);
    lblWCD->setObjectName(QStringLiteral("lblWCD"));
    lblWCD->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblWCD->setFixedWidth(56);
    lblWNM = new TWakuLabel(QString(), pnlClient);
    lblWNM->setObjectName(QStringLiteral("lblWNM"));
    lblSYUNM = new TWakuLabel(QString(), pnlClient);
    lblSYUNM->setObjectName(QStringLiteral("lblSYUNM"));
    lblSYUNM->setFixedWidth(48);
    lblNINI = new QLabel(pnlClient);
    lblNINI->setObjectName(QStringLiteral("lblNINI"));
    lblNINI->setFixedWidth(48);
    for (QLabel* l : std::initializer_list<QLabel*>{lblWCD, lblWNM, lblSYUNM, lblNINI}) l->setFixedHeight(24);

    nedtWPTN = numberField(pnlClient, QStringLiteral("nedtWPTN"), 0, 999999999, 9, 90);
    lblSts = new QLabel(pnlClient);
    lblSts->setObjectName(QStringLiteral("lblSts"));
    lblSts->setFixedSize(56, 24);
    // The status mark stays hidden until Proc_Disp knows whether the code is new or already
    // stored.
    lblSts->hide();
    nedtSTRM = numberField(pnlClient, QStringLiteral("nedtSTRM"), 0, 240, 3);
    nedtENDM = numberField(pnlClient, QStringLiteral("nedtENDM"), 0, 240, 3);
    // The number of doses runs from 1 to PatternMaster::kMaxDoses. It starts at 1, so
    // Proc_CtrlComp at the end of the constructor hides every dose row.
    nedtKAISU = numberField(pnlClient, QStringLiteral("nedtKAISU"), 1, PatternMaster::kMaxDoses, 1, 40);
    nedtKAISU->setValue(1);
    cmbAGEKBN = new QComboBox(pnlClient);
    cmbAGEKBN->setObjectName(QStringLiteral("cmbAGEKBN"));
    // The unit is stored as the combo index (AGEKBN in entered and Proc_Disp), so the item order
    // must stay 0, 1, 2 as ageUnitName gives them.
    for (int k = 0; k <= 2; ++k) cmbAGEKBN->addItem(QString::fromUtf8(ageUnitName(k)));
    cmbAGEKBN->setToolTip(QStringLiteral("開始・終了・最終接種の年齢の単位を選択してください。"));
    cmbAGEKBN->setFixedWidth(100);
    nedtLASTM = numberField(pnlClient, QStringLiteral("nedtLASTM"), 0, 240, 3);
    nedtLASTM->setToolTip(QStringLiteral("どの回もこの年齢までに接種する場合に入力してください。"));
    lblLASTU = new QLabel(QString::fromUtf8(ageUnitName(0)), pnlClient);
    lblLASTU->setObjectName(QStringLiteral("lblLASTU"));
    // Connected after the items are added, so filling the box does not call unitChanged; until the
    // unit is first changed, the age fields keep the 0 to 240 limits set above.
    connect(cmbAGEKBN, &QComboBox::currentIndexChanged, this, [this](int unit) { unitChanged(unit); });

    auto* editor = new QGridLayout;
    editor->setHorizontalSpacing(6);
    editor->setVerticalSpacing(8);
    auto* vaccineRow = new QHBoxLayout;
    vaccineRow->setSpacing(4);
    vaccineRow->addWidget(lblWCD);
    vaccineRow->addWidget(lblWNM, 1);
    vaccineRow->addWidget(lblSYUNM);
    vaccineRow->addWidget(lblNINI);
    editor->addWidget(fieldLabel(QStringLiteral("ワクチン"), pnlClient, 130, TFieldLabel::Kind::Shown), 0, 0);
    editor->addLayout(vaccineRow, 0, 1, 1, 6);
    editor->addWidget(fieldLabel(QStringLiteral("パターンコード"), pnlClient, 130), 1, 0);
    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(8);
    codeRow->addWidget(nedtWPTN);
    codeRow->addWidget(lblSts);
    codeRow->addStretch(1);
    editor->addLayout(codeRow, 1, 1, 1, 6);
    editor->addWidget(fieldLabel(QStringLiteral("開始月齢"), pnlClient, 130), 2, 0);
    auto* windowRow = new QHBoxLayout;
    windowRow->setSpacing(6);
    windowRow->addWidget(nedtSTRM);
    windowRow->addWidget(new QLabel(QStringLiteral("～"), pnlClient));
    windowRow->addWidget(fieldLabel(QStringLiteral("終了月齢"), pnlClient, 80));
    windowRow->addWidget(nedtENDM);
    windowRow->addWidget(cmbAGEKBN);
    windowRow->addStretch(1);
    editor->addLayout(windowRow, 2, 1, 1, 6);
    editor->addWidget(fieldLabel(QStringLiteral("接種回数"), pnlClient, 130), 3, 0);
    auto* kaisuRow = new QHBoxLayout;
    kaisuRow->setSpacing(6);
    kaisuRow->addWidget(nedtKAISU);
    kaisuRow->addWidget(new QLabel(QStringLiteral("回"), pnlClient));
    kaisuRow->addSpacing(16);
    kaisuRow->addWidget(fieldLabel(QStringLiteral("最終接種"), pnlClient, 80));
    kaisuRow->addWidget(nedtLASTM);
    kaisuRow->addWidget(lblLASTU);
    kaisuRow->addStretch(1);
    editor->addLayout(kaisuRow, 3, 1, 1, 6);

    // Full-width digits indexed by dose number: for n = 3, digits.mid(3, 1) gives ３, so the label
    // reads as the interval up to the third dose.
    const QString digits = QStringLiteral("０１２３４５６７");
    for (int n = 2; n <= PatternMaster::kMaxDoses; ++n) {
        const QString num = QString::number(n);
        lbl[n] = fieldLabel(digits.mid(n, 1) + QStringLiteral("回目までの間隔"), pnlClient, 130);
        lbl[n]->setObjectName(QStringLiteral("lbl") + num);
        nedtKAN[n] = numberField(pnlClient, QStringLiteral("nedtKAN") + num, 0, 9999, 4);
        cmbKPTN[n] = new QComboBox(pnlClient);
        cmbKPTN[n]->setObjectName(QStringLiteral("cmbKPTN") + num);
        for (int k = 0; k <= 3; ++k) cmbKPTN[n]->addItem(QString::fromUtf8(intervalUnitName(k)));
        // Each new dose row starts on interval unit 1; the index is what entered saves as KPTN.
        cmbKPTN[n]->setCurrentIndex(1);
        cmbKPTN[n]->setToolTip(QStringLiteral("選択してください。"));
        cmbKPTN[n]->setFixedWidth(56);
        lblS[n] = fieldLabel(QStringLiteral("接種可能月齢"), pnlClient, 100);
        lblS[n]->setObjectName(QStringLiteral("lblS") + num);
        nedtKM[n] = numberField(pnlClient, QStringLiteral("nedtKM") + num, 0, 240, 3);
        lblKM[n] = new QLabel(QStringLiteral("ヶ月"), pnlClient);
        lblKM[n]->setObjectName(QStringLiteral("lblKM") + num);
        // The base dose may be 0 up to the dose before this one: for n = 4 the field accepts 0 to
        // 3.
        nedtBRNO[n] = numberField(pnlClient, QStringLiteral("nedtBRNO") + num, 0, n - 1, 1, 32);
        nedtBRNO[n]->setToolTip(QStringLiteral("前回以外の回から数える場合に、その回を入力してください。"));
        lblBRNO[n] = new QLabel(QStringLiteral("回目から"), pnlClient);
        lblBRNO[n]->setObjectName(QStringLiteral("lblBRNO") + num);
        // Dose n sits on grid row n + 2, so dose 2 follows the four fixed rows 0 to 3 directly.
        const int r = 2 + n;
        editor->addWidget(lbl[n], r, 0);
        editor->addWidget(nedtKAN[n], r, 1);
        editor->addWidget(cmbKPTN[n], r, 2);
        editor->addWidget(lblS[n], r, 3);
        editor->addWidget(nedtKM[n], r, 4);
        editor->addWidget(lblKM[n], r, 5);
        editor->addWidget(nedtBRNO[n], r, 6);
        editor->addWidget(lblBRNO[n], r, 7);
    }
    // Column 8 and row 10 take the spare space: both lie past the last column used and past dose 7
    // on row 9.
    editor->setColumnStretch(8, 1);
    editor->setRowStretch(10, 1);
    // Hidden dose rows keep their place, so the editor does not jump.
    for (int n = 2; n <= PatternMaster::kMaxDoses; ++n)
        for (QWidget* w : std::initializer_list<QWidget*>{lbl[n], nedtKAN[n], cmbKPTN[n], lblS[n], nedtKM[n], lblKM[n],
                                                          nedtBRNO[n], lblBRNO[n]}) {
            QSizePolicy keep = w->sizePolicy();
            keep.setRetainSizeWhenHidden(true);
            w->setSizePolicy(keep);
        }

    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    auto* chooser = new QHBoxLayout;
    chooser->setSpacing(6);
    chooser->addWidget(fieldLabel(QStringLiteral("ワクチン"), pnlClient, 80));
    chooser->addWidget(cmbVakzin, 1);
    left->addLayout(chooser);
    left->addWidget(dbgMei, 1);

    auto* layout = new QHBoxLayout(pnlClient);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(14);
    layout->addLayout(left, 4);
    layout->addLayout(editor, 6);

    bbtnDel = addButton(QStringLiteral("　削　除"), QStringLiteral("cancel"));
    bbtnDel->setObjectName(QStringLiteral("bbtnDel"));
    bbtnExec = addRightButton(this, QStringLiteral("　登　録"), QStringLiteral("ok"));
    bbtnExec->setObjectName(QStringLiteral("bbtnExec"));
    connect(bbtnExec, &QPushButton::clicked, this, &TFrmMntVakPtn::bbtnExecClick);
    connect(bbtnDel, &QPushButton::clicked, this, &TFrmMntVakPtn::bbtnDelClick);
    // Leaving the code field reloads the editor for the typed code, so an unknown code shows blank
    // defaults and the 新規 mark.
    onExit(nedtWPTN, [this] { Proc_Disp(); });
    // This handler receives the focus reason, so nedtKAISUExit can tell a keyboard move from a
    // mouse click.
    onExitBecause(nedtKAISU, [this](Qt::FocusReason reason) { nedtKAISUExit(reason); });

    setTabOrder(cmbVakzin, dbgMei);
    setTabOrder(dbgMei, nedtWPTN);
    setTabOrder(nedtWPTN, nedtSTRM);
    setTabOrder(nedtSTRM, nedtENDM);
    setTabOrder(nedtENDM, cmbAGEKBN);
    setTabOrder(cmbAGEKBN, nedtKAISU);
    setTabOrder(nedtKAISU, nedtLASTM);
    // After the fixed fields, Tab runs through the four inputs of each dose row in turn, from dose
    // 2 to the last one.
    QWidget* previous = nedtLASTM;
    for (int n = 2; n <= PatternMaster::kMaxDoses; ++n)
        for (QWidget* w : std::initializer_list<QWidget*>{nedtKAN[n], cmbKPTN[n], nedtKM[n], nedtBRNO[n]}) {
            setTabOrder(previous, w);
            previous = w;
        }
    // With the number of doses at 1, this hides all dose rows until a pattern is loaded.
    Proc_CtrlComp();
}

void TFrmMntVakPtn::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // initialised_ makes later shows skip Proc_Init, which would otherwise append the vaccines to
    // the combo box a second time.
    if (!initialised_) {
        initialised_ = true;
        Proc_Init();
    }
}

// Looks up the chosen vaccine by the combo index in vaccines_, which Proc_Init fills in the same
// order as the combo items. Returns null when nothing is chosen or the index is out of range.
const PatternVaccine* TFrmMntVakPtn::chosen() const
{
    const int i = cmbVakzin->currentIndex();
    return i >= 0 && i < int(vaccines_.size()) ? &vaccines_[size_t(i)] : nullptr;
}

void TFrmMntVakPtn::Proc_Init()
{
    vaccines_ = master_.offeredVaccines();
    // Each item carries the vaccine code as its data, but chosen() looks vaccines up by index, not
    // by this data.
    for (const PatternVaccine& v : vaccines_) cmbVakzin->addItem(QString::fromStdString(v.WNAME), v.WCD);
    // With no vaccine, the change signal is left unconnected and the grid stays empty.
    if (vaccines_.empty()) {
        ctx_.prompter.message(MsgKind::Warning, PatternMaster::kTitle,
                              "ワクチンが登録されていません。\r\nまずワクチンの登録をお願い致します。");
        return;
    }
    cmbVakzin->setCurrentIndex(0);
    // Connected only after the first item is current. Adding the items therefore does not call
    // cmbVakzinChange before the grid is filled.
    connect(cmbVakzin, &QComboBox::currentIndexChanged, this, &TFrmMntVakPtn::cmbVakzinChange);
    Proc_DispDBG();
    // Sorting by code before row 0 is selected makes the editor open on the lowest pattern code;
    // the selection loads it through the row handler.
    model->sortByField(QStringLiteral("WPTN"));
    dbgMei->applyColumnWidths();
    if (model->rowCount() > 0) dbgMei->setCurrentIndex(model->index(0, 0));
    // Runs even when the grid has no rows, so the vaccine labels are filled and code 0 shows a
    // blank pattern.
    Proc_Disp();
    nedtWPTN->setFocus();
}

// Reloads the chosen vaccine's patterns into the grid, or empties it when no vaccine is chosen.
// AGEKBN rides along in each row without a column, so Proc_Disp can read a default unit from row
// 0.
void TFrmMntVakPtn::Proc_DispDBG()
{
    std::vector<TGridModel::Row> rows;
    if (const PatternVaccine* v = chosen())
        for (const VaccinePattern& p : master_.Proc_DispDBG(v->WCD))
            rows.push_back({p.WPTN, p.STRM, p.ENDM, p.KAISU, p.AGEKBN});
    model->setRows({"WPTN", "STRM", "ENDM", "KAISU", "AGEKBN"}, std::move(rows));
    model->resort();
}

void TFrmMntVakPtn::cmbVakzinChange()
{
    Proc_DispDBG();
    // The first pattern of the newly chosen vaccine is loaded, or code 0 when it has none, so the
    // editor never keeps a code from the previous vaccine.
    nedtWPTN->setValue(model->rowCount() > 0 ? model->value(0, "WPTN").toLongLong() : 0);
    if (model->rowCount() > 0) dbgMei->setCurrentIndex(model->index(0, 0));
    Proc_Disp();
}

// Fills the editor from the chosen vaccine and the code in nedtWPTN. A stored pattern shows 修正 and
// its values. An unknown nonzero code shows 新規 with defaults (ages 0, one dose). Code 0 hides the
// mark.
void TFrmMntVakPtn::Proc_Disp()
{
    const PatternVaccine* v = chosen();
    if (!v) return;
    lblWCD->setText(QString::number(v->WCD));
    lblWNM->setText(QString::fromStdString(v->WNAME));
    lblSYUNM->setText(QString::fromStdString(v->WSYURNM));
    lblNINI->setText(QString::fromUtf8(niniLabel(v->NINI)));
    // Vaccines with NINI equal to 1 are marked green; all others are marked sky blue.
    paintMark(lblNINI, v->NINI == 1 ? moneyGreen() : skyBlue());

    const int WPTN = int(nedtWPTN->value());
    const auto p = master_.find(v->WCD, WPTN);
    if (!p) {
        nedtSTRM->setValue(0);
        nedtENDM->setValue(0);
        nedtKAISU->setValue(1);
        nedtLASTM->setValue(0);
        // A new pattern takes the unit of the vaccine's other patterns.
        cmbAGEKBN->setCurrentIndex(model->rowCount() > 0 ? model->value(0, "AGEKBN").toInt() : 0);
        Proc_CtrlComp();
        if (WPTN != 0) {
            lblSts->setText(QStringLiteral("新規"));
            paintMark(lblSts, skyBlue(), Qt::blue);
            lblSts->show();
        } else {
            lblSts->hide();
            // With code 0 the vaccine's kind name is cleared as well as the mark.
            lblSYUNM->clear();
        }
        return;
    }
    lblSts->setText(QStringLiteral("修正"));
    paintMark(lblSts, moneyGreen(), QColor(0, 128, 0));
    lblSts->show();
    // The unit is set before the ages, so that through unitChanged the age fields already carry
    // the limits of the stored unit when the values are written.
    cmbAGEKBN->setCurrentIndex(p->AGEKBN);
    nedtSTRM->setValue(p->STRM);
    nedtENDM->setValue(p->ENDM);
    nedtKAISU->setValue(p->KAISU);
    // An unset last age shows as 0, which entered turns back into unset.
    nedtLASTM->setValue(p->LASTM.value_or(0));
    // Called after the number of doses is set, so dose rows 2 to KAISU are visible before the loop
    // fills them.
    Proc_CtrlComp();
    // A dose row without its stored line keeps what it showed before.
    for (int n = 2; n <= p->KAISU && n <= PatternMaster::kMaxDoses; ++n) {
        const DoseRule& row = p->rows[size_t(n)];
        if (!row.stored) continue;
        nedtKAN[n]->setValue(row.KANKAKU);
        cmbKPTN[n]->setCurrentIndex(row.KPTN);
        nedtKM[n]->setValue(row.KMON);
        nedtBRNO[n]->setValue(row.BRNO);
    }
}

// Sets the limits of the start, end and last-age fields for the chosen unit. The digit count is
// the decimal length of the maximum: if maxAgeOf gave 240, the fields would allow 3 digits.
void TFrmMntVakPtn::unitChanged(int unit)
{
    // Days of age run to thousands, the other units to a few hundred.
    const int maximum = maxAgeOf(unit);
    const int digits = int(QString::number(maximum).size());
    for (TNumberEdit* e : {nedtSTRM, nedtENDM, nedtLASTM}) e->setLimits(0, maximum, digits);
    lblLASTU->setText(QString::fromUtf8(ageUnitName(unit)));
}

// Shows dose rows 2 to the number of doses and hides the rest: with 3 doses, rows 2 and 3 show and
// rows 4 to 7 hide. Hidden rows keep their values, which entered still reads.
void TFrmMntVakPtn::Proc_CtrlComp()
{
    const int kaisu = int(nedtKAISU->value());
    for (int n = 2; n <= PatternMaster::kMaxDoses; ++n)
        for (QWidget* w : std::initializer_list<QWidget*>{lbl[n], nedtKAN[n], cmbKPTN[n], lblS[n], nedtKM[n], lblKM[n],
                                                          nedtBRNO[n], lblBRNO[n]})
            w->setVisible(n <= kaisu);
}

void TFrmMntVakPtn::nedtKAISUExit(Qt::FocusReason reason)
{
    // A count below 1 is put back to 1 before the rows are shown or hidden.
    if (nedtKAISU->value() < 1) nedtKAISU->setValue(1);
    Proc_CtrlComp();
    // Moving on from the keyboard goes to the first interval, once the change
    // of focus under way has finished; a click elsewhere keeps its target.
    if (nedtKAISU->value() > 1 && reason != Qt::MouseFocusReason)
        QTimer::singleShot(0, nedtKAN[2], [this] { nedtKAN[2]->setFocus(); });
}

// Collects the editor into a VaccinePattern. WCD is 0 when no vaccine is chosen, and LASTM stays
// unset when the field is 0. All dose rows from 2 to kMaxDoses are copied, including hidden ones,
// each with its stored flag false.
VaccinePattern TFrmMntVakPtn::entered() const
{
    VaccinePattern p;
    p.WCD = chosen() ? chosen()->WCD : 0;
    p.WPTN = int(nedtWPTN->value());
    p.STRM = int(nedtSTRM->value());
    p.ENDM = int(nedtENDM->value());
    p.KAISU = int(nedtKAISU->value());
    p.AGEKBN = cmbAGEKBN->currentIndex();
    if (nedtLASTM->value() > 0) p.LASTM = int(nedtLASTM->value());
    for (int n = 2; n <= PatternMaster::kMaxDoses; ++n)
        p.rows[size_t(n)] = {int(nedtKAN[n]->value()), cmbKPTN[n]->currentIndex(), int(nedtKM[n]->value()), false,
                             int(nedtBRNO[n]->value())};
    return p;
}

// Selects the grid row holding this code, which loads it through the row handler; if the code is
// absent, nothing changes.
void TFrmMntVakPtn::locate(int WPTN)
{
    const int row = model->findRow(QStringLiteral("WPTN"), WPTN);
    if (row >= 0) dbgMei->setCurrentIndex(model->index(row, 0));
}

// Func_BefCheck reports the first field it rejects through focus; that field takes the focus and
// nothing is saved. After a successful update, the grid is reloaded and the saved code selected
// again.
void TFrmMntVakPtn::bbtnExecClick()
{
    const VaccinePattern p = entered();
    PatternFocus focus;
    if (!master_.Func_BefCheck(p, &focus)) {
        switch (focus.field) {
        case PatternFocus::Vaccine: cmbVakzin->setFocus(); break;
        case PatternFocus::WPTN: nedtWPTN->setFocus(); break;
        case PatternFocus::STRM: nedtSTRM->setFocus(); break;
        case PatternFocus::ENDM: nedtENDM->setFocus(); break;
        // For an interval fault, focus.row names the dose whose interval field takes the focus.
        case PatternFocus::Interval: nedtKAN[size_t(focus.row)]->setFocus(); break;
        case PatternFocus::Unit: cmbAGEKBN->setFocus(); break;
        case PatternFocus::LastAge: nedtLASTM->setFocus(); break;
        case PatternFocus::None: break;
        }
        return;
    }
    // If the update fails, the editor and grid are left as they were.
    if (!master_.Proc_Update(p)) return;
    Proc_DispDBG();
    locate(p.WPTN);
    nedtWPTN->setFocus();
}

// Deletes the pattern whose code is in nedtWPTN, which may differ from the grid's current row.
// Nothing is tried when there is no vaccine or the grid is empty.
void TFrmMntVakPtn::bbtnDelClick()
{
    const PatternVaccine* v = chosen();
    if (!v || model->rowCount() == 0) return;
    if (!master_.remove(v->WCD, int(nedtWPTN->value()))) return;
    Proc_DispDBG();
    // Selecting the first remaining row loads it into the editor through the row handler.
    if (model->rowCount() > 0) {
        dbgMei->setCurrentIndex(model->index(0, 0));
    } else {
        Proc_Disp(); // the deleted code shows as new
    }
    nedtWPTN->setFocus();
}

} // namespace rimo::ui
