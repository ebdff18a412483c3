/*
 * Searches patients by kana, phone number, address and sex, and optionally by birth date. It lists
 * the matches in a nine-column grid and hands back the chosen patient's ID. pickPatient runs the
 * dialog modally and yields that ID, or nothing on cancel. The narrowing button runs Proc_DispDBG,
 * which builds a PatientFilter from the fields, calls searchPatients and replaces the grid's rows.
 * The select button and a double click both end in bbtnOkClick, which keeps the current row's ID
 * in FintID and accepts. makeSearchButton builds a standalone magnifier tool button with the
 * tooltip 患者検索.
 */
#include "masters/FrmSrcKanja.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Era.h"
#include "db/Failure.h"
#include "masters/PatientSearch.h"
#include "ui/Cursors.h"
#include "ui/DateEdit.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Icons.h"
#include "ui/Labels.h"

namespace rimo::ui {
namespace {

// Builds a one-line field of fixed size, 24 pixels high, with a length limit and a tooltip.
QLineEdit* textField(const char* name, int maxLength, int width, const QString& hint, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    edit->setFixedSize(width, 24);
    edit->setToolTip(hint);
    return edit;
}

// Draws the magnifier at 32 by 32 pixels at run time: a filled lens circle and a round-capped
// handle running toward the lower right.
QIcon magnifier()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x15, 0x65, 0xC0), 4));
    p.setBrush(QColor(0xE3, 0xF2, 0xFD));
    p.drawEllipse(QRectF(4, 4, 17, 17));
    p.setPen(QPen(QColor(0x6D, 0x4C, 0x41), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    return QIcon(pixmap);
}

// Formats the BIRTH column: the stored grid value is turned back into a date and shown in the form
// eraDate gives.
QString birthColumn(const QVariant& v)
{
    return QString::fromStdString(eraDate(dateOfGridValue(v)));
}

QString sexColumn(const QVariant& v)
{
    // A missing or null value goes to sexText as nullopt, so an unknown sex gets sexText's text
    // instead of showing as 0.
    return QString::fromStdString(sexText(v.isValid() && !v.isNull() ? std::optional<int>(v.toInt()) : std::nullopt));
}

} // namespace

QToolButton* makeSearchButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("sbSrc"));
    button->setIcon(magnifier());
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(24, 24);
    // NoFocus keeps the button out of the tab chain.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(QStringLiteral("患者検索"));
    return button;
}

std::optional<int> pickPatient(AppContext& context, QWidget* parent)
{
    TFrmSrcKanja dialog(context, parent);
    // Only an accepted dialog yields an ID; cancel or closing the window gives nullopt.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog._ID();
}

