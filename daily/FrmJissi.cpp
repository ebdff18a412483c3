/*
 * "実施入力", the dialog that records one dose as given. The caller fills `target` and calls exec. On
 * first show, Proc_Init loads the recording defaults, the vaccine's usable lots and the doctors.
 * The lot field lets the user pick from the list, type a number or scan a barcode. resolveLotField
 * turns its text into `lot_`, on Enter in the field and on "記録". bbtnKirokuClick collects the
 * entries and hands them to Recording::Proc_Record. A refusal keeps the dialog open at the field
 * to mend; any other outcome closes it, Accepted only when a record was written.
 */
#include "daily/FrmJissi.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "db/Failure.h"
#include "ui/DateEdit.h"
#include "ui/Icons.h"
#include "ui/KeyPreview.h"
#include "ui/Labels.h"

namespace rimo::ui {
namespace {

constexpr int kLabelWidth = 90;
constexpr int kNoteLength = 128;
// The popup list of the lot field shows the lot with its product and expiry;
// the field itself holds the lot number alone.
constexpr int kLotListRole = Qt::UserRole + 1;

class LotListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The text is swapped only when painting popup items. An item without the role, or any other
    // view, shows its display text as usual.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant text = index.data(kLotListRole);
        if (text.isValid()) option->text = text.toString();
    }
};

// A framed read-only value of the standard 24-pixel row height.
TWakuLabel* shownValue(const char* name, QWidget* parent)
{
    auto* label = new TWakuLabel(QString(), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedHeight(24);
    return label;
}

QComboBox* choice(const char* name, int width, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedSize(width, 24);
    return box;
}

} // namespace

