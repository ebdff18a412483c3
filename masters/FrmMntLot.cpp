/*
 * Builds and runs the vaccine product and lot maintenance window: a product grid and a lot grid on
 * the left, each beside its editor on the right. The first show calls Proc_Init, which fills the
 * vaccine combo and the product list. Making a product row current fills the product editor
 * through fillProduct, and that reloads the lot grid for the product. editing_ holds the product
 * code that both editors work on, and 0 means a blank new product. fillOnRowChange_ mutes the
 * row-change handlers while the code rebuilds or moves a grid itself, so each action can pick its
 * own row.
 */
#include "masters/FrmMntLot.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/Text.h"
#include "masters/FrmMasterParts.h"
#include "masters/Gs1.h"
#include "masters/Vaccines.h"
#include "ui/DateEdit.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Labels.h"

namespace rimo::ui {
namespace {

// Width of every caption in both editors.
constexpr int kLabelWidth = 90;

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

TShadowLabel* heading(const QString& text, QWidget* parent)
{
    auto* h = new TShadowLabel(text, parent);
    h->setFixedHeight(22);
    return h;
}

// Formats a stored grid date for the expiry column; a value that dateOfGridValue turns into an
// empty Date shows as an empty cell.
QString slashedDate(const QVariant& v)
{
    const Date d = dateOfGridValue(v);
    return d ? qs(d.slashed()) : QString();
}

} // namespace

TFrmMntLot::TFrmMntLot(AppContext& ctx, QWidget* parent) : TFrmBase(parent), ctx_(ctx), lots_(*ctx.db, ctx.prompter)
{
    setTitle(QStringLiteral("製品・ロットメンテ"));
    // With its borders it still fits a 1024 x 768 desktop.
    resize(1000, 640);

    // Six columns are shown, but loadProducts also stores WCD and ROUTE in each row; fillProduct
    // reads them back to select the vaccine and route combos by their data.
    prdModel = new TGridModel(this);
    prdModel->setColumns({
        {QStringLiteral("PRDCD"), QStringLiteral("CD"), 5, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("WNAME"), QStringLiteral("ワクチン"), 22},
        {QStringLiteral("PRDNM"), QStringLiteral("製品名"), 22},
        {QStringLiteral("MAKER"), QStringLiteral("メーカー"), 13},
        {QStringLiteral("ROUTENM"), QStringLiteral("経路"), 8},
        {QStringLiteral("GTIN"), QStringLiteral("ＧＴＩＮ"), 22},
    });
    dbgPrd = new TDBGrid(pnlClient);
    dbgPrd->setObjectName(QStringLiteral("dbgPrd"));
    dbgPrd->setGridModel(prdModel);
    dbgPrd->setTabKeyNavigation(false);

    // USEFLG is stored in each row but not shown; the foreground rule below reads it.
    lotModel = new TGridModel(this);
    lotModel->setColumns({
        {QStringLiteral("LOTNO"), QStringLiteral("ロット番号"), 40},
        {QStringLiteral("EXPDTE"), QStringLiteral("有効期限"), 30, Qt::AlignHCenter | Qt::AlignVCenter, slashedDate},
        {QStringLiteral("USENM"), QStringLiteral("状態"), 30, Qt::AlignHCenter | Qt::AlignVCenter},
    });
    // A retired lot is listed in grey.
    lotModel->setForegroundRule([](const TGridModel& model, int row, int) -> std::optional<QColor> {
        // Only a USEFLG of exactly 1 keeps the default colour; any other value, 0 included, turns
        // the whole row grey.
        if (model.value(row, QStringLiteral("USEFLG")).toInt() == 1) return std::nullopt;
        return QColor(Qt::gray);
    });
    dbgLot = new TDBGrid(pnlClient);
    dbgLot->setObjectName(QStringLiteral("dbgLot"));
    dbgLot->setGridModel(lotModel);
    dbgLot->setTabKeyNavigation(false);

    // The product editor.
    lblPrdCd = new TWakuLabel(QString(), pnlClient);
    lblPrdCd->setObjectName(QStringLiteral("lblPrdCd"));
    lblPrdCd->setFixedWidth(80);
    cmbVakzin = new QComboBox(pnlClient);
    cmbVakzin->setObjectName(QStringLiteral("cmbVakzin"));
    cmbVakzin->setToolTip(QStringLiteral("製品のワクチンを選択してください。"));
    cmbVakzin->setFixedWidth(240);
    edtPrdNm = textField(pnlClient, "edtPrdNm", 60, "製品名を入力してください。", true);
    edtMaker = textField(pnlClient, "edtMaker", 60, "メーカーを入力してください。", true);
    cmbRoute = new QComboBox(pnlClient);
    cmbRoute->setObjectName(QStringLiteral("cmbRoute"));
    cmbRoute->setToolTip(QStringLiteral("投与経路を選択してください。"));
    cmbRoute->addItem(QStringLiteral("（未設定）"), 0);
    // Item data is the route number, 0 for the unset entry and 1 to 4 for the named routes, so
    // fillProduct can match Product::ROUTE with findData.
    for (int route = 1; route <= 4; ++route) cmbRoute->addItem(QString::fromUtf8(routeName(route)), route);
    cmbRoute->setFixedWidth(130);
    edtGtin = textField(pnlClient, "edtGtin", 14,
                        "包装のバーコードのＧＴＩＮ（14桁、13桁のJANコードも可）を入力してください。", false);
    edtGtin->setFixedWidth(150);
    bbtnNewPrd = makeButton(QStringLiteral("　新　規"), QString(), pnlClient);
    bbtnNewPrd->setObjectName(QStringLiteral("bbtnNewPrd"));
    bbtnNewPrd->setToolTip(QStringLiteral("新しい製品を入力します。"));
    bbtnSavePrd = makeButton(QStringLiteral("製品登録"), QStringLiteral("ok"), pnlClient);
    bbtnSavePrd->setObjectName(QStringLiteral("bbtnSavePrd"));
    bbtnSavePrd->setToolTip(QStringLiteral("入力した製品を登録します。"));

    auto* product = new QGridLayout;
    product->setHorizontalSpacing(6);
    product->setVerticalSpacing(6);
    // A caption and its field; a field of fixed width stays at the left,
    // the others take the editor's width.
    const auto row = [&](QGridLayout* grid, int r, const char* caption, QWidget* field, bool shown = false) {
        grid->addWidget(fieldLabel(QString::fromUtf8(caption), pnlClient, kLabelWidth,
                                   shown ? TFieldLabel::Kind::Shown : TFieldLabel::Kind::Input),
                        r, 0);
        // Minimum equal to maximum width is what setFixedWidth leaves: lblPrdCd at 80 and edtGtin
        // at 150 stay left-aligned, while edtPrdNm stretches across column 1.
        const bool fixed = field->minimumWidth() == field->maximumWidth();
        grid->addWidget(field, r, 1, fixed ? Qt::AlignLeft : Qt::Alignment());
    };
    row(product, 0, "製品コード", lblPrdCd, true);
    row(product, 1, "ワクチン", cmbVakzin);
    row(product, 2, "製品名", edtPrdNm);
    row(product, 3, "メーカー", edtMaker);
    row(product, 4, "投与経路", cmbRoute);
    row(product, 5, "ＧＴＩＮ", edtGtin);
    auto* productButtons = new QHBoxLayout;
    productButtons->addStretch(1);
    productButtons->addWidget(bbtnNewPrd);
    productButtons->addWidget(bbtnSavePrd);
    // The button row spans both columns, and the stretch on the empty row below keeps the fields
    // packed at the top.
    product->addLayout(productButtons, 6, 0, 1, 2);
    product->setRowStretch(7, 1);
    product->setColumnStretch(1, 1);

    // The lot editor.
    edtScan = textField(pnlClient, "edtScan", 200, "包装のバーコードを読み取ってください。", false);
    edtScan->setPlaceholderText(QStringLiteral("バーコードを読み取ってください"));
    lblLotPrd = new TWakuLabel(QString(), pnlClient);
    lblLotPrd->setObjectName(QStringLiteral("lblLotPrd"));
    edtLotNo = textField(pnlClient, "edtLotNo", 20, "ロット番号を入力してください。", false);
    edtLotNo->setFixedWidth(180);
    dtpExpiry = new TplDateEdit(pnlClient);
    dtpExpiry->setObjectName(QStringLiteral("dtpExpiry"));
    dtpExpiry->setToolTip(QStringLiteral("有効期限を入力してください。"));
    dtpExpiry->setFixedWidth(130);
    bbtnAddLot = makeButton(QStringLiteral("ロット追加"), QStringLiteral("ok"), pnlClient);
    bbtnAddLot->setObjectName(QStringLiteral("bbtnAddLot"));
    bbtnAddLot->setToolTip(QStringLiteral("入力したロットを使用中で登録します。"));
    bbtnRetire = makeButton(QStringLiteral("使用中止"), QStringLiteral("cancel"), pnlClient);
    bbtnRetire->setObjectName(QStringLiteral("bbtnRetire"));
    bbtnRetire->setToolTip(QStringLiteral("一覧で選択したロットを使用中止にします。"));
    bbtnReuse = makeButton(QStringLiteral("使用再開"), QString(), pnlClient);
    bbtnReuse->setObjectName(QStringLiteral("bbtnReuse"));
    bbtnReuse->setToolTip(QStringLiteral("一覧で選択したロットを使用中に戻します。"));

    auto* lot = new QGridLayout;
    lot->setHorizontalSpacing(6);
    lot->setVerticalSpacing(6);
    row(lot, 0, "バーコード", edtScan);
    row(lot, 1, "製品", lblLotPrd, true);
    row(lot, 2, "ロット番号", edtLotNo);
    row(lot, 3, "有効期限", dtpExpiry);
    auto* lotButtons = new QHBoxLayout;
    lotButtons->addStretch(1);
    lotButtons->addWidget(bbtnAddLot);
    lotButtons->addWidget(bbtnRetire);
    lotButtons->addWidget(bbtnReuse);
    lot->addLayout(lotButtons, 4, 0, 1, 2);
    lot->setRowStretch(5, 1);
    lot->setColumnStretch(1, 1);

    // A 2 by 2 grid of heading-plus-content cells: the grids take the spare width in column 0, and
    // the editors keep at least 360 pixels in column 1.
    auto* layout = new QGridLayout(pnlClient);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(6);
    layout->addWidget(heading(QStringLiteral("製品"), pnlClient), 0, 0);
    layout->addWidget(heading(QStringLiteral("製品の登録・変更"), pnlClient), 0, 1);
    layout->addWidget(dbgPrd, 1, 0);
    layout->addLayout(product, 1, 1);
    layout->addWidget(heading(QStringLiteral("ロット（一覧で選択した製品）"), pnlClient), 2, 0);
    layout->addWidget(heading(QStringLiteral("ロットの登録・使用中止"), pnlClient), 2, 1);
    layout->addWidget(dbgLot, 3, 0);
    layout->addLayout(lot, 3, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnMinimumWidth(1, 360);
    layout->setRowStretch(1, 1);
    layout->setRowStretch(3, 1);

    // An invalid index, as when clearProduct removes the current row, fills nothing; with
    // fillOnRowChange_ off, a move made by the code itself leaves the editors as they are.
    connect(dbgPrd->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (fillOnRowChange_ && current.isValid()) fillProduct(current.row());
            });
    connect(dbgLot->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (fillOnRowChange_ && current.isValid()) fillLot(current.row());
            });
    connect(bbtnNewPrd, &QPushButton::clicked, this, &TFrmMntLot::bbtnNewPrdClick);
    connect(bbtnSavePrd, &QPushButton::clicked, this, &TFrmMntLot::bbtnSavePrdClick);
    connect(bbtnAddLot, &QPushButton::clicked, this, &TFrmMntLot::bbtnAddLotClick);
    // Retire and reuse share one path and differ only in the flag given to setInUse.
    connect(bbtnRetire, &QPushButton::clicked, this, [this] { setCurrentLotInUse(false); });
    connect(bbtnReuse, &QPushButton::clicked, this, [this] { setCurrentLotInUse(true); });
    // A barcode is processed when focus leaves the scan field, not on each key.
    onExit(edtScan, [this] { edtScanExit(); });
    setDatePrompter(this, ctx_.prompter);

