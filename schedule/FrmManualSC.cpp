#include "schedule/FrmManualSC.h"

#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "daily/FrmMeiVakzin.h"
#include "db/Failure.h"
#include "masters/FrmSrcKanja.h"
#include "schedule/AutoSchedule.h"
#include "schedule/FrmMntSC.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"
#include "ui/Panel.h"
#include "ui/Style.h"

namespace rimo::ui {
namespace {

TWakuLabel* shownValue(const char* name, int width, QWidget* parent)
{
    auto* label = new TWakuLabel(QString(), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(width, 24);
    return label;
}

} // namespace

TFrmManualSC::TFrmManualSC(AppContext& context, QWidget* parent)
    : TFrmBase(parent), context_(context), list_(*context.db, context.prompter, context.session.Fnora)
{
    setObjectName(QStringLiteral("TFrmManualSC"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setTitle(QString::fromUtf8(schedule::kMntScBand));

    auto* panel = new TPanel(colour(kCreamBgr), pnlClient);
    nedtID = new TNumberEdit(panel);
    nedtID->setObjectName(QStringLiteral("nedtID"));
    nedtID->setLimits(0, 9999999999LL, 10);
    nedtID->setFixedSize(110, 24);
    nedtID->setToolTip(QStringLiteral("患者番号を入力してください。"));
    sbSrc = makeSearchButton(panel);
    lblKANA = shownValue("lblKANA", 320, panel);
    lblKANA->setFixedHeight(18);
    lblKANA->setFont(screenFont(11));
    lblNAME = shownValue("lblNAME", 320, panel);
    lblBIRTH = shownValue("lblBIRTH", 230, panel);
    lblSEX = shownValue("lblSEX", 60, panel);
    lblSEX->setAlignment(Qt::AlignCenter);
    lblBIKO = shownValue("lblBIKO", 420, panel);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    auto* number = new QHBoxLayout;
    number->setSpacing(4);
    number->addWidget(nedtID);
    number->addWidget(sbSrc);
    number->addStretch(1);
    grid->addWidget(fieldLabel(QStringLiteral("患者番号"), panel, 90, TFieldLabel::Kind::Input), 0, 0);
    grid->addLayout(number, 0, 1);
    grid->addWidget(lblKANA, 1, 1, Qt::AlignLeft);
    grid->addWidget(fieldLabel(QStringLiteral("患者氏名"), panel, 90, TFieldLabel::Kind::Shown), 2, 0);
    grid->addWidget(lblNAME, 2, 1, Qt::AlignLeft);
    auto* birth = new QHBoxLayout;
    birth->setSpacing(6);
    birth->addWidget(lblBIRTH);
    birth->addSpacing(8);
    birth->addWidget(fieldLabel(QStringLiteral("性　別"), panel, 90, TFieldLabel::Kind::Shown));
    birth->addWidget(lblSEX);
    birth->addStretch(1);
    grid->addWidget(fieldLabel(QStringLiteral("生年月日"), panel, 90, TFieldLabel::Kind::Shown), 3, 0);
    grid->addLayout(birth, 3, 1);
    grid->addWidget(fieldLabel(QStringLiteral("備　考"), panel, 90, TFieldLabel::Kind::Shown), 4, 0);
    grid->addWidget(lblBIKO, 4, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(10, 6, 10, 6);
    panelLayout->addLayout(grid);

    model = new TGridModel(this);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    model->setColumns({
        {"WCD", QStringLiteral("CD"), 0, right},
        {"WNAME", QStringLiteral("ワクチン名称"), 0, left},
        {"WSYURNM", QStringLiteral("種別"), 0, left},
        {"RNO", QStringLiteral("回"), 0, right},
        {"SDTE", QStringLiteral("接種日"), 0, left},
        {"JMK", QStringLiteral("実施"), 0, Qt::AlignCenter},
    });
    dbgMei = new TDBGrid(pnlClient);
    dbgMei->setObjectName(QStringLiteral("dbgMei"));
    dbgMei->setGridModel(model);
    // Fixed widths; the vaccine name takes the rest.
    dbgMei->setWidthRule([](int width) {
        const int tenth = width / 10;
        const int name = std::max(width - 40 - (tenth + tenth + 42 + 100 + 42), 40);
        return std::vector<int>{tenth, name, tenth, 42, 100, 42};
    });

    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(dbgMei, 1);

    bbtnAdd = addButton(QStringLiteral("　追　加"), QStringLiteral("run"));
    bbtnAdd->setObjectName(QStringLiteral("bbtnAdd"));
    bbtnUpd = addButton(QStringLiteral("　修　正"), QStringLiteral("calendar"));
    bbtnUpd->setObjectName(QStringLiteral("bbtnUpd"));
    bbtnDel = addButton(QStringLiteral("　削　除"), QStringLiteral("cancel"));
    bbtnDel->setObjectName(QStringLiteral("bbtnDel"));
    bbtnShosai = addButton(QStringLiteral("詳細表示"), QStringLiteral("daylist"));
    bbtnShosai->setObjectName(QStringLiteral("bbtnShosai"));

    nedtID->installEventFilter(this);
    connect(sbSrc, &QToolButton::clicked, this, &TFrmManualSC::sbSrcClick);
    connect(bbtnAdd, &QPushButton::clicked, this, &TFrmManualSC::bbtnAddClick);
    connect(bbtnUpd, &QPushButton::clicked, this, &TFrmManualSC::bbtnUpdClick);
    connect(bbtnDel, &QPushButton::clicked, this, &TFrmManualSC::bbtnDelClick);
    connect(bbtnShosai, &QPushButton::clicked, this, &TFrmManualSC::bbtnShosaiClick);

    resize(741, 573);
    setWindowState(Qt::WindowMaximized);
}

template <typename F>
void TFrmManualSC::guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, kApplicationTitle, e);
    }
}

void TFrmManualSC::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    if (shown_) return;
    shown_ = true;
    Proc_Init();
}

void TFrmManualSC::Proc_Init()
{
    list_.FKNO = FKNO;
    list_.Proc_Init(); // reports its own failure
    if (list_.patientLocked()) {
        nedtID->setValue(list_.patientId());
        showPatient();
    }
    lockPatient(list_.patientLocked());
    // No patient looked up yet: "追加" explains what is missing.
    bbtnAdd->setEnabled(!list_.patientLocked() || list_.canAdd());
    showList();
    dbgMei->applyColumnWidths();
    if (nedtID->isEnabled()) nedtID->setFocus();
}

void TFrmManualSC::lockPatient(bool locked)
{
    nedtID->setEnabled(!locked);
    sbSrc->setEnabled(!locked);
}

void TFrmManualSC::showPatient()
{
    const schedule::PatientPanel& p = list_.patient();
    lblKANA->setText(QString::fromStdString(p.KANA));
    lblNAME->setText(QString::fromStdString(p.NAME));
    lblBIRTH->setText(QString::fromStdString(p.birthText));
    lblSEX->setText(QString::fromStdString(p.sexText));
    bbtnAdd->setEnabled(list_.canAdd());
}

void TFrmManualSC::Proc_DspKanja()
{
    guarded([&] { list_.Proc_DspKanja(nedtID->value()); });
    showPatient();
}

void TFrmManualSC::showList()
{
    std::vector<TGridModel::Row> rows;
    for (const schedule::ManualScRow& r : list_.rows())
        rows.push_back({QVariant::fromValue<long long>(r.KNO), QVariant::fromValue<long long>(r.WCD),
                        QVariant::fromValue<long long>(r.RNO),
                        r.SDTE ? QVariant(QDate(r.SDTE.year(), r.SDTE.month(), r.SDTE.day())) : QVariant(), r.JFLG,
                        r.WPTN, QString::fromStdString(r.SKEY), QString::fromStdString(r.WNAME),
                        QString::fromStdString(r.WSYURNM), QString::fromStdString(r.JMK)});
    // Rows come back in the list's order, so its row numbers hold for the grid.
    model->clearSort();
    model->setRows({"KNO", "WCD", "RNO", "SDTE", "JFLG", "WPTN", "SKEY", "WNAME", "WSYURNM", "JMK"}, std::move(rows));
    const bool any = list_.hasRows();
    bbtnUpd->setEnabled(any);
    bbtnDel->setEnabled(any);
    bbtnShosai->setEnabled(any);
    lblBIKO->setText(QString::fromStdString(list_.remark()));
    selectRow(any ? 0 : -1);
    FKNO = list_.FKNO;
}

void TFrmManualSC::Proc_DispDBG()
{
    guarded([&] { list_.Proc_DispDBG(); });
    showList();
}

void TFrmManualSC::selectRow(int row)
{
    if (row >= 0 && row < model->rowCount()) dbgMei->setCurrentIndex(model->index(row, 0));
}

bool TFrmManualSC::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the number field for another control shows that patient.
    if (watched == nedtID && event->type() == QEvent::FocusOut && nedtID->isEnabled()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) Proc_DspKanja();
    }
    return TFrmBase::eventFilter(watched, event);
}

