/*
 * Builds the login dialog around a LoginCheck, which keeps the attempt count and fills the
 * session. Each press of "ログイン" passes the raw field texts to LoginCheck::attempt and maps the
 * outcome: LoggedIn accepts, GiveUp rejects, and TryAgain puts the focus back in the field the
 * check named with its text selected. A database exception is reported, and the dialog stays open.
 */
#include "app/screens/FrmLogIn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/Failure.h"
#include "ui/Icons.h"
#include "ui/KeyPreview.h"
#include "ui/Style.h"

namespace rimo::ui {
namespace {

QLineEdit* idField(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Both fields take at most 10 characters, so the 24-character cut in the login query never
    // shortens an id typed here.
    edit->setMaxLength(10);
    edit->setFixedWidth(150);
    return edit;
}

} // namespace

TFrmLogIn::TFrmLogIn(db::Database& db, const Settings& settings, Prompter& prompter, Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      prompter_(prompter), check_(db, settings, prompter, session)
{
    setWindowTitle(QStringLiteral("ログイン"));
    setFont(screenFont(13));
    setStyleSheet(focusColourSheet());
    fillBackground(this, Qt::white);
    ensureFolder(settings.folder());

    edtUser = idField(this, "edtUser");
    edtPass = idField(this, "edtPass");
    edtPass->setEchoMode(QLineEdit::Password);
    edtPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // each character shown as "*"
    // Ids and passwords are typed in plain ASCII, never through the input method.
    edtUser->setAttribute(Qt::WA_InputMethodEnabled, false);
    edtPass->setAttribute(Qt::WA_InputMethodEnabled, false);

    Button1 = new QPushButton(rimoIcon("ok"), QStringLiteral("ログイン"), this);
    Button2 = new QPushButton(rimoIcon("cancel"), QStringLiteral("キャンセル"), this);
    for (QPushButton* b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setFixedSize(103, 33);
    }
    // Button2 takes focus only by click, so Tab moves from the user field to the password field to
    // "ログイン".
    Button2->setFocusPolicy(Qt::ClickFocus); // skipped by Tab and Enter

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(10);
    fields->addWidget(new QLabel(QStringLiteral("ユーザーＩＤ"), this), 0, 0);
    fields->addWidget(edtUser, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("パスワード"), this), 1, 0);
    fields->addWidget(edtPass, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 16, 12);
    layout->setSpacing(18);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(edtUser, edtPass);
    setTabOrder(edtPass, Button1);

    new KeyPreview(this, true);
    connect(Button1, &QPushButton::clicked, this, &TFrmLogIn::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmLogIn::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    edtUser->setFocus();
}

void TFrmLogIn::Button1Click()
{
    LoginCheck::Outcome outcome;
    try {
        outcome = check_.attempt(edtUser->text().toStdString(), edtPass->text().toStdString());
    } catch (const std::exception& e) {
        // The attempt counts; the user sees what the database said.
        db::reportFailure(prompter_, MsgKind::Error, "ログイン", e);
        // No outcome is read on this path, so the dialog stays open even on a third attempt. The
        // count has still risen, so the next failed attempt gives GiveUp.
        return;
    }
    switch (outcome) {
    case LoginCheck::Outcome::LoggedIn: accept(); return;
    case LoginCheck::Outcome::GiveUp: reject(); return;
    case LoginCheck::Outcome::TryAgain: {
        // The check names the user field for an unknown or mismatched id and the password field
        // for a wrong password.
        QLineEdit* field = check_.focus() == LoginCheck::Focus::User ? edtUser : edtPass;
        field->setFocus();
        field->selectAll();
        return;
    }
    }
}

} // namespace rimo::ui
