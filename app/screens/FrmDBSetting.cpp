#include "app/screens/FrmDBSetting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Startup.h"
#include "ui/Icons.h"
#include "ui/KeyPreview.h"
#include "ui/Style.h"

namespace rimo::ui {

TFrmDBSetting::TFrmDBSetting(const Settings& settings, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      settings_(settings), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("データベース設定"));
    setFont(screenFont(13));
    setStyleSheet(focusColourSheet());
    fillBackground(this, colour(kCreamBgr));

    auto* label = new QLabel(QStringLiteral("データソース名"), this);
    edtSource = new QLineEdit(this);
    edtSource->setObjectName(QStringLiteral("edtSource"));
    edtSource->setMaxLength(128);
    edtSource->setMinimumWidth(240);
    edtSource->setAttribute(Qt::WA_InputMethodEnabled, false);
    label->setBuddy(edtSource);

    bbtnSet = new QPushButton(rimoIcon("ok"), QStringLiteral("設　定"), this);
    bbtnCancel = new QPushButton(rimoIcon("cancel"), QStringLiteral("キャンセル"), this);
    for (QPushButton* b : {bbtnSet, bbtnCancel}) {
        // With autoDefault off, neither button becomes the default when it takes focus, so
        // pressing Enter does not press whichever button is focused.
        b->setAutoDefault(false);
        b->setFixedSize(103, 33);
    }

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edtSource, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtnSet);
    buttons->addWidget(bbtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 18, 16, 12);
    layout->setSpacing(16);
    layout->addLayout(row);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    new KeyPreview(this, true);
    connect(bbtnSet, &QPushButton::clicked, this, &TFrmDBSetting::bbtnSetClick);
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmDBSetting::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    // The focus is set on every show, after the base class has handled the event.
    edtSource->setFocus();
}

void TFrmDBSetting::bbtnSetClick()
{
    const std::string typed = edtSource->text().toStdString();
    // The text is checked and kept untrimmed. "abc  " is accepted and stored with its blanks; only
    // a name made of blanks alone is refused, and the dialog then stays open.
    if (!Func_CheckDataSource(typed, settings_, prompter_)) {
        edtSource->setFocus();
        return;
    }
    FSource = typed;
    FPass.clear();
    accept();
}

} // namespace rimo::ui
