#include "ui/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "ui/MessageLayout.h"
#include "ui/Style.h"

namespace rimo::ui {
namespace {

QMessageBox::Icon iconOf(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Warning: return QMessageBox::Warning;
    case MsgKind::Information: return QMessageBox::Information;
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The widest a message line may be before it is broken.
constexpr int kMessageWidth = 560;

// Sets the box's text laid out by phrase and widens its label so that no
// line is wrapped again in the middle of a word.
void setMessage(QMessageBox& box, const std::string& text)
{
    box.setFont(screenFont(13));
    const QFontMetrics metrics(box.font());
    const QString laidOut = layoutMessage(messageText(text), metrics, kMessageWidth);
    box.setText(laidOut);
    const int width = std::min(widestLine(laidOut, metrics), kMessageWidth) + 8;
    box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { min-width: %1px; }").arg(width));
}

// A box shows the ordinary arrow even while a long operation shows the
// hourglass, and the hourglass comes back after the box.
int showBox(QMessageBox& box)
{
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = box.exec();
    if (busy) QApplication::restoreOverrideCursor();
    return result;
}

} // namespace

QString messageText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

QWidget* QtPrompter::parentWindow() const
{
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return owner_;
}

void QtPrompter::message(MsgKind kind, const std::string& title, const std::string& text)
{
    QMessageBox box(iconOf(kind), QString::fromStdString(title), QString(), QMessageBox::NoButton, parentWindow());
    setMessage(box, text);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    showBox(box);
}

bool QtPrompter::ask(MsgKind kind, const std::string& title, const std::string& text)
{
    QMessageBox box(iconOf(kind), QString::fromStdString(title), QString(), QMessageBox::NoButton, parentWindow());
    setMessage(box, text);
    QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Closing the box without an answer does not start anything.
    box.setEscapeButton(no);
    showBox(box);
    return box.clickedButton() == yes;
}

} // namespace rimo::ui
