/*
 * Checks the common frame that screens are built on: the window title, the title and button bands
 * with their sizes and colours, where the close button sits, and keyboard handling. Esc closes the
 * screen as rejected unless switched off. Enter moves to the next field like Tab, but presses a
 * focused button and breaks the line in a plain-text note. A focused button gets a painted frame.
 * The Screen helper fills pnlClient with two line edits, a button and a note, and adds one button
 * to the bottom band.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "tests/support/ScreenTestSupport.h"
#include "ui/FrmBase.h"
#include "ui/Style.h"

using namespace rimo;
using namespace rimo::ui;

namespace {

// A screen on the common frame with two fields, a button and a note field.
struct Screen : TFrmBase {
    Screen()
    {
        setTitle(QStringLiteral("患者登録"));
        auto* layout = new QVBoxLayout(pnlClient);
        layout->addWidget(first = new QLineEdit(pnlClient));
        layout->addWidget(second = new QLineEdit(pnlClient));
        layout->addWidget(button = new QPushButton(QStringLiteral("検索"), pnlClient));
        layout->addWidget(note = new QPlainTextEdit(pnlClient));
        save = addButton(QStringLiteral("　登　録"), QStringLiteral("ok"));
    }
    QLineEdit* first;
    QLineEdit* second;
    QPushButton* button;
    QPlainTextEdit* note;
    QPushButton* save;
};

} // namespace

TEST(Frame, LooksLikeEveryScreen)
{
    Screen screen;
    test::showActive(&screen);
    // The window title is the application's fixed name; setTitle's text goes to lblTitle instead.
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("小児ワクチン接種スケジュール"));
    EXPECT_EQ(screen.pnlTitle->height(), TFrmBase::kTitleHeight);
    EXPECT_EQ(screen.pnlBottom->height(), TFrmBase::kBandHeight);
    EXPECT_EQ(screen.lblTitle->text(), QStringLiteral("患者登録"));
    EXPECT_EQ(screen.save->size(), QSize(103, 33));
    EXPECT_EQ(screen.bbtnClose->text(), QStringLiteral("　閉じる"));
    // The close button stands right of the screen's own buttons, at the right edge.
    EXPECT_GT(screen.bbtnClose->x(), screen.save->x());
    // The close button's right edge must come within 20 pixels of the band's width.
    EXPECT_GT(screen.bbtnClose->geometry().right(), screen.pnlBottom->width() - 20);
    // A pixel at 2,2 is sampled so the colour is taken away from any border.
    const QImage band = screen.pnlBottom->grab().toImage();
    EXPECT_EQ(band.pixel(2, 2), bgr(kButtonBandBgr));
    EXPECT_EQ(screen.pnlClient->grab().toImage().pixel(2, 2), bgr(kCreamBgr));
}

TEST(Frame, EscClosesTheScreen)
{
    Screen screen;
    test::showActive(&screen);
    screen.second->setFocus();
    test::typeKey(Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.result(), QDialog::Rejected);
}

TEST(Frame, EnterMovesToTheNextFieldButBreaksTheLineInANote)
{
    Screen screen;
    QSignalSpy searched(screen.button, &QPushButton::clicked);
    test::showActive(&screen);
    screen.first->setFocus();
    QTest::keyClicks(screen.first, QStringLiteral("123"));
    // Both Return and the number-pad Enter move focus on without changing the line edit's text.
    // Landing on the button must not press it.
    test::typeKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen.second);
    EXPECT_EQ(screen.first->text(), QStringLiteral("123"));
    test::typeKey(Qt::Key_Enter); // the key of the number pad
    EXPECT_EQ(QApplication::focusWidget(), screen.button);
    EXPECT_EQ(searched.count(), 0);
    // Enter on a focused button presses it, and the focus stays there.
    test::typeKey(Qt::Key_Return);
    EXPECT_EQ(searched.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), screen.button);
    screen.note->setFocus();

    QTest::keyClicks(screen.note, QStringLiteral("fever"));
    // In a note, Return breaks the line: focus stays and the screen stays open.
    test::typeKey(Qt::Key_Return);
    QTest::keyClicks(screen.note, QStringLiteral("later"));
    EXPECT_EQ(QApplication::focusWidget(), screen.note);
    EXPECT_EQ(screen.note->toPlainText(), QStringLiteral("fever\nlater"));
    EXPECT_TRUE(screen.isVisible());
}

TEST(Frame, TheFocusedButtonIsFramed)
{
    Screen screen;
    test::showActive(&screen);
    const auto framed = [&] {
        // The frame runs 3 pixels inside the button's edge.
        const QImage image = screen.button->grab().toImage();
        for (int x = 1; x <= 6; ++x)
            if (image.pixel(x, image.height() / 2) == ui::kButtonFocusFrame) return true;
        return false;
    };
    screen.first->setFocus();
    // Lets the focus change repaint the buttons before they are grabbed.
    QApplication::processEvents();
    EXPECT_FALSE(framed());
    screen.button->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(framed());
}

TEST(Frame, CloseButtonClosesAndEscCanBeSwitchedOff)
{
    Screen screen;
    test::showActive(&screen);
    // With Esc switched off the key leaves the screen open, but the close button still closes it.
    screen.setEscCloses(false);
    screen.first->setFocus();
    test::typeKey(Qt::Key_Escape);
    EXPECT_TRUE(screen.isVisible());
    QTest::mouseClick(screen.bbtnClose, Qt::LeftButton);
    EXPECT_FALSE(screen.isVisible());
}