    // Tab runs from the scan field through the lot editor and then the product editor, which
    // matches the focus that saving and scanning leave behind.
    setTabOrder(edtScan, edtLotNo);
    setTabOrder(edtLotNo, dtpExpiry);
    setTabOrder(dtpExpiry, bbtnAddLot);
    setTabOrder(bbtnAddLot, bbtnRetire);
    setTabOrder(bbtnRetire, bbtnReuse);
    setTabOrder(bbtnReuse, cmbVakzin);
    setTabOrder(cmbVakzin, edtPrdNm);
    setTabOrder(edtPrdNm, edtMaker);
    setTabOrder(edtMaker, cmbRoute);
    setTabOrder(cmbRoute, edtGtin);
    setTabOrder(edtGtin, bbtnNewPrd);
    setTabOrder(bbtnNewPrd, bbtnSavePrd);
}

void TFrmMntLot::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // The vaccine list and product data are read once, on the first show, and not in the
    // constructor.
    if (!initialised_) {
        initialised_ = true;
        Proc_Init();
    }
}

void TFrmMntLot::Proc_Init()
{
    VaccineMaster vaccines(*ctx_.db, ctx_.prompter);
    // Each combo item shows WNAME and carries WCD as data; the index is then set to -1 so that no
    // vaccine is chosen until a product is filled.
    for (const Vaccine& v : vaccines.Proc_DispDBG()) cmbVakzin->addItem(qs(v.WNAME), v.WCD);
    cmbVakzin->setCurrentIndex(-1);
    // Code 0 selects the first listed row, unless a product with code 0 is listed; an empty list
    // gives a blank new product.
    loadProducts(0);
    // Column widths are applied once rows exist.
    dbgPrd->applyColumnWidths();
    dbgLot->applyColumnWidths();
    edtScan->setFocus();
}