TFrmSrcKanja::TFrmSrcKanja(AppContext& context, QWidget* parent) : TFrmBase(parent), context_(context)
{
    setObjectName(QStringLiteral("TFrmSrcKanja"));
    setTitle(QStringLiteral("患者検索"));
    setMinimumSize(780, 450);
    // Roomier than the minimum so that dates and numbers fit their columns.
    resize(960, 560);

    edtName = textField("edtName", 50, 200, QStringLiteral("検索したい患者カナ名を入力してください。"), pnlClient);
    edtTel = textField("edtTel", 20, 160, QStringLiteral("検索したい電話番号を入力してください。"), pnlClient);
    // The input method is switched off, so phone numbers are typed directly rather than through
    // conversion.
    edtTel->setAttribute(Qt::WA_InputMethodEnabled, false);
    edtAdr = textField("edtAdr", 50, 300, QStringLiteral("検索したい患者住所を入力してください。"), pnlClient);
    dtpBirth = new TplDateEdit(pnlClient);
    dtpBirth->setObjectName(QStringLiteral("dtpBirth"));
    dtpBirth->setFixedSize(130, 24);
    dtpBirth->setToolTip(QStringLiteral("生年月日を入力してください。"));
    // The picker starts disabled; the cbBirth toggle, connected below, enables it and also decides
    // whether the date filters the search.
    dtpBirth->setEnabled(false);
    // A date picker always holds a date: the workstation's today at first.
    dtpBirth->setAllowEmpty(false);
    const QDate now = QDate::currentDate();
    dtpBirth->setDate(Date::fromYmd(now.year(), now.month(), now.day()));
    cbBirth = new QCheckBox(QStringLiteral("生年月日を条件に使用する"), pnlClient);
    cbBirth->setObjectName(QStringLiteral("cbBirth"));

    rdgSex = new QGroupBox(QStringLiteral("　性　別　"), pnlClient);
    rdgSex->setObjectName(QStringLiteral("rdgSex"));
    auto* sexes = new QHBoxLayout(rdgSex);
    sexes->setContentsMargins(8, 2, 8, 2);
    const char* const sexCaptions[] = {"全て", "男性", "女性"};
    // rdSex[0] to rdSex[2] are 全て, 男性 and 女性; the checked button's index goes into the filter
    // unchanged.
    for (int i = 0; i < 3; ++i) {
        rdSex[i] = new QRadioButton(QString::fromUtf8(sexCaptions[i]), rdgSex);
        sexes->addWidget(rdSex[i], 1);
    }
    rdSex[0]->setChecked(true);
    rdgSex->setFixedWidth(240);

    bbtnSrc = makeButton(QStringLiteral(" 絞込"), QStringLiteral("run"), pnlClient);
    bbtnSrc->setObjectName(QStringLiteral("bbtnSrc"));
    bbtnSrc->setToolTip(QStringLiteral("絞込みを行います。"));

    model = new TGridModel(this);
    model->setSortRule(SortRule::AscendingFirst);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    model->setColumns({
        {"ID", QStringLiteral("ID"), 0, Qt::AlignRight | Qt::AlignVCenter},
        {"NAME", QStringLiteral("患者名"), 0, left},
        {"KANA", QStringLiteral("カナ"), 0, left},
        {"SEX", QStringLiteral("性別"), 0, Qt::AlignCenter, sexColumn},
        {"BIRTH", QStringLiteral("生年月日"), 0, left, birthColumn},
        {"POSTCD", QStringLiteral("郵便番号"), 0, left},
        {"ADR", QStringLiteral("住所"), 0, left},
        {"TEL", QStringLiteral("電話番号"), 0, left},
        {"KEITAI", QStringLiteral("携帯番号"), 0, left},
    });
    dbgMei = new TDBGrid(pnlClient);
    dbgMei->setObjectName(QStringLiteral("dbgMei"));
    dbgMei->setGridModel(model);
    // Each column its share of the grid width less 21 pixels, truncated; at
    // the screen's size the reading takes ten full-width characters and the
    // numbers a mobile number with its hyphens.
    dbgMei->setWidthRule([](int width) {
        // The shares add up to 1.00. At a grid width of 1021 the 1000 pixels give 70, 140, 160,
        // 50, 130, 80, 130, 120 and 120. At other widths, truncation can leave a few pixels
        // unused.
        static const double shares[] = {0.07, 0.14, 0.16, 0.05, 0.13, 0.08, 0.13, 0.12, 0.12};
        std::vector<int> widths;
        for (double s : shares) widths.push_back(int(s * (width - 21)));
        return widths;
    });

    auto* filters = new QGridLayout;
    filters->setHorizontalSpacing(6);
    filters->setVerticalSpacing(6);
    filters->addWidget(fieldLabel(QStringLiteral("患者カナ"), pnlClient, 80), 0, 0);
    filters->addWidget(edtName, 0, 1);
    filters->addWidget(fieldLabel(QStringLiteral("電話番号"), pnlClient, 80), 0, 2);
    filters->addWidget(edtTel, 0, 3);
    filters->addWidget(fieldLabel(QStringLiteral("住　　所"), pnlClient, 80), 1, 0);
    filters->addWidget(edtAdr, 1, 1, 1, 3);
    filters->addWidget(fieldLabel(QStringLiteral("生年月日"), pnlClient, 80), 2, 0);
    auto* birth = new QHBoxLayout;
    birth->setSpacing(10);
    birth->addWidget(dtpBirth);
    birth->addWidget(cbBirth);
    birth->addStretch(1);
    filters->addLayout(birth, 2, 1, 1, 3);
    filters->setColumnStretch(4, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(rdgSex);
    right->addWidget(bbtnSrc, 0, Qt::AlignRight);
    auto* top = new QHBoxLayout;
    top->addLayout(filters, 1);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addWidget(dbgMei, 1);

    bbtnOk = addButton(QStringLiteral("選択"), QStringLiteral("ok"), QStringLiteral("患者を選択します。"));
    bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
    // bbtnCancel is the base's close button under a new label, icon and tooltip, not a second
    // button.
    bbtnCancel = bbtnClose;
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    bbtnCancel->setText(QStringLiteral("キャンセル"));
    bbtnCancel->setIcon(rimoIcon(QStringLiteral("cancel")));
    bbtnCancel->setToolTip(QStringLiteral("キャンセルします。"));
    // Select stays off until a search returns at least one row.
    bbtnOk->setEnabled(false);

    setTabOrder(edtName, edtTel);
    setTabOrder(edtTel, edtAdr);
    setTabOrder(edtAdr, dtpBirth);
    setTabOrder(dtpBirth, cbBirth);

    // The checkbox drives the picker's enabled state directly.
    connect(cbBirth, &QCheckBox::toggled, dtpBirth, &QWidget::setEnabled);
    connect(bbtnSrc, &QPushButton::clicked, this, &TFrmSrcKanja::Proc_DispDBG);
    connect(bbtnOk, &QPushButton::clicked, this, &TFrmSrcKanja::bbtnOkClick);
    connect(dbgMei, &QAbstractItemView::doubleClicked, this, &TFrmSrcKanja::bbtnOkClick);
    setDatePrompter(this, context_.prompter);
}

void TFrmSrcKanja::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // Shows that come from the window system, such as restoring the window, are skipped. Only a
    // show the program asks for clears the sort, reapplies the column widths and puts focus in the
    // kana field.
    if (event->spontaneous()) return;
    model->clearSort();
    dbgMei->applyColumnWidths();
    edtName->setFocus();
}

