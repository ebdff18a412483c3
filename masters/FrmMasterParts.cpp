/*
 * Helpers shared by the master screens: a label styled as a coloured mark, a text field set up
 * from a name, a length and a hint, a button slotted into the form's bottom band, and hooks that
 * run when a field loses the focus. Each hook is a small event filter object parented to its
 * field. It therefore lives exactly as long as the field and never has to be removed.
 */
#include "masters/FrmMasterParts.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/FrmBase.h"
#include "ui/Labels.h"

namespace rimo::ui {
namespace {

// Watches one field for focus loss and passes the reason to the callback; being the field's child,
// Qt deletes it together with the field.
class ExitWatcher : public QObject {
public:
    ExitWatcher(QWidget* field, std::function<void(Qt::FocusReason)> onExit)
        : QObject(field), onExit_(std::move(onExit))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Focus lost because the window was deactivated or a popup opened is ignored, so
            // message boxes and menus never fire the hook.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) onExit_(reason);
        }
        // Returning false lets the field still handle its own focus-out event.
        return false;
    }

private:
    std::function<void(Qt::FocusReason)> onExit_;
};

} // namespace

void paintMark(QLabel* label, const QColor& fill, const QColor& frameAndText)
{
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %2; }")
                             .arg(fill.name(), frameAndText.name()));
}

QPushButton* addRightButton(TFrmBase* form, const QString& caption, const QString& icon, const QString& hint)
{
    QPushButton* button = TFrmBase::makeButton(caption, icon, form->pnlBottom);
    if (!hint.isEmpty()) button->setToolTip(hint);
    auto* band = static_cast<QBoxLayout*>(form->pnlBottom->layout());
    // Each new button goes in at the close button's current index, which shifts close one place
    // right, so buttons added in turn line up left to right just before it.
    band->insertWidget(band->indexOf(form->bbtnClose), button);
    return button;
}

void onExit(QWidget* field, std::function<void()> callback)
{
    // The watcher is not kept anywhere; the field owns it, and this form drops the focus reason.
    new ExitWatcher(field, [callback = std::move(callback)](Qt::FocusReason) { callback(); });
}

void onExitBecause(QWidget* field, std::function<void(Qt::FocusReason)> callback)
{
    new ExitWatcher(field, std::move(callback));
}

QLineEdit* textField(QWidget* parent, const char* name, int maxLength, const char* hint, bool inputMethod)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    edit->setToolTip(QString::fromUtf8(hint));
    // Only switching the input method off is done here; with true the field keeps Qt's default.
    if (!inputMethod) edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    return edit;
}

} // namespace rimo::ui
