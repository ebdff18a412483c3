/*
 * Runs the lot recall dialog: the user types a lot number or scans a barcode, and the dialog lists
 * every dose given from that lot with the patient's address and telephones. search() resets the
 * state, resolves the typed text to a lot query, reads the recall and fills the grid and summary
 * label. searchedText_ and loaded_ record what the shown result belongs to. The print and CSV
 * handlers call current(), which searches again when the field was edited. Printing and CSV output
 * are enabled only while a loaded result holds doses.
 */
#include "reports/FrmLotRecall.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/Failure.h"
#include "db/ServerClock.h"
#include "print/FrmPreview.h"
#include "print/FrmPrnParts.h"
#include "reports/FrmReportParts.h"
#include "reports/LotRecallPrint.h"
#include "reports/ReportPrint.h"
#include "ui/Grid.h"
#include "ui/Labels.h"
#include "ui/GridModel.h"

namespace rimo::reports {
namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// QString::fromStdString reads the bytes as UTF-8.
QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

TFrmLotRecall::TFrmLotRecall(ui::AppContext& context, QWidget* parent)
    : TFrmBase(parent), context_(context), prompter_(context.prompter),
      clock_(std::make_unique<db::ServerClock>(*context.db))
{
    setObjectName(QStringLiteral("TFrmLotRecall"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setTitle(QString::fromUtf8(kLotRecallTitle));

    edtLot = new QLineEdit(pnlClient);
    edtLot->setObjectName(QStringLiteral("edtLot"));
    edtLot->setToolTip(QStringLiteral("ロット番号を入力するか、製品のバーコードを読み取ってください。"));
    edtLot->setFixedSize(220, 26);
    // A scanner types the whole barcode and Enter, which leaves the field:
    // the search follows at once.
    connect(edtLot, &QLineEdit::editingFinished, this, [this] {
        // editingFinished fires on Enter and on leaving the field. Comparing with searchedText_
        // keeps a second exit from searching again, and blank text is ignored.
        if (edtLot->text().toStdString() != searchedText_ && !edtLot->text().trimmed().isEmpty()) search();
    });
    bbtnSearch = makeButton(QStringLiteral("検　索"), QString(), pnlClient);
    bbtnSearch->setObjectName(QStringLiteral("bbtnSearch"));
    bbtnSearch->setFixedSize(90, 28);
    connect(bbtnSearch, &QPushButton::clicked, this, &TFrmLotRecall::search);
    lblProducts = new QLabel(pnlClient);
    lblProducts->setObjectName(QStringLiteral("lblProducts"));
    lblProducts->setWordWrap(true);

    // The column keys must match the keys handed to setRows in search().
    model = new ui::TGridModel(this);
    // The postal code heads the address and the dose number follows the
    // vaccine, so that the telephone numbers have room on a 1024 × 768 screen.
    model->setColumns({{"ID", QStringLiteral("患者ID"), 5, kRight},
                       {"NAME", QStringLiteral("氏名"), 9, kLeft},
                       {"KANA", QStringLiteral("カナ"), 11, kLeft},
                       {"BIRTH", QStringLiteral("生年月日"), 11, kLeft},
                       {"ADR", QStringLiteral("住所"), 19, kLeft},
                       {"TEL", QStringLiteral("電話番号"), 13, kLeft},
                       {"KEITAI", QStringLiteral("携帯電話"), 13, kLeft},
                       {"JDTE", QStringLiteral("接種日"), 11, kLeft},
                       {"DOSE", QStringLiteral("ワクチン・回"), 13, kLeft},
                       {"PRDNM", QStringLiteral("製品名"), 10, kLeft}});
    dbgPatients = new ui::TDBGrid(pnlClient);
    dbgPatients->setObjectName(QStringLiteral("dbgPatients"));
    dbgPatients->setGridModel(model);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(print::fieldHeading(QStringLiteral("ロット番号"), true, pnlClient, 90));
    top->addWidget(edtLot);
    top->addWidget(bbtnSearch);
    top->addStretch(1);

    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(12, 10, 12, 8);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addWidget(lblProducts);
    layout->addWidget(dbgPatients, 1);

    bbtnPrint = addButton(QStringLiteral("　印　刷"), QStringLiteral("calprint"));
    bbtnPrint->setObjectName(QStringLiteral("bbtnPrint"));
    bbtnCsv = addButton(QStringLiteral("CSV出力"));
    bbtnCsv->setObjectName(QStringLiteral("bbtnCsv"));
    connect(bbtnPrint, &QPushButton::clicked, this, &TFrmLotRecall::bbtnPrintClick);
    connect(bbtnCsv, &QPushButton::clicked, this, &TFrmLotRecall::bbtnCsvClick);

    enableOutput();
    resize(1010, 600);
    edtLot->setFocus();
}

TFrmLotRecall::~TFrmLotRecall() = default;

bool TFrmLotRecall::search()
{
    // searchedText_ is set before the query, so a text that failed is not searched again when the
    // field is left.
    const std::string text = edtLot->text().toStdString();
    searchedText_ = text;
    // The previous result is cleared first, so a failed search leaves nothing to print or export.
    loaded_ = false;
    recall_ = {};
    model->clear();
    lblProducts->clear();
    enableOutput();
    try {
        ui::BusyCursor busy;
        const LotQuery query = lotQueryOf(*context_.db, prompter_, text);
        // An empty LOTNO, from blank or unusable text, warns and returns false with the field
        // focused.
        if (query.LOTNO.empty()) {
            prompter_.message(MsgKind::Warning, kLotRecallTitle, "ロット番号を入力してください。");
            edtLot->setFocus();
            return false;
        }
        recall_ = lotRecall(*context_.db, query.LOTNO, query.PRDCD);
    } catch (const std::exception& e) {
        db::reportFailure(prompter_, MsgKind::Error, kLotRecallTitle, e);
        return false;
    }
    loaded_ = true;
    // A scanned barcode shows as the lot it names.
    edtLot->setText(q(recall_.LOTNO));
    searchedText_ = recall_.LOTNO;

    std::vector<ui::TGridModel::Row> rows;
    for (const GivenDose& d : recall_.doses) {
        // For example, POSTCD 100-0001, ADR1 A and ADR2 B give "〒100-0001 A B". With no postal
        // code the address starts at ADR1.
        std::string address = d.POSTCD.empty() ? d.ADR1 : "〒" + d.POSTCD + " " + d.ADR1;
        if (!d.ADR2.empty()) address += " " + d.ADR2;
        rows.push_back({d.ID, q(d.NAME), q(d.KANA), ui::gridDate(d.BIRTH), q(address), q(d.TEL), q(d.KEITAI),
                        ui::gridDate(d.JDTE), q(d.WNAME + " " + std::to_string(d.RNO) + "回"), q(d.PRDNM)});
    }
    model->clearSort();
    model->setRows({"ID", "NAME", "KANA", "BIRTH", "ADR", "TEL", "KEITAI", "JDTE", "DOSE", "PRDNM"}, std::move(rows));
    const std::string products = productsText(recall_);
    // The label shows the patient count from recall_.patients apart from the dose count, since one
    // patient may have several doses from the lot.
    lblProducts->setText(q((products.empty() ? std::string("製品 登録なし") : "製品 " + products) + "　対象者 "
                           + std::to_string(recall_.patients) + " 名・接種 " + std::to_string(recall_.doses.size())
                           + " 件"));
    if (model->rowCount() > 0) dbgPatients->selectRow(0);
    enableOutput();
    // A lot with no doses still counts as a successful search, but the output buttons stay
    // disabled.
    if (recall_.doses.empty())
        prompter_.message(MsgKind::Information, kLotRecallTitle,
                          "ロット「" + recall_.LOTNO + "」を接種した患者はいません。");
    return true;
}

void TFrmLotRecall::enableOutput()
{
    const bool any = loaded_ && !recall_.doses.empty();
    bbtnPrint->setEnabled(any);
    bbtnCsv->setEnabled(any);
}

bool TFrmLotRecall::current()
{
    // A search started from here succeeds only when it also finds doses, so output never runs on
    // an empty result.
    if (!loaded_ || edtLot->text().toStdString() != searchedText_) return search() && !recall_.doses.empty();
    return true;
}

void TFrmLotRecall::bbtnPrintClick()
{
    if (!current()) return;
    print::Document doc;
    try {
        ui::BusyCursor busy;
        // The printed-at time comes from clock_, which is built on the database connection.
        doc = lotRecallDocument(recall_, printedAtText(clock_->now()));
    } catch (const std::exception& e) {
        db::reportFailure(prompter_, MsgKind::Error, kLotRecallTitle, e);
        return;
    }
    print::showPreview(std::move(doc), prompter_, this);
}

void TFrmLotRecall::bbtnCsvClick()
{
    if (!current()) return;
    // The suggested file name carries the lot number, for example "ロット回収_AB123.csv".
    saveCsvAs(this, prompter_, kLotRecallTitle, QStringLiteral("ロット回収_%1.csv").arg(q(recall_.LOTNO)),
              lotRecallCsvLines(recall_));
}

} // namespace rimo::reports