void TFrmManualSC::sbSrcClick()
{
    if (!nedtID->isEnabled()) return;
    const auto id = pickPatient(context_, this);
    if (!id) return;
    nedtID->setValue(*id);
    Proc_DspKanja();
    nedtID->setFocus();
}

void TFrmManualSC::bbtnAddClick()
{
    bool may = false;
    guarded([&] { may = list_.Func_BefAdd(nedtID->value()); });
    showPatient();
    if (!may) return;
    TFrmMntSC editor(context_, this);
    editor.FUPDKBN = 1;
    editor.FID = int(nedtID->value());
    editor.FKNO = list_.FKNO;
    editor.FWCD = 0;
    if (editor.exec() != QDialog::Accepted) return;
    guarded([&] { list_.Proc_AfterAdd(editor.FKNO); });
    lockPatient(list_.patientLocked());
    showList();
}

void TFrmManualSC::bbtnUpdClick()
{
    const int row = dbgMei->currentRow();
    if (row < 0 || !list_.hasRows()) return;
    const std::string skey = model->value(row, "SKEY").toString().toStdString();
    const int WCD = model->value(row, "WCD").toInt();
    const int WPTN = model->value(row, "WPTN").toInt();
    bool may = false;
    guarded([&] { may = list_.Func_ChkPtn(WCD, WPTN); });
    if (!may) return;
    TFrmMntSC editor(context_, this);
    editor.FUPDKBN = 2;
    editor.FID = int(list_.patientId());
    editor.FKNO = list_.FKNO;
    editor.FWCD = WCD;
    if (editor.exec() != QDialog::Accepted) return;
    int found = -1;
    guarded([&] { found = list_.Proc_AfterUpd(skey); });
    showList();
    selectRow(found);
}

void TFrmManualSC::bbtnDelClick()
{
    const int row = dbgMei->currentRow();
    if (row < 0 || !list_.hasRows()) return;
    // The list's rows are in the grid's order unless a title was clicked.
    const std::string skey = model->value(row, "SKEY").toString().toStdString();
    const int index = list_.findRow(skey);
    if (index < 0) return;
    bool removed = false;
    guarded([&] { removed = list_.Proc_Del(size_t(index)); });
    if (!removed) return;
    // The header went with the last vaccine: the patient may be changed again.
    lockPatient(list_.patientLocked());
    showList();
}

void TFrmManualSC::bbtnShosaiClick()
{
    if (!list_.hasRows()) return;
    TFrmMeiVakzin detail(context_, this);
    detail.FKNO = list_.FKNO;
    detail.exec();
}

} // namespace rimo::ui
