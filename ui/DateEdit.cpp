#include "ui/DateEdit.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include "core/Era.h"
#include "ui/DatePopup.h"
#include "ui/FrmBase.h"
#include "ui/Icons.h"

namespace rimo::ui {
namespace {

constexpr const char* kNotADate = "日付を正しく入力してください。";

QString defaultPattern(DateMode mode)
{
    return mode == DateMode::Day ? "yyyy/mm/dd" : "yyyy/mm";
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Signs that end a part while the parts are typed one by one.
bool isSeparator(QChar c)
{
    return QStringLiteral("/.-年月日").contains(c);
}

} // namespace

TplDateEdit::TplDateEdit(QWidget* parent, DateMode mode)
    : QLineEdit(parent), mode_(mode), pattern_(defaultPattern(mode))
{
    QAction* pick = addAction(rimoIcon("calendar"), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("カレンダー (Alt+↓)"));
    connect(pick, &QAction::triggered, this, &TplDateEdit::showCalendar);
    connect(this, &QLineEdit::returnPressed, this, &TplDateEdit::leave);
}

void TplDateEdit::setPrompter(Prompter* prompter, std::string title)
{
    prompter_ = prompter;
    title_ = std::move(title);
}

void TplDateEdit::setMode(DateMode mode)
{
    mode_ = mode;
    pattern_ = defaultPattern(mode);
    setDate(date_);
}

void TplDateEdit::setDisplayFormat(const QString& pattern)
{
    pattern_ = pattern;
    setDate(date_);
}

std::optional<Date> TplDateEdit::typedDate() const
{
    const auto typed = parseDateEntry(text(), mode_);
    if (typed && (!typed->isNull() || allowEmpty_)) return typed;
    return std::nullopt;
}

Date TplDateEdit::date() const
{
    return typedDate().value_or(date_);
}

void TplDateEdit::setDate(Date date)
{
    if (date && mode_ == DateMode::YearMonth) date = Date::fromYmd(date.year(), date.month(), 1);
    const bool changed = date != date_;
    date_ = date;
    showPieces(date);
    if (changed) emit dateChanged();
}

void TplDateEdit::showPieces(Date date)
{
    pieces_.clear();
    QString shown;
    for (const DatePiece& p : formatDatePieces(date, pattern_.toStdString())) {
        pieces_.push_back({p.part, QString::fromStdString(p.text), p.digits});
        shown += pieces_.back().text;
    }
    typing_ = -1;
    setText(shown);
}

bool TplDateEdit::commit()
{
    const auto typed = typedDate();
    if (!typed) {
        showPieces(date_);
        return false;
    }
    setDate(*typed);
    return true;
}

// The field is left (or Enter pressed) with what was typed: a text that is
// no date is refused once the focus change is over, so that a click that
// left the field is finished before the warning shows.
void TplDateEdit::leave()
{
    if (commit() || refusing_) return;
    refusing_ = true;
    QTimer::singleShot(0, this, [this] {
        refusing_ = false;
        if (!isVisible()) return;
        if (prompter_) prompter_->message(MsgKind::Warning, title_, kNotADate);
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

void TplDateEdit::focusInEvent(QFocusEvent* event)
{
    typing_ = -1;
    QLineEdit::focusInEvent(event);
}

void TplDateEdit::focusOutEvent(QFocusEvent* event)
{
    // A popup (the calendar) or another window taking the focus does not
    // leave the field.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) leave();
    QLineEdit::focusOutEvent(event);
}

void TplDateEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (inParts() && !hasSelectedText()) selectPiece(current());
}

void TplDateEdit::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Down && mods == Qt::AltModifier) || (key == Qt::Key_F4 && mods == Qt::NoModifier)) {
        showCalendar();
        return;
    }
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Up: step(1); return;
        case Qt::Key_Down: step(-1); return;
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (!inParts()) break;
            moveToPart(key == Qt::Key_Left ? -1 : 1);
            return;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            if (!inParts() || wholeSelected()) break;
            {
                const int piece = current();
                const bool oneDigit = key == Qt::Key_Backspace && typing_ == piece && !hasSelectedText();
                setPieceText(piece, oneDigit ? pieces_[size_t(piece)].text.chopped(1) : QString());
                typing_ = piece;
            }
            return;
        default: break;
        }
    }
    // A pasted text is a whole new date, not a part of one.
    if (event->matches(QKeySequence::Paste) && inParts()) selectAll();
    const bool typing = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typing && typeInParts(event->text())) return;
    // Any other sign starts a whole new text.
    if (typing && inParts() && !event->text().isEmpty() && event->text().front().isPrint()) selectAll();
    QLineEdit::keyPressEvent(event);
}

void TplDateEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    if (event->preeditString().isEmpty() && event->replacementLength() == 0 && typeInParts(committed)) {
        event->accept();
        return;
    }
    if (!committed.isEmpty() && inParts()) selectAll();
    QLineEdit::inputMethodEvent(event);
}

bool TplDateEdit::inParts() const
{
    if (pieces_.empty()) return false;
    QString joined;
    for (const Piece& p : pieces_) joined += p.text;
    return joined == text();
}

bool TplDateEdit::wholeSelected() const
{
    return hasSelectedText() && selectedText() == text();
}

int TplDateEdit::start(int piece) const
{
    int at = 0;
    for (int i = 0; i < piece; ++i) at += int(pieces_[size_t(i)].text.size());
    return at;
}

// The part at the cursor (or at the start of the selection); in the text
// between two parts, the next part.
int TplDateEdit::current() const
{
    const int at = hasSelectedText() ? selectionStart() : cursorPosition();
    int last = -1;
    for (int i = 0; i < int(pieces_.size()); ++i) {
        if (pieces_[size_t(i)].part == DatePart::Text) continue;
        if (at <= start(i) + int(pieces_[size_t(i)].text.size())) return i;
        last = i;
    }
    return last;
}

int TplDateEdit::neighbour(int piece, int direction) const
{
    for (int i = piece + direction; i >= 0 && i < int(pieces_.size()); i += direction)
        if (pieces_[size_t(i)].part != DatePart::Text) return i;
    return -1;
}

void TplDateEdit::selectPiece(int piece)
{
    typing_ = -1;
    if (piece < 0) return;
    setSelection(start(piece), int(pieces_[size_t(piece)].text.size()));
}

void TplDateEdit::setPieceText(int piece, const QString& text)
{
    pieces_[size_t(piece)].text = text;
    QString joined;
    for (const Piece& p : pieces_) joined += p.text;
    setText(joined);
    setCursorPosition(start(piece) + int(text.size()));
}

bool TplDateEdit::typeInParts(const QString& typed)
{
    const QString text = typed.normalized(QString::NormalizationForm_KC);
    if (text.isEmpty() || !inParts() || wholeSelected()) return false;
    for (QChar c : text)
        if (!isDigit(c) && !isSeparator(c)) return false;
    for (QChar c : text) {
        if (isDigit(c))
            typeDigit(c);
        else
            moveToPart(1);
    }
    return true;
}

// The first digit typed into a part replaces it; the next ones follow it
// until the part is full, and then run on into the next part.
void TplDateEdit::typeDigit(QChar digit)
{
    int piece = current();
    if (piece < 0) return;
    if (typing_ == piece && !hasSelectedText()) {
        const QString& now = pieces_[size_t(piece)].text;
        if (now.size() < pieces_[size_t(piece)].digits) {
            setPieceText(piece, now + digit);
            return;
        }
        piece = neighbour(piece, 1);
        if (piece < 0) {
            QApplication::beep();
            return;
        }
    }
    setPieceText(piece, QString(digit));
    typing_ = piece;
}

// To the previous or next part. A text that reads as a date is shown in the
// display pattern again on the way (2027/1 becomes 2027/01).
void TplDateEdit::moveToPart(int direction)
{
    int target;
    if (wholeSelected()) {
        target = direction < 0 ? neighbour(-1, 1) : neighbour(int(pieces_.size()), -1);
    } else {
        const int from = current();
        const int next = neighbour(from, direction);
        target = next < 0 ? from : next;
    }
    if (const auto typed = typedDate(); typed && !typed->isNull()) showPieces(*typed);
    selectPiece(target);
}

// Up/Down: the part at the cursor (the last part when the text is not made
// of parts) one step on; the field takes the new date at once.
void TplDateEdit::step(int steps)
{
    const auto typed = typedDate();
    if (!typed || typed->isNull()) {
        QApplication::beep();
        return;
    }
    DatePart part = mode_ == DateMode::Day ? DatePart::Day : DatePart::Month;
    if (inParts() && !wholeSelected() && current() >= 0) part = pieces_[size_t(current())].part;
    setDate(stepDate(*typed, part, steps));
    for (int i = 0; i < int(pieces_.size()); ++i)
        if (pieces_[size_t(i)].part == part) {
            selectPiece(i);
            break;
        }
}

void TplDateEdit::showCalendar()
{
    auto* popup = new DatePopup(this, date());
    connect(popup, &DatePopup::picked, this, [this](Date picked) {
        setDate(picked);
        selectAll();
    });
    popup->show();
    popup->calendar()->setFocus();
}

void setDatePrompter(TFrmBase* screen, Prompter& prompter)
{
    const std::string title = screen->title().toStdString();
    for (TplDateEdit* field : screen->findChildren<TplDateEdit*>()) field->setPrompter(&prompter, title);
}

} // namespace rimo::ui