void TFrmMntLot::loadProducts(int PRDCD)
{
    std::vector<TGridModel::Row> rows;
    for (const Product& p : lots_.products())
        rows.push_back({p.PRDCD, p.WCD, qs(p.WNAME), qs(p.PRDNM), qs(p.MAKER), p.ROUTE,
                        QString::fromUtf8(routeName(p.ROUTE)), qs(p.GTIN)});
    // Muted so that rebuilding the rows and resorting do not fill the editor from a row that is
    // about to be replaced.
    fillOnRowChange_ = false;
    prdModel->setRows({"PRDCD", "WCD", "WNAME", "PRDNM", "MAKER", "ROUTE", "ROUTENM", "GTIN"}, std::move(rows));
    prdModel->resort();
    fillOnRowChange_ = true;
    int row = prdModel->findRow(QStringLiteral("PRDCD"), PRDCD);
    // A code that is not listed falls back to the first row, and an empty list leaves a blank new
    // product through clearProduct.
    if (row < 0 && prdModel->rowCount() > 0) row = 0;
    if (row < 0) return clearProduct();
    // setCurrentIndex on the row that is already current emits no currentRowChanged, so the fill
    // is done here directly. For example, after the product in row 2 is saved and still sorts to
    // row 2, its editor and lots would otherwise stay stale.
    if (dbgPrd->currentRow() == row) fillProduct(row); // no change of row to fill it
    dbgPrd->setCurrentIndex(prdModel->index(row, 0));
}