TFrmJissi::TFrmJissi(AppContext& context, Clock& clock, QWidget* parent)
    : TFrmBase(parent), context_(context), clock_(clock)
{
    setObjectName(QStringLiteral("TFrmJissi"));
    setTitle(QStringLiteral("実施入力"));

    lblPatient = shownValue("lblPatient", pnlClient);
    lblVakzin = shownValue("lblVakzin", pnlClient);

    dtpJDte = new TplDateEdit(pnlClient);
    dtpJDte->setObjectName(QStringLiteral("dtpJDte"));
    // Empty is not accepted: a record always carries a date given.
    dtpJDte->setAllowEmpty(false);
    dtpJDte->setDisplayFormat(QStringLiteral("yyyy\"年\"m\"月\"d\"日\""));
    dtpJDte->setFixedSize(160, 24);
    dtpJDte->setToolTip(QStringLiteral("接種した日を入力してください。"));

    cmbLot = choice("cmbLot", 220, pnlClient);
    cmbLot->setEditable(true);
    cmbLot->setInsertPolicy(QComboBox::NoInsert);
    // No completion: a scan is taken exactly as the scanner typed it.
    cmbLot->setCompleter(nullptr);
    cmbLot->setItemDelegate(new LotListDelegate(cmbLot));
    cmbLot->setMaxVisibleItems(15);
    cmbLot->setToolTip(QStringLiteral("ロットを選ぶか、ロット番号を入力するかバーコードを読み取ってください。"));
    // Enter ends a scan: the field reads it and moves on itself.
    for (QWidget* w : {static_cast<QWidget*>(cmbLot), static_cast<QWidget*>(cmbLot->lineEdit())}) {
        w->setProperty(kOwnEnter, true);
        w->installEventFilter(this);
    }
    cmbLot->lineEdit()->setMaxLength(100);
    // Input method composition is off, so scanned characters arrive as plain key presses.
    cmbLot->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
    lblLot = shownValue("lblLot", pnlClient);

    cmbSite = choice("cmbSite", 160, pnlClient);
    cmbSite->setMaxVisibleItems(12);
    // Item 0 is empty: the site is optional, and a default site that is missing from the list
    // falls back to it in Proc_Init.
    cmbSite->addItem(QString());
    for (const std::string& site : injectionSites()) cmbSite->addItem(QString::fromStdString(site));
    cmbDoc = choice("cmbDoc", 220, pnlClient);
    cmbDoc->setMaxVisibleItems(15);
    edtBiko = new QLineEdit(pnlClient);
    edtBiko->setObjectName(QStringLiteral("edtBiko"));
    edtBiko->setMaxLength(kNoteLength);
    edtBiko->setFixedHeight(24);

    auto* rule = new QFrame(pnlClient);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const auto caption = [this](const QString& text, TFieldLabel::Kind kind = TFieldLabel::Kind::Input) {
        return fieldLabel(text, pnlClient, kLabelWidth, kind);
    };
    grid->addWidget(caption(QStringLiteral("患　者"), TFieldLabel::Kind::Shown), 0, 0);
    grid->addWidget(lblPatient, 0, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("ワクチン"), TFieldLabel::Kind::Shown), 1, 0);
    grid->addWidget(lblVakzin, 1, 1, 1, 2);
    grid->addWidget(rule, 2, 0, 1, 3);
    grid->addWidget(caption(QStringLiteral("実施日")), 3, 0);
    grid->addWidget(dtpJDte, 3, 1, Qt::AlignLeft);
    grid->addWidget(caption(QStringLiteral("ロット")), 4, 0);
    grid->addWidget(cmbLot, 4, 1, Qt::AlignLeft);
    grid->addWidget(lblLot, 5, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("部　位")), 6, 0);
    grid->addWidget(cmbSite, 6, 1, Qt::AlignLeft);
    grid->addWidget(caption(QStringLiteral("医　師")), 7, 0);
    grid->addWidget(cmbDoc, 7, 1, Qt::AlignLeft);
    grid->addWidget(caption(QStringLiteral("備　考")), 8, 0);
    grid->addWidget(edtBiko, 8, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addLayout(grid);
    layout->addStretch(1);

    // "記録" just left of "キャンセル", the band's close button.
    bbtnCancel = bbtnClose;
    bbtnCancel->setText(QStringLiteral("キャンセル"));
    bbtnCancel->setIcon(rimoIcon(QStringLiteral("cancel")));
    bbtnKiroku = makeButton(QStringLiteral("　記　録"), QStringLiteral("ok"), pnlBottom);
    bbtnKiroku->setObjectName(QStringLiteral("bbtnKiroku"));
    // As the default button, "記録" is pressed by Enter in the other fields, so a dose with fitting
    // defaults needs no more than Enter.
    bbtnKiroku->setDefault(true);
    bandLayout()->insertWidget(bandLayout()->indexOf(bbtnCancel), bbtnKiroku);

    connect(bbtnKiroku, &QPushButton::clicked, this, &TFrmJissi::bbtnKirokuClick);
    connect(cmbLot, &QComboBox::activated, this, [this](int index) {
        // Items are added in lots_ order by fillLots, so an item index is an index into lots_;
        // anything out of range clears the lot.
        setLot(index >= 0 && index < int(lots_.size()) ? std::optional<Lot>(lots_[size_t(index)]) : std::nullopt);
    });
    // A lot number typed over the chosen one stands for no lot until it is read.
    connect(cmbLot->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (lot_ && text.toStdString() != lot_->LOTNO) {
            lot_.reset();
            lblLot->clear();
        }
    });

    // Another date given offers the lots usable on that day; the lot chosen
    // or typed stays (the checks say when it has expired by then).
    connect(dtpJDte, &TplDateEdit::dateChanged, this, [this] {
        // Changes before the first show and a cleared date are ignored.
        if (!shown_ || !dtpJDte->date()) return;
        const QString typed = cmbLot->currentText();
        const std::optional<Lot> chosen = lot_;
        try {
            // On failure the old lot list stays, and so do the field and lot_.
            lots_ = Lots(*context_.db, context_.prompter).lotsInUse(target.WCD, dtpJDte->date());
        } catch (const std::exception& e) {
            db::reportFailure(context_.prompter, MsgKind::Error, Recording::kTitle, e);
            return;
        }
        // fillLots empties the edit text, so the typed text and the lot are put back right after.
        fillLots();
        cmbLot->setEditText(typed);
        lot_ = chosen;
    });

    setTabOrder(dtpJDte, cmbLot);
    setTabOrder(cmbLot, cmbSite);
    setTabOrder(cmbSite, cmbDoc);
    setTabOrder(cmbDoc, edtBiko);
    setTabOrder(edtBiko, bbtnKiroku);
    setTabOrder(bbtnKiroku, bbtnCancel);

    resize(600, 372);
    // Date entry problems are shown through the application's prompter.
    setDatePrompter(this, context_.prompter);
}

void TFrmJissi::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    if (shown_) return;
    shown_ = true;
    if (!Proc_Init()) {
        // The failure was reported; the dialog closes once it is up.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // The focus goes to the first entry the defaults left open, or to "記録".
    firstOpenEntry()->setFocus();
}

