#pragma once
#include <QPointer>
#include <QWidget>

#include "core/Prompter.h"

namespace rimo::ui {

// Message boxes for the window-free logic: the icon by the kind, the title,
// the text ("\r\n" breaks the line), OK or はい / いいえ. A box belongs to
// the window that is active when it opens, so it stays in front of it.
class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* owner = nullptr) : owner_(owner) {}

    void message(MsgKind kind, const std::string& title, const std::string& text) override;
    bool ask(MsgKind kind, const std::string& title, const std::string& text) override;

private:
    QWidget* parentWindow() const;
    QPointer<QWidget> owner_;
};

// The text of a message as the box shows it: "\r\n" and a lone "\r" become
// line breaks.
QString messageText(const std::string& text);

} // namespace rimo::ui