void TFrmMntLot::fillProduct(int row)
{
    // editing_ now names this product, so a later save updates it and lot actions apply to it.
    editing_ = prdModel->value(row, QStringLiteral("PRDCD")).toInt();
    lblPrdCd->setText(QString::number(editing_));
    // findData gives -1 for a code the combo does not list, which leaves the combo blank.
    cmbVakzin->setCurrentIndex(cmbVakzin->findData(prdModel->value(row, QStringLiteral("WCD"))));
    edtPrdNm->setText(prdModel->value(row, QStringLiteral("PRDNM")).toString());
    edtMaker->setText(prdModel->value(row, QStringLiteral("MAKER")).toString());
    cmbRoute->setCurrentIndex(cmbRoute->findData(prdModel->value(row, QStringLiteral("ROUTE"))));
    edtGtin->setText(prdModel->value(row, QStringLiteral("GTIN")).toString());
    // The lot editor shows the product name that its lots belong to.
    lblLotPrd->setText(prdModel->value(row, QStringLiteral("PRDNM")).toString());
    loadLots();
}

void TFrmMntLot::clearProduct()
{
    // 0 marks a new product; saving then creates one, and loadLots lists no lots.
    editing_ = 0;
    lblPrdCd->setText(QStringLiteral("新規"));
    cmbVakzin->setCurrentIndex(-1);
    edtPrdNm->clear();
    edtMaker->clear();
    cmbRoute->setCurrentIndex(0);
    edtGtin->clear();
    lblLotPrd->clear();
    // The current index is removed with the handlers muted, so the emptied editor is not filled
    // again from a row.
    fillOnRowChange_ = false;
    dbgPrd->setCurrentIndex(QModelIndex());
    dbgPrd->clearSelection();
    fillOnRowChange_ = true;
    loadLots();
}

