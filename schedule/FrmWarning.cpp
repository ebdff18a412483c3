/*
 * Builds the modal warning dialog shown before a save. It has a heading band, a read-only text
 * area with one finding per line, and a button band with OK and キャンセル. The button box's accepted
 * and rejected signals drive accept and reject, so Esc and closing the window count as cancel. ask
 * is the usual entry point: it builds a dialog on the stack, fills in the lines, and returns true
 * only when exec ends with Accepted.
 */
#include "schedule/FrmWarning.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "schedule/SingleVaccineEditor.h"
#include "ui/Icons.h"
#include "ui/Panel.h"
#include "ui/Style.h"

namespace rimo::ui {

TFrmWarning::TFrmWarning(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmWarning"));
    setWindowTitle(QString::fromUtf8(schedule::kWarningCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(screenFont(13));

    auto* top = new TPanel(colour(kCreamBgr), this);
    top->setFixedHeight(43);
    lblHeading = new QLabel(QString::fromUtf8(schedule::kWarningHeading), top);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    lblHeading->setAlignment(Qt::AlignCenter);
    lblHeading->setFont(screenFont(14, true));
    lblHeading->setStyleSheet(QStringLiteral("color: %1;").arg(colour(kTitleTextBgr).name()));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->addWidget(lblHeading);

    memWarning = new QPlainTextEdit(this);
    memWarning->setObjectName(QStringLiteral("memWarning"));
    memWarning->setReadOnly(true);
    // With NoWrap, a long finding stays on one line and the area scrolls sideways.
    memWarning->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* bottom = new TPanel(colour(kButtonBandBgr), this);
    bottom->setFixedHeight(46);
    auto* buttons = new QDialogButtonBox(bottom);
    bbtnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setIcon(rimoIcon(QStringLiteral("ok")));
    bbtnCancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    bbtnCancel->setIcon(rimoIcon(QStringLiteral("cancel")));
    // Both buttons get the same fixed size so they look even in the centred box.
    for (QPushButton* b : {bbtnOK, bbtnCancel}) b->setFixedSize(103, 33);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(8, 0, 8, 0);
    // The stretches on both sides centre the button box in the band.
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(buttons);
    bottomLayout->addStretch(1);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(memWarning, 1);
    layout->addWidget(bottom);
    resize(732, 318);
}

void TFrmWarning::setLines(const std::vector<std::string>& lines)
{
    QStringList text;
    for (const std::string& line : lines) text << QString::fromStdString(line);
    // Lines are joined with newlines; an empty vector leaves the area empty.
    memWarning->setPlainText(text.join(QLatin1Char('\n')));
}

void TFrmWarning::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the editor that asks.
    if (QWidget* owner = parentWidget()) move(owner->window()->frameGeometry().center() - rect().center());
    // The focus starts on OK, so the default keyboard action continues the save.
    bbtnOK->setFocus();
}

bool TFrmWarning::ask(QWidget* owner, const std::vector<std::string>& lines)
{
    TFrmWarning dialog(owner);
    dialog.setLines(lines);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace rimo::ui
