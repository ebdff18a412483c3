/*
 * Tests how TFrmPreview handles a document that is still being read: it gets a finished first page
 * plus a PageFeed callback that adds the other pages. numberedPage builds one labelled page with
 * PrintKit. feedUpTo returns a feed that appends such pages and can be made to throw. The tests
 * cover three cases: pages read between events once the window shows, reads forced by paging or
 * saving, and a failed read that stops the feed and blocks printing.
 */
#include <filesystem>

#include <QAction>
#include <QLabel>
#include <QTest>

#include "core/UserError.h"
#include "tests/print_screens/PrintScreenFixture.h"

using namespace rimo;
using namespace rimo::print;

namespace {

using PreviewFeed = test::PrintScreenTest;

// A page that says which page it is.
Page numberedPage(size_t number)
{
    // ensureFonts runs before BeginDoc so the text below can be laid out; EndDoc's document has
    // exactly this one page, which front() returns.
    PrintKit kit;
    test::ensureFonts();
    kit.BeginDoc(Orientation::Portrait, "一覧");
    kit.FontSize(12);
    kit.TextOutLT(150, 200, "第" + std::to_string(number) + "頁");
    return kit.EndDoc().pages.front();
}

Document firstPage()
{
    Document doc;
    doc.title = "一覧";
    doc.pages.push_back(numberedPage(1));
    return doc;
}

// Appends one page per call up to `pages`; throws at call `failAt` (from 1).
PageFeed feedUpTo(size_t pages, int* calls, int failAt = 0)
{
    // The lambda copies `pages` and `failAt` but counts through `calls`, so the caller's int must
    // outlive the preview. It returns true while pages remain: with feedUpTo(5) the document
    // starts at 1 page, call 1 makes 2 (2 < 5, more), and call 4 makes 5 and returns false, hence
    // four calls in all.
    return [=](Document& doc) {
        // The throw comes before the push, so with failAt 2 only page 2 is added. failAt 0 never
        // matches, because the counter is 1 or more after the increment.
        if (++*calls == failAt) throw UserError("サーバーとの接続が切れました。");
        doc.pages.push_back(numberedPage(doc.pages.size() + 1));
        return doc.pages.size() < pages;
    };
}

} // namespace

TEST_F(PreviewFeed, ShowsTheFirstPageAndReadsTheOthersBetweenEvents)
{
    int calls = 0;
    TFrmPreview preview(firstPage(), prompter, nullptr, feedUpTo(5, &calls));
    EXPECT_EQ(preview.pageCount(), 1);
    test::showActive(&preview);
    // QTRY_VERIFY spins the event loop until reading ends, which is where the preview calls the
    // feed.
    QTRY_VERIFY(!preview.loading());
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(preview.pageCount(), 5);
    EXPECT_EQ(preview.lblPage->text(), QStringLiteral("1 / 5 頁"));
    EXPECT_TRUE(prompter.records().empty()) << prompter.lastText();
}

TEST_F(PreviewFeed, PagingPastTheReadPagesAndSavingWaitForThem)
{
    int calls = 0;
    TFrmPreview preview(firstPage(), prompter, nullptr, feedUpTo(5, &calls));
    // Before any event nothing has been read: the label carries the loading suffix, and next and
    // last stay enabled although only one page exists.
    EXPECT_TRUE(preview.loading());
    EXPECT_EQ(preview.lblPage->text(), QStringLiteral("1 / 1 頁（読込中）"));
    EXPECT_TRUE(preview.actNext->isEnabled());
    EXPECT_TRUE(preview.actLast->isEnabled());

    // The next page is read on demand.
    preview.actNext->trigger();
    // Going to the next page read exactly one page on demand.
    EXPECT_EQ(preview.pageIndex(), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(preview.lblPage->text(), QStringLiteral("2 / 2 頁（読込中）"));

    // Saving reads every page first, so the file is whole.
    const std::string pdf = (folder / "feed.pdf").string();
    // savePdf drains the feed first, so the file holds all five pages, and the current page stays
    // the second.
    ASSERT_TRUE(preview.savePdf(QString::fromStdString(pdf)));
    EXPECT_FALSE(preview.loading());
    EXPECT_EQ(test::pdfInfo(pdf).pages, 5);
    EXPECT_NE(test::pdfText(pdf).find("第5頁"), std::string::npos);
    EXPECT_EQ(preview.lblPage->text(), QStringLiteral("2 / 5 頁"));

    // The last page of a document still being read is its real last page.
    int more = 0;
    TFrmPreview second(firstPage(), prompter, nullptr, feedUpTo(3, &more));
    // Last has to read the whole feed first; three pages put it on index 2, with next then
    // disabled.
    second.actLast->trigger();
    EXPECT_EQ(second.pageIndex(), 2);
    EXPECT_FALSE(second.actNext->isEnabled());
    EXPECT_TRUE(prompter.records().empty()) << prompter.lastText();
}

TEST_F(PreviewFeed, AFailedReadStopsAndNothingIncompleteIsPrintedOrSaved)
{
    int calls = 0;
    TFrmPreview preview(firstPage(), prompter, nullptr, feedUpTo(5, &calls, 2));
    const std::string pdf = (folder / "incomplete.pdf").string();
    // The second feed call throws during the save, so no file is written.
    EXPECT_FALSE(preview.savePdf(QString::fromStdString(pdf)));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    ASSERT_EQ(prompter.records().size(), 1u);
    EXPECT_EQ(prompter.records()[0].kind, MsgKind::Error);
    EXPECT_EQ(prompter.records()[0].title, "一覧");
    // The message is a fixed lead line and the UserError's text joined by CRLF, titled with the
    // document title.
    EXPECT_EQ(prompter.records()[0].text, "続きの頁を読み込めませんでした。\r\nサーバーとの接続が切れました。");
    EXPECT_FALSE(preview.loading());
    EXPECT_EQ(preview.pageCount(), 2);
    EXPECT_EQ(preview.lblPage->text(), QStringLiteral("1 / 2 頁（読込失敗）"));
    // After a failed read, every output action stays disabled.
    for (QAction* a : {preview.actPrint, preview.actPrinter, preview.actPdf}) EXPECT_FALSE(a->isEnabled());
    // The pages read stay to be looked at; nothing more is asked for.
    preview.actLast->trigger();
    // Last moves among the two pages already read. The short wait gives queued events a chance,
    // and the count stays at two calls, so the feed is not called again.
    EXPECT_EQ(preview.pageIndex(), 1);
    QTest::qWait(20);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(prompter.records().size(), 1u);
}