bool TFrmJissi::Proc_Init()
{
    lblPatient->setText(QStringLiteral("%1　%2").arg(target.ID).arg(QString::fromStdString(target.NAME)));
    lblVakzin->setText(QStringLiteral("%1　%2回目").arg(QString::fromStdString(target.WNAME)).arg(target.RNO));
    dtpJDte->setDate(target.day);
    TrecJissi defaults;
    std::vector<User> doctors;
    try {
        // The three reads share one try: if any fails, nothing is filled and the dialog closes.
        defaults = Recording(*context_.db, context_.prompter, clock_).Func_Defaults(target.WCD, target.day);
        lots_ = Lots(*context_.db, context_.prompter).lotsInUse(target.WCD, target.day);
        doctors = doctorUsers(*context_.db);
    } catch (const std::exception& e) {
        db::reportFailure(context_.prompter, MsgKind::Error, Recording::kTitle, e);
        return false;
    }
    fillLots();
    if (!defaults.LOTNO.empty()) {
        Lot lot;
        lot.PRDCD = defaults.PRDCD;
        lot.LOTNO = defaults.LOTNO;
        lot.PRDNM = defaults.PRDNM;
        lot.WCD = target.WCD;
        // When the default lot is still usable, its full entry from the list is taken, details
        // included, and the last match wins. Otherwise only the product, number and name from the
        // defaults are known.
        for (const Lot& l : lots_)
            if (l.PRDCD == lot.PRDCD && l.LOTNO == lot.LOTNO) lot = l;
        setLot(lot);
    }
    // findText returns -1 for a site not in the list; max with 0 picks the empty item.
    cmbSite->setCurrentIndex(std::max(cmbSite->findText(QString::fromStdString(defaults.SITE)), 0));

    cmbDoc->clear();
    // The empty first item carries an empty id, which stands for "no doctor" in firstOpenEntry and
    // in the stored DOCID.
    cmbDoc->addItem(QString(), QString());
    for (const User& d : doctors)
        cmbDoc->addItem(QString::fromStdString(d.USERNM.empty() ? d.USERID : d.USERNM),
                        QString::fromStdString(d.USERID));
    // A default doctor who is no longer listed selects the empty item.
    cmbDoc->setCurrentIndex(std::max(cmbDoc->findData(QString::fromStdString(defaults.DOCID)), 0));
    return true;
}

void TFrmJissi::fillLots()
{
    cmbLot->clear();
    int widest = cmbLot->width();
    const QFontMetrics metrics = cmbLot->view()->fontMetrics();
    for (size_t i = 0; i < lots_.size(); ++i) {
        const Lot& l = lots_[i];
        const QString list = QString::fromStdString(l.LOTNO + "　" + lotDetailText(l));
        cmbLot->addItem(QString::fromStdString(l.LOTNO), int(i));
        cmbLot->setItemData(int(i), list, kLotListRole);
        cmbLot->setItemData(int(i), list, Qt::ToolTipRole);
        widest = std::max(widest, metrics.horizontalAdvance(list) + 40);
    }
    cmbLot->view()->setMinimumWidth(widest);
    // No item is selected and the field is empty; the caller sets the text or the lot afterwards.
    cmbLot->setCurrentIndex(-1);
    cmbLot->setEditText(QString());
}

void TFrmJissi::setLot(const std::optional<Lot>& lot)
{
    lot_ = lot;
    lblLot->setText(lot ? QString::fromStdString(lotDetailText(*lot)) : QString());
    // The tooltip shows the whole text when the label cuts it off.
    lblLot->setToolTip(lblLot->text());
    if (!lot) return;
    int found = -1;
    for (size_t i = 0; i < lots_.size(); ++i)
        if (lots_[i].PRDCD == lot->PRDCD && lots_[i].LOTNO == lot->LOTNO) found = int(i);
    // A lot outside the list (expired, retired, another vaccine's) is shown
    // as its number; the checks of "記録" say what is wrong with it.
    cmbLot->setCurrentIndex(found);
    cmbLot->setEditText(QString::fromStdString(lot->LOTNO));
}

