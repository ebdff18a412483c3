/*
 * Edits one custom vaccination pattern: a name plus a list of vaccine doses with their order
 * numbers, all held by a CustomPatternEditor. The editor is made when the screen first shows and
 * is dropped when the screen closes. Every change (add, remove, set an order, reset the orders)
 * goes through the editor, after which Proc_DispDBG reloads the grid from it. Moving the grid's
 * current row calls showRow, which fills the read-only labels and the order field. bbtnExecClick
 * saves under the typed name, copies the editor's pattern number into FDYNO and accepts the
 * dialog.
 */
#include "masters/FrmMntDYSC.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Product.h"
#include "masters/FrmMasterParts.h"
#include "masters/FrmSelVakPtn.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"

namespace rimo::ui {
namespace {

// The SQL-wait pointer for as long as a list loads.
struct WaitCursor {
    // The destructor restores the cursor, so it comes back even if the load throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFrmMntDYSC::TFrmMntDYSC(AppContext& ctx, QWidget* parent) : TFrmBase(parent), ctx_(ctx)
{
    setTitle(QStringLiteral("独自予定パターン作成"));
    resize(kClientWidth, 500);
    bbtnClose->setText(QStringLiteral(" 閉じる"));
    bbtnClose->setToolTip(QStringLiteral("処理を終了します。"));

    model = new TGridModel(this);
    // Only three of a row's fields are columns; the other fields ride along in the rows for
    // showRow and the button handlers.
    model->setColumns({{QStringLiteral("WNAME"), QStringLiteral("ワクチン"), 0},
                       {QStringLiteral("RNO"), QStringLiteral("回数"), 0, Qt::AlignRight | Qt::AlignVCenter},
                       {QStringLiteral("JNOMK"), QStringLiteral("順番"), 0, Qt::AlignRight | Qt::AlignVCenter}});
    dbgMei = new TDBGrid(pnlClient);
    dbgMei->setObjectName(QStringLiteral("dbgMei"));
    dbgMei->setGridModel(model);
    dbgMei->setTabKeyNavigation(false);
    // The first column takes the grid width less 178 pixels, never under 40; the other two are 70
    // each. A 400-pixel grid gives 222, 70 and 70.
    dbgMei->setWidthRule([](int width) { return std::vector<int>{std::max(width - 178, 40), 70, 70}; });
    connect(dbgMei->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { showRow(current.isValid() ? current.row() : -1); });

    edtDKNM = new QLineEdit(pnlClient);
    edtDKNM->setObjectName(QStringLiteral("edtDKNM"));
    edtDKNM->setMaxLength(50);
    lblWNAME = new TWakuLabel(QString(), pnlClient);
    lblWNAME->setObjectName(QStringLiteral("lblWNAME"));
    lblSYUNM = new TWakuLabel(QString(), pnlClient);
    lblSYUNM->setObjectName(QStringLiteral("lblSYUNM"));
    lblSYUNM->setFixedWidth(48);
    lblNINI = new QLabel(pnlClient);
    lblNINI->setObjectName(QStringLiteral("lblNINI"));
    lblNINI->setFixedWidth(48);
    lblNINI->hide();
    lblRNO = new TWakuLabel(QString(), pnlClient);
    lblRNO->setObjectName(QStringLiteral("lblRNO"));
    lblRNO->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblRNO->setFixedWidth(48);
    for (QLabel* l : {lblWNAME, lblSYUNM, lblNINI, lblRNO}) l->setFixedHeight(24);
    nedtJNO = new TNumberEdit(pnlClient);
    nedtJNO->setObjectName(QStringLiteral("nedtJNO"));
    // The order number runs from 0 to 9999, with at most 4 digits.
    nedtJNO->setLimits(0, 9999, 4);
    nedtJNO->setFixedWidth(60);

    bbtnAdd = makeButton(QStringLiteral("ワクチン追加"), QString(), pnlClient);
    bbtnAdd->setObjectName(QStringLiteral("bbtnAdd"));
    bbtnDel = makeButton(QStringLiteral("ワクチン削除"), QString(), pnlClient);
    bbtnDel->setObjectName(QStringLiteral("bbtnDel"));
    bbtnUpdate = makeButton(QStringLiteral("　更　新"), QStringLiteral("ok"), pnlClient);
    bbtnUpdate->setObjectName(QStringLiteral("bbtnUpdate"));
    bbtnClear = makeButton(QStringLiteral("接種順初期化"), QString(), pnlClient);
    bbtnClear->setObjectName(QStringLiteral("bbtnClear"));

    auto* panel = new QGridLayout;
    panel->setHorizontalSpacing(6);
    panel->setVerticalSpacing(8);
    panel->addWidget(fieldLabel(QStringLiteral("独自予定パターン名称"), pnlClient, 250), 0, 0, 1, 4);
    panel->addWidget(edtDKNM, 1, 0, 1, 4);
    auto* vaccine = new QHBoxLayout;
    vaccine->setSpacing(4);
    vaccine->addWidget(lblWNAME, 1);
    vaccine->addWidget(lblSYUNM);
    vaccine->addWidget(lblNINI);
    panel->addWidget(fieldLabel(QStringLiteral("ワクチン"), pnlClient, 80, TFieldLabel::Kind::Shown), 2, 0);
    panel->addLayout(vaccine, 2, 1, 1, 3);
    panel->addWidget(fieldLabel(QStringLiteral("接種回数"), pnlClient, 80, TFieldLabel::Kind::Shown), 3, 0);
    auto* dose = new QHBoxLayout;
    dose->addWidget(lblRNO);
    dose->addWidget(new QLabel(QStringLiteral("回目"), pnlClient));
    dose->addStretch(1);
    panel->addLayout(dose, 3, 1, 1, 3);
    panel->addWidget(fieldLabel(QStringLiteral("接種順"), pnlClient, 80), 4, 0);
    auto* order = new QHBoxLayout;
    order->addWidget(nedtJNO);
    order->addWidget(new QLabel(QStringLiteral("番目"), pnlClient));
    order->addStretch(1);
    order->addWidget(bbtnUpdate);
    panel->addLayout(order, 4, 1, 1, 3);
    auto* note = new QLabel(QStringLiteral("※順番を同じにしたものは同一日に接種とされます。"), pnlClient);
    panel->addWidget(note, 5, 0, 1, 4);
    auto* edits = new QHBoxLayout;
    edits->addWidget(bbtnAdd);
    edits->addWidget(bbtnDel);
    edits->addWidget(bbtnClear);
    edits->addStretch(1);
    panel->addLayout(edits, 6, 0, 1, 4);
    panel->setRowStretch(7, 1);
    panel->setColumnStretch(3, 1);

    auto* layout = new QHBoxLayout(pnlClient);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(12);
    layout->addWidget(dbgMei, 1);
    layout->addLayout(panel);
    dbgMei->setMinimumWidth(300);

    // The band's save button sits just left of the close button and saves the whole pattern, while
    // bbtnUpdate in the panel only sets the current row's order.
    bbtnExec = addRightButton(this, QStringLiteral("　更　新"), QStringLiteral("ok"));
    bbtnExec->setObjectName(QStringLiteral("bbtnExec"));

    connect(bbtnAdd, &QPushButton::clicked, this, &TFrmMntDYSC::bbtnAddClick);
    connect(bbtnDel, &QPushButton::clicked, this, &TFrmMntDYSC::bbtnDelClick);
    connect(bbtnUpdate, &QPushButton::clicked, this, &TFrmMntDYSC::bbtnUpdateClick);
    connect(bbtnClear, &QPushButton::clicked, this, &TFrmMntDYSC::bbtnClearClick);
    connect(bbtnExec, &QPushButton::clicked, this, &TFrmMntDYSC::bbtnExecClick);
    setTabOrder(edtDKNM, nedtJNO);
    // The editor starts empty and the order button disabled until a row becomes current.
    showRow(-1);
}

TFrmMntDYSC::~TFrmMntDYSC() = default;

void TFrmMntDYSC::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    if (!initialised_) {
        initialised_ = true;
        Proc_Init();
    }
}

void TFrmMntDYSC::Proc_Init()
{
    // marker names the step reached and is the whole text of the error message. A failure while
    // making the editor reports Step-3; any later failure reports Step-5.
    const char* marker = "Step-3 Error";
    try {
        // Lets the window that is just showing paint before the database work starts.
        QCoreApplication::processEvents();
        editor_ = std::make_unique<CustomPatternEditor>(*ctx_.db, ctx_.prompter);
        marker = "Step-5 Error";
        // A non-zero FDYNO loads an existing pattern. Func_BefInsert yields its name, and an empty
        // result is treated as a failure.
        if (FDYNO != 0) {
            const auto name = editor_->Func_BefInsert(FDYNO);
            if (!name) throw std::runtime_error("修正情報の呼び出しに失敗しました。");
            edtDKNM->setText(QString::fromStdString(*name));
        }
        Proc_DispDBG();
        dbgMei->applyColumnWidths();
    } catch (const std::exception&) {
        ctx_.prompter.message(MsgKind::Error, kApplicationTitle, marker);
    }
    // Without the working table there is nothing to edit.
    for (QPushButton* b : {bbtnAdd, bbtnClear, bbtnExec}) b->setEnabled(editor_ != nullptr);
    edtDKNM->setFocus();
}

void TFrmMntDYSC::Proc_DispDBG()
{
    // With no editor there is nothing to list, and the grid is left as it is.
    if (!editor_) return;
    WaitCursor wait;
    std::vector<TGridModel::Row> rows;
    for (const CustomPatternDose& d : editor_->Proc_DispDBG())
        rows.push_back({d.WCD, d.WPTN, d.RNO, d.JNO, QString::fromStdString(d.SKEY), QString::fromStdString(d.JNOMK),
                        QString::fromStdString(d.WNAME), d.NINI, QString::fromStdString(d.WSYURNM)});
    // The field names give the order of the values in each row and match the push_back above.
    model->setRows({"WCD", "WPTN", "RNO", "JNO", "SKEY", "JNOMK", "WNAME", "NINI", "WSYURNM"}, std::move(rows));
    const bool any = model->rowCount() > 0;
    bbtnDel->setEnabled(any);
    // Making row 0 current fires currentRowChanged, which fills the editor; with no rows, the
    // editor is cleared directly.
    if (any)
        dbgMei->setCurrentIndex(model->index(0, 0));
    else
        showRow(-1);
}

void TFrmMntDYSC::showRow(int row)
{
    const bool any = row >= 0;
    lblWNAME->setText(any ? model->value(row, "WNAME").toString() : QString());
    lblSYUNM->setText(any ? model->value(row, "WSYURNM").toString() : QString());
    // NINI 1 marks an optional dose (任意, green) and any other value a routine one (定期, sky blue);
    // the mark is hidden when no row is current.
    const bool optional = any && model->value(row, "NINI").toInt() == 1;
    lblNINI->setText(optional ? QStringLiteral("任意") : QStringLiteral("定期"));
    paintMark(lblNINI, optional ? moneyGreen() : skyBlue());
    lblNINI->setVisible(any);
    lblRNO->setText(any ? model->value(row, "RNO").toString() : QString());
    nedtJNO->setValue(any ? model->value(row, "JNO").toLongLong() : 0);
    bbtnUpdate->setEnabled(any);
}

void TFrmMntDYSC::bbtnUpdateClick()
{
    const int row = dbgMei->currentRow();
    if (!editor_ || row < 0) return;
    // The row's SKEY is taken before the reload, so the same dose can be made current again
    // wherever its new order puts it.
    const QVariant key = model->value(row, "SKEY");
    // A refused order leaves the list and the selection untouched.
    if (!editor_->setOrder(model->value(row, "WCD").toInt(), model->value(row, "RNO").toInt(), int(nedtJNO->value())))
        return;
    Proc_DispDBG();
    if (const int again = model->findRow(QStringLiteral("SKEY"), key); again >= 0)
        dbgMei->setCurrentIndex(model->index(again, 0));
}

void TFrmMntDYSC::bbtnClearClick()
{
    if (!editor_ || model->rowCount() == 0) return;
    // The list is reloaded only when the reset succeeded.
    if (editor_->resetOrders()) Proc_DispDBG();
}

void TFrmMntDYSC::bbtnDelClick()
{
    const int row = dbgMei->currentRow();
    if (!editor_ || row < 0) return;
    // The vaccine's code and name both come from the current row; the list is reloaded only when
    // the removal succeeded.
    if (editor_->removeVaccine(model->value(row, "WCD").toInt(), model->value(row, "WNAME").toString().toStdString()))
        Proc_DispDBG();
}

void TFrmMntDYSC::bbtnAddClick()
{
    if (!editor_) return;
    TFrmSelVakPtn dialog(ctx_, *editor_, this);
    // A vaccine is added only when the selection dialog is accepted, using the code and pattern
    // chosen there.
    if (dialog.exec() != QDialog::Accepted) return;
    // The list is reloaded after Proc_AddW whatever that call yields.
    editor_->Proc_AddW(dialog._WCD(), dialog._WPTN());
    Proc_DispDBG();
}

void TFrmMntDYSC::bbtnExecClick()
{
    // A failed save keeps the dialog open with everything as typed.
    if (!editor_ || !editor_->save(edtDKNM->text().toStdString())) return;
    // FDYNO is read after the save, so the number of a new pattern reaches the caller.
    FDYNO = editor_->FDYNO();
    accept();
}

void TFrmMntDYSC::done(int result)
{
    // Every close drops the working table, so another editor can open.
    editor_.reset();
    // The editor is gone before the base class finishes closing the dialog with this result.
    TFrmBase::done(result);
}

} // namespace rimo::ui
