/*
 * Registers, updates and deletes one patient, looked up by the number in nedtID. Every way of
 * landing on a number ends in Proc_DspKanja: leaving the field, picking from the search dialog,
 * saving and deleting. Proc_DspKanja asks the PatientRegister for that patient and fills every
 * field, or resets them all when none is returned. Saving gathers the fields into a Patient
 * through entries and hands it to the register, which can name a refused field that fieldOf turns
 * into the widget to focus. TNameEdit fills the kana field from the reading of what the input
 * method commits into the name field.
 */
#include "masters/FrmMntKanja.h"

#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Failure.h"
#include "masters/FrmSrcKanja.h"
#include "schedule/DateRules.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"
#include "ui/Style.h"

namespace rimo::ui {
namespace {

// The register's own title heads every message this screen shows.
const char* const kTitle = PatientRegister::kTitle;

// This local variant also fixes the field to the given width and a height of 24, and keeps the
// input method on unless told otherwise.
QLineEdit* textField(const char* name, int maxLength, int width, const char* hint, QWidget* parent,
                     bool inputMethod = true)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    edit->setFixedSize(width, 24);
    edit->setToolTip(QString::fromUtf8(hint));
    // Numbers and addresses of the net are typed without the input method.
    if (!inputMethod) edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    return edit;
}

std::string textOf(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

} // namespace

void TNameEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // The committed and pre-edit strings are taken from the event before it is passed on to
    // QLineEdit.
    const QString committed = event->commitString();
    const QString preedit = event->preeditString();
    QLineEdit::inputMethodEvent(event);
    // Qt hands over the committed text and the pre-edit text but no reading
    // of its own; the capture takes the reading from the kana pre-edit.
    if (!committed.isEmpty() && kana_) {
        // The reading is produced only when text is committed and a kana field is set.
        const QString reading = QString::fromStdString(capture_.commit(committed.toStdString()));
        // The reading is cut to the kana field's free room. With a limit of 40 and 36 characters
        // already there, only the first 4 characters of the reading are appended; with no room,
        // nothing is added.
        const int room = kana_->maxLength() - int(kana_->text().size());
        if (room > 0) kana_->setText(kana_->text() + reading.left(room));
    }
    // A new pre-edit updates the captured state, and an event that carries neither committed nor
    // pre-edit text resets it.
    if (!preedit.isEmpty())
        capture_.preedit(preedit.toStdString());
    else if (committed.isEmpty())
        capture_.reset();
}