void TFrmMntLot::loadLots(const QString& selectLot)
{
    std::vector<TGridModel::Row> rows;
    // With editing_ 0 no lots are read, and the lot grid is emptied.
    if (editing_ != 0)
        for (const Lot& l : lots_.lotsOf(editing_))
            rows.push_back({qs(l.LOTNO), gridDate(l.EXPDTE), l.USEFLG,
                            l.USEFLG == 1 ? QStringLiteral("使用中") : QStringLiteral("使用中止")});
    // The selection is made while muted, so fillLot is not called; callers that select a lot set
    // edtLotNo themselves.
    fillOnRowChange_ = false;
    lotModel->setRows({"LOTNO", "EXPDTE", "USEFLG", "USENM"}, std::move(rows));
    lotModel->resort();
    // An empty selectLot, or a lot number that is not listed, leaves no lot row current.
    const int row = selectLot.isEmpty() ? -1 : lotModel->findRow(QStringLiteral("LOTNO"), selectLot);
    if (row >= 0) dbgLot->setCurrentIndex(lotModel->index(row, 0));
    fillOnRowChange_ = true;
}

void TFrmMntLot::fillLot(int row)
{
    edtLotNo->setText(lotModel->value(row, QStringLiteral("LOTNO")).toString());
    dtpExpiry->setDate(dateOfGridValue(lotModel->value(row, QStringLiteral("EXPDTE"))));
}

Product TFrmMntLot::entered() const
{
    Product p;
    p.PRDCD = editing_;
    // A vaccine combo with no choice gives WCD 0; PRDCD from editing_ gives 0 for a new product.
    p.WCD = cmbVakzin->currentIndex() >= 0 ? cmbVakzin->currentData().toInt() : 0;
    p.PRDNM = edtPrdNm->text().toStdString();
    p.MAKER = edtMaker->text().toStdString();
    p.ROUTE = cmbRoute->currentData().toInt();
    p.GTIN = edtGtin->text().toStdString();
    return p;
}

