// Message texts are laid out by word: a line that fits stays whole, a longer
// one never breaks inside a word ("できませ" / "ん。").
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>

#include "tests/support/ScreenTestSupport.h"
#include "ui/MessageLayout.h"
#include "ui/QtPrompter.h"
#include "ui/Style.h"

using namespace rimo;
using namespace rimo::ui;

namespace {

// The sentence has no spaces, so any break must come from word boundaries the layout finds itself.
const QString kDeleteRefused = QStringLiteral("既に本パターンを使用して接種予定が作成されているため削除できません。");

} // namespace

TEST(MessageLayout, LinesThatFitStayWholeAndLongerOnesBreakBetweenWords)
{
    // At the 13-point screen font and 560 pixels the whole sentence fits and comes back unchanged;
    // a newline already in the text is kept.
    const QFontMetrics metrics(screenFont(13));
    EXPECT_EQ(layoutMessage(kDeleteRefused, metrics, 560), kDeleteRefused);
    EXPECT_EQ(layoutMessage(QStringLiteral("一行目。\n二行目。"), metrics, 560), QStringLiteral("一行目。\n二行目。"));

    // At each narrower width the lines must rejoin to the exact original, each must fit, and the
    // final verb must never be split.
    for (const int width : {200, 260, 320}) {
        const QString laidOut = layoutMessage(kDeleteRefused, metrics, width);
        const QStringList lines = laidOut.split(u'\n');
        EXPECT_GT(lines.size(), 1) << width;
        EXPECT_EQ(lines.join(QString()), kDeleteRefused) << width;
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
            EXPECT_FALSE(line.startsWith(u'ん')) << line.toStdString();
            EXPECT_FALSE(line.endsWith(QStringLiteral("できませ"))) << line.toStdString();
        }
    }
}

TEST(MessageLayout, TheBoxKeepsAShortMessageOnOneLine)
{
    QtPrompter prompter;
    // The box runs modally, so the checks run inside its event loop, and the click ends
    // prompter.message.
    test::onNextModal([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), kDeleteRefused);
        // Wide enough for the whole sentence: the label does not wrap it.
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(kDeleteRefused));
        box->buttons()[0]->click();
    });
    prompter.message(MsgKind::Warning, "ワクチンパターンメンテ", kDeleteRefused.toStdString());
}