TFrmMntKanja::TFrmMntKanja(AppContext& context, QWidget* parent)
    : TFrmBase(parent), context_(context), register_(*context.db, context.prompter, context.session.Fnora)
{
    setObjectName(QStringLiteral("TFrmMntKanja"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTitle(QString::fromUtf8(kTitle));

    // Required items.
    auto* required = new QGroupBox(QStringLiteral("　必　須　項　目　"), pnlClient);
    nedtID = new TNumberEdit(required);
    nedtID->setObjectName(QStringLiteral("nedtID"));
    // The patient number takes up to 10 digits. A value above kMaxPatientId is reported when the
    // focus leaves the field.
    nedtID->setLimits(0, 9999999999LL, 10);
    nedtID->setFixedSize(110, 24);
    nedtID->setToolTip(QStringLiteral("患者番号を入力してください。"));
    sbSrc = makeSearchButton(required);
    edtKana = textField("edtKana", PatientLimits::kana, 300, "フリガナ項目です。自動で入力されます。", required);
    edtKana->setFixedHeight(20);
    edtKana->setFont(screenFont(12));
    edtKana->setFocusPolicy(Qt::ClickFocus); // skipped by Tab and Enter
    edtName = new TNameEdit(required);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(PatientLimits::name);
    edtName->setFixedSize(300, 24);
    edtName->setToolTip(QStringLiteral("患者氏名を入力してください。"));
    // The name field writes the readings it captures into this kana field.
    edtName->setKanaField(edtKana);
    rgSex = new QGroupBox(QStringLiteral("　性　別　"), required);
    rgSex->setObjectName(QStringLiteral("rgSex"));
    rgSex->setFixedSize(200, 48);
    auto* sexes = new QHBoxLayout(rgSex);
    sexes->setContentsMargins(10, 0, 10, 2);
    rdSex[0] = new QRadioButton(QStringLiteral("男性"), rgSex);
    rdSex[1] = new QRadioButton(QStringLiteral("女性"), rgSex);
    for (QRadioButton* r : rdSex) sexes->addWidget(r, 1);
    // Male is checked by default until a patient is shown.
    rdSex[0]->setChecked(true);
    pdeBirth = new TplDateEdit(required);
    pdeBirth->setObjectName(QStringLiteral("pdeBirth"));
    pdeBirth->setFixedSize(130, 24);
    pdeBirth->setToolTip(QStringLiteral("生年月日を入力してください。"));
    lblBIRTH = new TWakuLabel(QString(), required);
    lblBIRTH->setObjectName(QStringLiteral("lblBIRTH"));
    lblBIRTH->setFixedSize(230, 24);
    lblAGE = new TWakuLabel(QString(), required);
    lblAGE->setObjectName(QStringLiteral("lblAGE"));
    lblAGE->setFixedSize(90, 24);

    auto* req = new QGridLayout(required);
    req->setContentsMargins(10, 8, 10, 8);
    req->setHorizontalSpacing(6);
    req->setVerticalSpacing(4);
    auto* number = new QHBoxLayout;
    number->setSpacing(4);
    number->addWidget(nedtID);
    number->addWidget(sbSrc);
    number->addStretch(1);
    req->addWidget(fieldLabel(QStringLiteral("患者番号"), required, 80), 0, 0);
    req->addLayout(number, 0, 1);
    req->addWidget(edtKana, 1, 1);
    req->addWidget(fieldLabel(QStringLiteral("氏　名"), required, 80), 2, 0);
    req->addWidget(edtName, 2, 1);
    req->addWidget(rgSex, 3, 1);
    auto* birth = new QHBoxLayout;
    birth->setSpacing(6);
    birth->addWidget(pdeBirth);
    birth->addWidget(lblBIRTH);
    birth->addWidget(lblAGE);
    birth->addStretch(1);
    req->addWidget(fieldLabel(QStringLiteral("生年月日"), required, 80), 4, 0);
    req->addLayout(birth, 4, 1);
    req->setColumnStretch(1, 1);

    // Optional items.
    auto* optional = new QGroupBox(QStringLiteral("　任　意　項　目　"), pnlClient);
    edtPost = textField("edtPost", PatientLimits::postcd, 100, "郵便番号を入力してください。", optional, false);
    edtAdr1 = textField("edtAdr1", PatientLimits::adr, 440, "住所１を入力してください。", optional);
    edtAdr2 = textField("edtAdr2", PatientLimits::adr, 440, "住所２を入力してください。", optional);
    edtTEL = textField("edtTEL", PatientLimits::tel, 170, "電話番号を入力してください。", optional, false);
    edtFAX = textField("edtFAX", PatientLimits::fax, 170, "ＦＡＸ番号を入力してください。", optional, false);
    edtKeitai = textField("edtKeitai", PatientLimits::keitai, 170, "携帯番号を入力してください。", optional, false);
    edtEMail = textField("edtEMail", PatientLimits::mail, 360, "Eメールアドレスを入力してください。", optional, false);
    edtBiko = textField("edtBiko", PatientLimits::biko, 480, "備考を入力してください。", optional);

    auto* opt = new QGridLayout(optional);
    opt->setContentsMargins(10, 8, 10, 8);
    opt->setHorizontalSpacing(6);
    opt->setVerticalSpacing(6);
    auto* post = new QHBoxLayout;
    post->setSpacing(6);
    post->addWidget(edtPost);
    post->addWidget(new QLabel(QStringLiteral("(XXX-XXXX)"), optional));
    post->addStretch(1);
    opt->addWidget(fieldLabel(QStringLiteral("郵便番号"), optional, 80), 0, 0);
    opt->addLayout(post, 0, 1);
    opt->addWidget(fieldLabel(QStringLiteral("住所１"), optional, 80), 1, 0);
    opt->addWidget(edtAdr1, 1, 1);
    opt->addWidget(fieldLabel(QStringLiteral("住所２"), optional, 80), 2, 0);
    opt->addWidget(edtAdr2, 2, 1);
    auto* phones = new QHBoxLayout;
    phones->setSpacing(6);
    phones->addWidget(edtTEL);
    phones->addSpacing(20);
    phones->addWidget(fieldLabel(QStringLiteral("FAX"), optional, 80));
    phones->addWidget(edtFAX);
    phones->addStretch(1);
    opt->addWidget(fieldLabel(QStringLiteral("TEL"), optional, 80), 3, 0);
    opt->addLayout(phones, 3, 1);
    opt->addWidget(fieldLabel(QStringLiteral("携帯"), optional, 80), 4, 0);
    opt->addWidget(edtKeitai, 4, 1);
    opt->addWidget(fieldLabel(QStringLiteral("Email"), optional, 80), 5, 0);
    opt->addWidget(edtEMail, 5, 1);
    opt->addWidget(fieldLabel(QStringLiteral("備　考"), optional, 80), 6, 0);
    opt->addWidget(edtBiko, 6, 1);
    opt->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->addWidget(required);
    layout->addWidget(optional);
    layout->addStretch(1);

    bbtnExec = addButton(QStringLiteral("　登　録"), QStringLiteral("ok"));
    bbtnExec->setObjectName(QStringLiteral("bbtnExec"));
    bbtnDel = addButton(QStringLiteral("　削　除"), QStringLiteral("cancel"));
    bbtnDel->setObjectName(QStringLiteral("bbtnDel"));
    // Delete is enabled only while Proc_DspKanja has found a stored patient.
    bbtnDel->setEnabled(false);

    // Tab runs from the number through the name, both sex buttons, the birth date and the optional
    // fields to the register button; the kana field and the search button are not in the chain.
    QWidget* const order[] = {nedtID,  edtName, rdSex[0], rdSex[1],  pdeBirth, edtPost, edtAdr1,
                              edtAdr2, edtTEL,  edtFAX,   edtKeitai, edtEMail, edtBiko, bbtnExec};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // The form itself filters the number field's events, see eventFilter.
    nedtID->installEventFilter(this);
    connect(sbSrc, &QToolButton::clicked, this, &TFrmMntKanja::sbSrcClick);
    // Emptying the name also empties the kana, so no reading is left without a name.
    connect(edtName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) edtKana->clear();
    });
    // The birth date text and the age follow every change of the date.
    connect(pdeBirth, &TplDateEdit::dateChanged, this, &TFrmMntKanja::Proc_DispAge);
    connect(bbtnExec, &QPushButton::clicked, this, &TFrmMntKanja::bbtnExecClick);
    connect(bbtnDel, &QPushButton::clicked, this, &TFrmMntKanja::bbtnDelClick);

    setFixedSize(640, 570);
    setDatePrompter(this, context_.prompter);
}