void TFrmMntLot::bbtnNewPrdClick()
{
    clearProduct();
    cmbVakzin->setFocus();
}

void TFrmMntLot::bbtnSavePrdClick()
{
    const Product p = entered();
    const auto code = lots_.saveProduct(p);
    if (!code) {
        // A refused entry puts the focus on its field.
        if (p.WCD <= 0) return cmbVakzin->setFocus();
        if (trimmed(p.PRDNM).empty() || charCount(trimmed(p.PRDNM)) > 60) return edtPrdNm->setFocus();
        if (!trimmed(p.GTIN).empty()) return edtGtin->setFocus();
        return;
    }
    // The list is read again and the saved product is made current, which also refreshes its lots.
    loadProducts(*code);
    edtScan->setFocus();
}

void TFrmMntLot::bbtnAddLotClick()
{
    // On a refusal, no product goes to the product grid. A blank lot number, or a filled expiry,
    // goes to the lot number. A filled lot number with an empty expiry goes to the expiry.
    if (!lots_.addLot(editing_, edtLotNo->text().toStdString(), dtpExpiry->date())) {
        if (editing_ == 0) return dbgPrd->setFocus();
        if (trimmed(edtLotNo->text().toStdString()).empty() || !dtpExpiry->date().isNull()) return edtLotNo->setFocus();
        return dtpExpiry->setFocus();
    }
    // The lot is read back as lots_ stored it; it is selected in the grid, and its stored LOTNO
    // replaces the typed text.
    const auto added = lots_.lot(editing_, edtLotNo->text().toStdString());
    loadLots(added ? qs(added->LOTNO) : QString());
    if (added) edtLotNo->setText(qs(added->LOTNO));
    edtScan->setFocus();
}

void TFrmMntLot::setCurrentLotInUse(bool inUse)
{
    // With no current lot row, an empty LOTNO is passed to setInUse; the grid is reloaded, with
    // that lot kept selected, only when setInUse reports success.
    const int row = dbgLot->currentRow();
    const QString LOTNO = row >= 0 ? lotModel->value(row, QStringLiteral("LOTNO")).toString() : QString();
    if (lots_.setInUse(editing_, LOTNO.toStdString(), inUse)) loadLots(LOTNO);
}

void TFrmMntLot::edtScanExit()
{
    const std::string text = edtScan->text().toStdString();
    // An empty or blank-only scan does nothing, so tabbing through the field is harmless.
    if (trimmed(text).empty()) return;
    // readPackage gives the package's product together with its lot number and expiry, or nothing
    // when the barcode does not match a registered product.
    const auto package = lots_.readPackage(text);
    if (!package) {
        // A package of a product not registered yet starts the product with
        // its GTIN.
        if (const auto code = parseGs1(text); code && !lots_.productByGtin(code->gtin)) {
            clearProduct();
            edtGtin->setText(qs(code->gtin));
            edtScan->clear();
            cmbVakzin->setFocus();
            return;
        }
        // Any other unreadable text stays selected with the focus, so the next scan replaces it.
        edtScan->selectAll();
        edtScan->setFocus();
        return;
    }
    edtScan->clear();
    // loadProducts fills the product editor and its lots; loadLots then runs again only to select
    // the scanned lot when it is already registered.
    loadProducts(package->product.PRDCD);
    const QString LOTNO = qs(package->LOTNO);
    loadLots(LOTNO);
    edtLotNo->setText(LOTNO);
    dtpExpiry->setDate(package->EXPDTE);
    // A lot not registered yet waits for the add button; a known one is
    // selected in the list, and the next package can be read.
    if (lotModel->findRow(QStringLiteral("LOTNO"), LOTNO) < 0)
        bbtnAddLot->setFocus();
    else
        edtScan->setFocus();
}

} // namespace rimo::ui
