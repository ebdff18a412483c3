// Number fields take the digits the input method commits in its Japanese
// mode (full-width) as the digits they are.
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QtTest/QTest>

#include "tests/support/ScreenTestSupport.h"
#include "ui/NumberEdit.h"

using namespace rimo::ui;

TEST(NumberEdit, FullWidthDigitsAreReadAsDigits)
{
    struct Case {
        const char* committed;
        long long max;
        int digits;
        long long value; // 0: the commit was refused as a whole
    };
    // A commit longer than the field keeps the digits that fit, as typing does.
    const Case cases[] = {
        {"１００１", 99999, 5, 1001}, {"１2３", 99999, 5, 123}, {"９９９", 99, 2, 99}, {"１ａ２", 99999, 5, 0}};
    for (const Case& c : cases) {
        TNumberEdit edit;
        edit.setLimits(0, c.max, c.digits);
        rimo::test::showActive(&edit);
        // What the input method hands over when a composition is committed.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(c.committed));
        QApplication::sendEvent(&edit, &commit);
        EXPECT_EQ(edit.value(), c.value) << c.committed;
    }
}