int TFrmSrcKanja::sexIndex() const
{
    for (int i = 0; i < 3; ++i)
        if (rdSex[i]->isChecked()) return i;
    // If no button is checked, the search falls back to 0, 全て.
    return 0;
}

void TFrmSrcKanja::Proc_DispDBG()
{
    PatientFilter filter;
    filter.kana = edtName->text().toStdString();
    filter.tel = edtTel->text().toStdString();
    filter.address = edtAdr->text().toStdString();
    // The birth date filters only while the box is checked; otherwise filter.birth keeps its
    // default.
    if (cbBirth->isChecked()) filter.birth = dtpBirth->date();
    filter.sexIndex = sexIndex();

    std::vector<TGridModel::Row> rows;
    try {
        // The busy cursor lives only inside the try block, so it is gone before the failure
        // message appears.
        BusyCursor busy;
        // The ID stays a long long, and a missing sex becomes an invalid QVariant, which sexColumn
        // shows as unknown.
        for (const PatientSearchRow& r : searchPatients(*context_.db, filter))
            rows.push_back({QVariant::fromValue<long long>(r.ID), QString::fromStdString(r.NAME),
                            QString::fromStdString(r.KANA), r.SEX ? QVariant(*r.SEX) : QVariant(), gridDate(r.BIRTH),
                            QString::fromStdString(r.POSTCD), QString::fromStdString(r.ADR),
                            QString::fromStdString(r.TEL), QString::fromStdString(r.KEITAI)});
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, "患者検索", e);
        // On a failed search the grid keeps its previous rows and the select button its previous
        // state.
        return;
    }
    model->setRows({"ID", "NAME", "KANA", "SEX", "BIRTH", "POSTCD", "ADR", "TEL", "KEITAI"}, std::move(rows));
    bbtnOk->setEnabled(model->rowCount() > 0);
    // An empty result leaves select disabled and the grid with no sort applied and no current row.
    if (model->rowCount() == 0) return;
    // The first search of the dialog lists by number; a later one keeps the
    // order the user chose by a title.
    if (model->FOldField().isEmpty())
        model->sortByField("ID");
    else
        model->resort();
    dbgMei->setCurrentIndex(model->index(0, 0));
}

void TFrmSrcKanja::bbtnOkClick()
{
    const int row = dbgMei->currentRow();
    // Without a current row nothing happens; otherwise the row's ID is kept for _ID and the dialog
    // is accepted.
    if (row < 0) return;
    FintID = model->value(row, "ID").toInt();
    accept();
}

} // namespace rimo::ui