void TFrmMntKanja::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // Only the first show loads the patient for the current number and puts the focus on the
    // number field.
    if (shown_) return;
    shown_ = true;
    Proc_DspKanja();
    nedtID->setFocus();
}

bool TFrmMntKanja::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the number field for another control of this screen shows
    // that number; a message box or another window taking the focus does not.
    if (watched == nedtID && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) nedtIDExit();
    }
    return TFrmBase::eventFilter(watched, event);
}

void TFrmMntKanja::nedtIDExit()
{
    // A number above kMaxPatientId goes through checkPatientFits for its message, and the lookup
    // still runs afterwards.
    if (nedtID->value() > kMaxPatientId) {
        Patient p;
        p.ID = nedtID->value();
        checkPatientFits(p, context_.prompter, kTitle);
    }
    Proc_DspKanja();
}

void TFrmMntKanja::Proc_DspKanja()
{
    std::optional<Patient> p;
    try {
        // A failed lookup is reported and then treated as no patient, so the fields are reset.
        p = register_.Proc_DspKanja(nedtID->value());
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, kTitle, e);
    }
    bbtnDel->setEnabled(p.has_value());
    // With no patient, a default Patient supplies the values, so every field is reset in the same
    // pass.
    const Patient shown = p.value_or(Patient{});
    edtName->setText(QString::fromStdString(shown.NAME));
    edtKana->setText(QString::fromStdString(shown.KANA));
    // SEX 1 checks female; any other value checks male.
    rdSex[shown.SEX == 1 ? 1 : 0]->setChecked(true);
    pdeBirth->setDate(shown.BIRTH);
    edtPost->setText(QString::fromStdString(shown.POSTCD));
    edtAdr1->setText(QString::fromStdString(shown.ADR1));
    edtAdr2->setText(QString::fromStdString(shown.ADR2));
    edtTEL->setText(QString::fromStdString(shown.TEL));
    edtKeitai->setText(QString::fromStdString(shown.KEITAI));
    edtFAX->setText(QString::fromStdString(shown.FAX));
    edtEMail->setText(QString::fromStdString(shown.MAIL));
    edtBiko->setText(QString::fromStdString(shown.BIKO));
    // The age labels are also refreshed here, after every field has been set.
    Proc_DispAge();
}

