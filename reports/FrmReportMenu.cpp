/*
 * Opens the records and reports menu, a centred column of three fixed-size buttons that each start
 * one report. The record button asks for a patient through pickPatient and previews that patient's
 * record. The other two buttons each open a screen as a modal dialog on the stack, which exists
 * only while exec runs.
 */
#include "reports/FrmReportMenu.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "db/Failure.h"
#include "db/ServerClock.h"
#include "masters/FrmSrcKanja.h"
#include "print/FrmPreview.h"
#include "reports/FrmLotRecall.h"
#include "reports/FrmMonthlyCounts.h"
#include "reports/RecordPrint.h"
#include "ui/Cursors.h"

namespace rimo::ui {

TFrmReportMenu::TFrmReportMenu(AppContext& context, QWidget* parent) : TFrmBase(parent), context_(context)
{
    setObjectName(QStringLiteral("TFrmReportMenu"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTitle(QStringLiteral("記録・報告"));
    // The base form's close button is relabelled here; it closes the menu itself.
    bbtnClose->setText(QStringLiteral(" 閉じる"));
    bbtnClose->setToolTip(QStringLiteral("処理を終了します。"));

    bbtnRecord = menuButton(QStringLiteral("接種記録"), "bbtnRecord",
                            QStringLiteral("患者を選んで、接種済みのワクチンの記録を印刷します。"));
    bbtnMonthly = menuButton(QStringLiteral("月別接種件数"), "bbtnMonthly",
                             QStringLiteral("月ごと・ワクチンごとの接種件数を集計します。"));
    bbtnRecall = menuButton(QStringLiteral("ロット回収"), "bbtnRecall",
                            QStringLiteral("ロット番号から、そのロットを接種した患者を探します。"));

    auto* column = new QVBoxLayout(pnlClient);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    for (QPushButton* b : {bbtnRecord, bbtnMonthly, bbtnRecall}) column->addWidget(b, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(bbtnRecord, &QPushButton::clicked, this, &TFrmReportMenu::bbtnRecordClick);
    connect(bbtnMonthly, &QPushButton::clicked, this, &TFrmReportMenu::openMonthlyCounts);
    connect(bbtnRecall, &QPushButton::clicked, this, &TFrmReportMenu::openLotRecall);

    // The height is the title, plus three 44-pixel buttons (132), plus two 14-pixel gaps (28),
    // plus 40 for the 20-pixel top and bottom margins, plus the band: the title plus 200 plus the
    // band.
    setFixedSize(300, kTitleHeight + 3 * 44 + 2 * 14 + 40 + kBandHeight);
}

QPushButton* TFrmReportMenu::menuButton(const QString& caption, const char* name, const QString& hint)
{
    auto* button = new QPushButton(caption, pnlClient);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setFixedSize(220, 44);
    // With autoDefault off, a focused menu button does not become the dialog's default button, so
    // Enter does not start a report.
    button->setAutoDefault(false);
    return button;
}

void TFrmReportMenu::bbtnRecordClick()
{
    const auto id = pickPatient(context_, this);
    // An empty result, meaning no patient was picked, does nothing.
    if (id) showRecord(*id);
}

void TFrmReportMenu::showRecord(int id)
{
    CursorSafePrompter prompter(context_.prompter);
    std::optional<print::Document> doc;
    try {
        BusyCursor busy;
        // The record is laid out against the server's date, not the local machine's.
        db::ServerClock clock(*context_.db);
        const auto content = reports::loadRecord(*context_.db, prompter, id, clock.today());
        // An empty content means loadRecord chose not to give a record; any message about it comes
        // from loadRecord, which was given the prompter. No preview opens.
        if (!content) return;
        doc = reports::layoutRecord(*content);
    } catch (const std::exception& e) {
        db::reportFailure(prompter, MsgKind::Error, reports::kRecordTitle, e);
        return;
    }
    // The preview opens outside the try block, after the busy cursor has ended. doc is always set
    // here, because every path that leaves it empty has already returned.
    print::showPreview(std::move(*doc), prompter, this);
}

void TFrmReportMenu::openMonthlyCounts()
{
    // The screen is a stack object, so it is destroyed as soon as exec returns.
    reports::TFrmMonthlyCounts screen(context_, this);
    screen.exec();
}

void TFrmReportMenu::openLotRecall()
{
    reports::TFrmLotRecall screen(context_, this);
    screen.exec();
}

} // namespace rimo::ui