bool TFrmJissi::resolveLotField()
{
    // The text as typed: a scan's group separators reach the resolver.
    const QString text = cmbLot->currentText();
    // Blank text means no lot, which is accepted.
    if (text.trimmed().isEmpty()) {
        setLot(std::nullopt);
        return true;
    }
    // Text still equal to the chosen lot needs no lookup.
    if (lot_ && text.toStdString() == lot_->LOTNO) return true;
    std::optional<Lot> found;
    try {
        found = Lots(*context_.db, context_.prompter, Recording::kTitle).resolveEntry(text.toStdString(), target.WCD);
    } catch (const std::exception& e) {
        // A failed lookup leaves `found` empty, so it is handled like an unknown entry.
        db::reportFailure(context_.prompter, MsgKind::Error, Recording::kTitle, e);
    }
    if (!found) {
        cmbLot->setFocus();
        cmbLot->lineEdit()->selectAll();
        return false;
    }
    setLot(found);
    return true;
}

bool TFrmJissi::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == cmbLot || watched == cmbLot->lineEdit()) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift is still allowed; Ctrl, Alt or Meta with Enter takes the normal path.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && plain) {
            if (resolveLotField()) {
                if (QWidget* next = nextFocusable(cmbLot)) next->setFocus(Qt::TabFocusReason);
            }
            // Enter is consumed whether or not the text resolved, so no other handler sees it; on
            // failure the focus stays in the field.
            return true;
        }
        // A barcode's group separator (and its neighbours FS, RS, US) arrives
        // as a control character, which a line edit would drop: it is kept,
        // for the resolver to split the barcode's fields at.
        const QString text = key->text();
        // Only a key press whose text is one character is checked.
        if (text.size() == 1 && text.at(0).unicode() >= 0x1C && text.at(0).unicode() <= 0x1F) {
            cmbLot->lineEdit()->insert(text);
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

QWidget* TFrmJissi::fieldOf(JissiField field) const
{
    switch (field) {
    case JissiField::Date: return dtpJDte;
    case JissiField::Lot: return cmbLot;
    case JissiField::Site: return cmbSite;
    case JissiField::Doctor: return cmbDoc;
    case JissiField::Note: return edtBiko;
    }
    // Reached only for a value outside the enum's listed cases; the date field is the fallback.
    return dtpJDte;
}

QWidget* TFrmJissi::firstOpenEntry() const
{
    // Order of checks: lot, then doctor. A lot is asked for only when none is set and some lot is
    // usable; count() > 1 means at least one doctor besides the empty item. Example: a lot already
    // set and no doctor chosen with two doctors listed give cmbDoc.
    if (!lot_ && !lots_.empty()) return cmbLot;
    if (cmbDoc->currentData().toString().isEmpty() && cmbDoc->count() > 1) return cmbDoc;
    return bbtnKiroku;
}

void TFrmJissi::bbtnKirokuClick()
{
    // The date field's pending text is committed first; an invalid date keeps the dialog at that
    // field.
    if (!dtpJDte->commit()) {
        dtpJDte->setFocus();
        return;
    }
    // resolveLotField has already warned and placed the focus.
    if (!resolveLotField()) return;
    TrecJissi entry;
    entry.JDTE = dtpJDte->date();
    // Without a lot, PRDCD, LOTNO and PRDNM stay empty in the entry.
    if (lot_) {
        entry.PRDCD = lot_->PRDCD;
        entry.LOTNO = lot_->LOTNO;
        entry.PRDNM = lot_->PRDNM;
    }
    entry.SITE = cmbSite->currentText().toStdString();
    // The doctor's user id from the item data, not the shown name; empty for the blank item.
    entry.DOCID = cmbDoc->currentData().toString().toStdString();
    entry.BIKO = edtBiko->text().toStdString();
    bool written = false;
    try {
        std::optional<JissiRefusal> refusal;
        written = Recording(*context_.db, context_.prompter, clock_)
                      .Proc_Record(target.KNO, target.WCD, target.RNO, entry, target.seen, &refusal);
        if (refusal) {
            // Refused by the checks: the dialog stays with the field to mend.
            QWidget* field = fieldOf(refusal->field);
            field->setFocus();
            if (field == cmbLot) cmbLot->lineEdit()->selectAll();
            return;
        }
    } catch (const std::exception& e) {
        // An exception leaves `written` false, so the dialog closes as Rejected.
        db::reportFailure(context_.prompter, MsgKind::Error, Recording::kTitle, e);
    }
    // Whatever was said after the checks (a question answered No, a dose
    // changed on another workstation, a failed write) ends the recording; the
    // list is read again behind the dialog.
    done(written ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace rimo::ui