void TFrmMntKanja::Proc_DispAge()
{
    const Date birth = pdeBirth->date();
    const QDate today = QDate::currentDate(); // the age counts on the workstation's date
    lblBIRTH->setText(QString::fromStdString(birthText(birth)));
    // ageText takes today's date first and the birth date second.
    lblAGE->setText(
        QString::fromStdString(schedule::ageText(Date::fromYmd(today.year(), today.month(), today.day()), birth)));
}

Patient TFrmMntKanja::entries() const
{
    Patient p;
    p.ID = nedtID->value();
    p.KANA = textOf(edtKana);
    p.NAME = textOf(edtName);
    // Female is stored as 1 and male as 0, matching how Proc_DspKanja reads SEX.
    p.SEX = rdSex[1]->isChecked() ? 1 : 0;
    p.BIRTH = pdeBirth->date();
    p.POSTCD = textOf(edtPost);
    p.ADR1 = textOf(edtAdr1);
    p.ADR2 = textOf(edtAdr2);
    p.TEL = textOf(edtTEL);
    p.KEITAI = textOf(edtKeitai);
    p.FAX = textOf(edtFAX);
    p.MAIL = textOf(edtEMail);
    p.BIKO = textOf(edtBiko);
    return p;
}

QWidget* TFrmMntKanja::fieldOf(PatientField field) const
{
    switch (field) {
    case PatientField::ID: return nedtID;
    case PatientField::KANA: return edtKana;
    case PatientField::NAME: return edtName;
    // SEX maps to the first radio button, so a refused sex puts the focus on 男性.
    case PatientField::SEX: return rdSex[0];
    case PatientField::BIRTH: return pdeBirth;
    case PatientField::POSTCD: return edtPost;
    case PatientField::ADR1: return edtAdr1;
    case PatientField::ADR2: return edtAdr2;
    case PatientField::TEL: return edtTEL;
    case PatientField::KEITAI: return edtKeitai;
    case PatientField::FAX: return edtFAX;
    case PatientField::MAIL: return edtEMail;
    case PatientField::BIKO: return edtBiko;
    case PatientField::None: return nullptr;
    }
    // Reached only for a value outside the listed enumerators, which gets no widget, like None.
    return nullptr;
}

void TFrmMntKanja::sbSrcClick()
{
    // A cancelled search changes nothing.
    if (const auto id = pickPatient(context_, this)) {
        nedtID->setValue(*id);
        Proc_DspKanja();
        nedtID->setFocus();
    }
}

void TFrmMntKanja::bbtnExecClick()
{
    PatientField focus = PatientField::None;
    bool saved = false;
    try {
        // save can set focus to the field it refused; otherwise focus stays None. A thrown failure
        // is reported, and the screen is left as typed.
        saved = register_.save(entries(), &focus);
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, kTitle, e);
        return;
    }
    // After a save, the stored patient is read back and shown, which also enables delete.
    if (saved) {
        Proc_DspKanja();
        nedtID->setFocus();
    } else if (QWidget* field = fieldOf(focus)) {
        field->setFocus();
    }
}

void TFrmMntKanja::bbtnDelClick()
{
    bool removed = false;
    try {
        // remove decides whether the deletion goes ahead; a false result leaves the screen as it
        // is.
        removed = register_.remove(nedtID->value());
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, kTitle, e);
        return;
    }
    if (!removed) return;
    // The same number is looked up again, so the fields show what is now stored for it.
    Proc_DspKanja();
    nedtID->setFocus();
}

} // namespace rimo::ui
