// The notes preview in the real engine: a hostile note runs nothing and loads nothing, the Copy button
// of a code block puts its code on the clipboard, updates are coalesced to the newest text, an edit
// replaces only the blocks it changed and leaves the page as a whole render would, and the reader's
// scroll position survives an update.
#include "Markdown/MarkdownUIView.h"

#include "Markdown/MacEditorTextView.h"
#include "Markdown/MarkdownTextUIView.h"
#include "Markdown/MarkdownWebUIView.h"
#include "UserData/UserDefaultsHelper.h"
#include "notes/NotesTestSupport.h"
#include "support/ScopedDefaults.h"
#include "support/webpage/PageTestSupport.h"
#include "WebView/ScriptingHelper.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace
{

constexpr int kWaitMs = 60000;

// The page's block elements, in order: the body holds them in groups, before the page's own script.
const QString kBlocks = QStringLiteral(
    "[...document.body.children].filter(e => e.localName !== 'script').flatMap(g => [...g.children])");

using pagetest::CountingServer;

struct Preview : ::testing::Test {
    ScopedDefaults scoped;
    std::unique_ptr<MarkdownUIView> page;

    void SetUp() override { MarkdownUIView::forgetUnsavedTextForTesting(); }
    void TearDown() override
    {
        page.reset();
        MarkdownUIView::forgetUnsavedTextForTesting();
    }

    // Opens a page on `notes` and waits for its first preview.
    void open(const QString& notes)
    {
        UserDefaultsHelper().set(notes, UserDefault::markdownAutoSavedText);
        page = std::make_unique<MarkdownUIView>(
            nullptr, [] {}, [](const QString&) {}, QString());
        page->resize(1000, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        ASSERT_TRUE(waitForPreviewOf(notes));
    }
    QWebEngineView* view() const { return qobject_cast<QWebEngineView*>(page->markdownWebView()->webView()); }

    QVariant evaluate(const QString& script) { return pagetest::evaluate(view()->page(), script, kWaitMs); }
    // The preview has rendered `text` and shows it (no update on its way).
    bool waitForPreviewOf(const QString& text)
    {
        return QTest::qWaitFor(
            [&] { return page->markdown() == text && !page->isPreviewUpdating() && !page->html().isNull(); },
            kWaitMs);
    }
    void settle() { pagetest::settle(view()->page(), kWaitMs); }
    void type(const QString& text) { typeAtEnd(*page, text); }
    // Replaces the editor's whole text with `text` in one edit.
    void edit(const QString& text)
    {
        QPlainTextEdit* editor = page->markdownTextView()->editor()->textView();
        QTextCursor cursor(editor->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }
    // What the page's blocks hold, one after the other.
    QString shownBlocks()
    {
        return evaluate(kBlocks + QStringLiteral(".map(e => e.innerHTML).join('')")).toString();
    }
    // `html` parsed in this page as one piece, as a page holding the whole fragment would show it.
    QString parsedWhole(const QString& html)
    {
        return evaluate(QStringLiteral("(h => { const d = document.createElement('div'); d.innerHTML = h;"
                                       " return d.innerHTML; })(%1)")
                            .arg(ScriptingHelper::javaScriptStringLiteral(html)))
            .toString();
    }
};

} // namespace

TEST_F(Preview, HostileNoteRunsNothingAndLoadsNothing)
{
    CountingServer server;
    const QString note
        = QStringLiteral("# Notes\n\n"
                         "<script>document.title = 'script ran';</script>\n\n"
                         "<img src=\"%1/x.gif\" onerror=\"document.title = 'onerror ran'\">\n\n"
                         "```js\" onmouseover=\"document.title = 'attribute ran'\n"
                         "let x = 1\n"
                         "```\n\n"
                         "[a link](javascript:document.title='link ran') and ![remote](%1/y.png)\n")
              .arg(server.base());
    open(note);
    ASSERT_NE(view(), nullptr);
    settle();
    evaluate(QStringLiteral("document.querySelectorAll('a').forEach(a => a.click());"
                            "document.querySelectorAll('code').forEach(c => c.dispatchEvent("
                            "new MouseEvent('mouseover', {bubbles: true})));"));
    settle();
    EXPECT_EQ(evaluate(QStringLiteral("document.title")).toString(), QString());
    EXPECT_EQ(evaluate(QStringLiteral("document.querySelector('h1').textContent")).toString(),
        QStringLiteral("Notes"));
    // The fence language stays inside the class attribute.
    EXPECT_EQ(
        evaluate(QStringLiteral("document.querySelector('pre code').hasAttribute('onmouseover')")).toBool(),
        false);
    EXPECT_EQ(server.connections, 0);

    // The same through an update of the shown page (its body is written anew, the page stays).
    const QString more
        = QStringLiteral("\n\n<img src=\"%1/z.gif\" onerror=\"document.title = 'late onerror'\">\n\n"
                         "<script>document.title = 'late script';</script>\n\nlate words\n")
              .arg(server.base());
    type(more);
    ASSERT_TRUE(waitForPreviewOf(note + more));
    settle();
    EXPECT_TRUE(evaluate(QStringLiteral("document.body.textContent"))
                    .toString()
                    .contains(QStringLiteral("late words")));
    EXPECT_EQ(evaluate(QStringLiteral("document.title")).toString(), QString());
    EXPECT_EQ(server.connections, 0);
}

TEST_F(Preview, CopyButtonPutsTheCodeOnTheClipboard)
{
    open(QStringLiteral("Some code:\n\n```swift\nlet answer = 42\n```\n"));
    settle();
    QGuiApplication::clipboard()->clear();
    const QVariantList centre
        = evaluate(QStringLiteral("(r => [r.left + r.width / 2, r.top + r.height / 2])"
                                  "(document.querySelector('.copy-button').getBoundingClientRect())"))
              .toList();
    ASSERT_EQ(centre.size(), 2);
    const double zoom = view()->zoomFactor();
    QWidget* surface = view()->focusProxy();
    ASSERT_NE(surface, nullptr);
    const QPoint at(qRound(centre.at(0).toDouble() * zoom), qRound(centre.at(1).toDouble() * zoom));
    QTest::mouseMove(surface, at);
    QTest::mouseClick(surface, Qt::LeftButton, {}, at);
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return QGuiApplication::clipboard()->text().trimmed() == QStringLiteral("let answer = 42"); },
        kWaitMs))
        << QGuiApplication::clipboard()->text().toStdString();
}

TEST_F(Preview, CopyButtonSitsClearOfTheCodeAndEveryFontListEndsWithAGenericFamily)
{
    // A first line long enough to run under a button placed in the block's top right corner.
    open(QStringLiteral(
        "Some code:\n\n```swift\nlet answer = 42 // and a comment long enough to reach the right edge "
        "of the block and further\nlet second = 43\n```\n"));
    settle();
    // The block's padding and the button's place are the page's own fixed values: 0.5em of the block's
    // 15px font on top and at the sides and none below, the button 8px in from the corner.
    const QString look
        = evaluate(QStringLiteral("(() => { const pre = getComputedStyle(document.querySelector('pre'));"
                                  " const button = getComputedStyle(document.querySelector('.copy-button'));"
                                  " return [pre.padding, button.top, button.right].join(', '); })()"))
              .toString();
    EXPECT_EQ(look.toStdString(), "7.5px 7.5px 0px, 8px, 8px");
    // Every piece of the code's text, each highlighted token its own, stays clear of the button.
    const QString covered = evaluate(
        QStringLiteral(
            "(() => { const b = document.querySelector('.copy-button').getBoundingClientRect();"
            " const range = document.createRange(); "
            "range.selectNodeContents(document.querySelector('pre code'));"
            " const under = [...range.getClientRects()].find(line => b.bottom > line.top"
            " && b.top < line.bottom && b.right > line.left && b.left < line.right);"
            " return under ? `button ${b.top}..${b.bottom} over text ${under.top}..${under.bottom}`"
            " : ''; })()"))
                                .toString();
    EXPECT_EQ(covered.toStdString(), "");
    struct Case {
        const char* selector;
        const char* generic;
    };
    for (const Case& c :
        { Case { "body", "sans-serif" }, Case { "pre", "monospace" }, Case { "code", "monospace" } }) {
        const QString family = evaluate(
            QStringLiteral("getComputedStyle(document.querySelector('%1')).fontFamily").arg(c.selector))
                                   .toString();
        EXPECT_TRUE(family.endsWith(QLatin1String(c.generic))) << c.selector << ": " << family.toStdString();
    }
}

TEST_F(Preview, UpdatesAreCoalescedAndTheNewestTextWins)
{
    open(QStringLiteral("start"));
    const int rendersBefore = page->renderCount();
    QString expected = QStringLiteral("start");
    for (int i = 0; i < 40; ++i) {
        type(QStringLiteral(" w%1").arg(i));
        expected += QStringLiteral(" w%1").arg(i);
    }
    ASSERT_TRUE(waitForPreviewOf(expected));
    EXPECT_LT(page->renderCount() - rendersBefore, 40);
    EXPECT_TRUE(page->html().contains(QStringLiteral("w39")));
    settle();
    EXPECT_TRUE(
        evaluate(QStringLiteral("document.body.textContent")).toString().contains(QStringLiteral("w39")));
}

TEST_F(Preview, ScrollPositionSurvivesAnUpdate)
{
    QString note;
    for (int i = 0; i < 300; ++i) {
        note += QStringLiteral("Paragraph %1 of a long note.\n\n").arg(i);
    }
    open(note);
    settle();
    evaluate(QStringLiteral("window.scrollTo(0, 2000);"));
    settle();
    ASSERT_GT(evaluate(QStringLiteral("window.scrollY")).toDouble(), 1000);
    type(QStringLiteral("one more line"));
    ASSERT_TRUE(waitForPreviewOf(note + QStringLiteral("one more line")));
    settle();
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return evaluate(QStringLiteral("window.scrollY")).toDouble() > 1000; }, kWaitMs));
}

TEST_F(Preview, ScrollPositionSurvivesANewPageForAnotherAppearance)
{
    // A change between light and dark loads the page anew; the reader comes back to the same place at
    // the preview's zoom, whatever it is.
    QString note;
    for (int i = 0; i < 300; ++i) {
        note += QStringLiteral("Paragraph %1 of a long note.\n\n").arg(i);
    }
    open(note);
    for (const double zoom : { MarkdownUIView::kInitialWebZoom, 1.5 }) {
        SCOPED_TRACE(zoom);
        page->setWebZoom(zoom);
        settle();
        evaluate(QStringLiteral("window.scrollTo(0, 2000);"));
        settle();
        ASSERT_NEAR(evaluate(QStringLiteral("window.scrollY")).toDouble(), 2000, 1);
        const int loads = page->markdownWebView()->pageLoadCount();
        QSignalSpy loaded(page->markdownWebView(), &MarkdownWebUIView::pageLoaded);
        page->markdownWebView()->setDarkMode(!page->markdownWebView()->isDarkMode());
        ASSERT_TRUE(loaded.wait(kWaitMs));
        EXPECT_EQ(page->markdownWebView()->pageLoadCount(), loads + 1);
        double scrolled = 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                scrolled = evaluate(QStringLiteral("window.scrollY")).toDouble();
                return std::abs(scrolled - 2000) <= 1;
            },
            kWaitMs))
            << scrolled;
    }
}

// The preview's scroll bar handle stands out from the page as a mark must, in either scheme (the
// engine's own was a pale handle on a pale groove).
TEST_F(Preview, TheScrollBarHandleStandsOutInEitherScheme)
{
    QString note;
    for (int i = 0; i < 200; ++i) {
        note += QStringLiteral("Paragraph %1 of a long note.\n\n").arg(i);
    }
    open(note);
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (page->markdownWebView()->isDarkMode() != dark) {
            QSignalSpy loaded(page->markdownWebView(), &MarkdownWebUIView::pageLoaded);
            page->markdownWebView()->setDarkMode(dark);
            ASSERT_TRUE(loaded.wait(kWaitMs));
        }
        settle();
        const QImage picture = pagetest::stillPicture(view(), kWaitMs);
        EXPECT_GE(pagetest::scrollBarHandleContrast(picture), 3.0);
    }
}

TEST_F(Preview, ZoomIsAppliedToThePage)
{
    open(QStringLiteral("zoom"));
    EXPECT_NEAR(view()->zoomFactor(), MarkdownUIView::kInitialWebZoom, 1e-6);
    page->setWebZoom(2.0);
    EXPECT_NEAR(view()->zoomFactor(), 2.0, 1e-6);
    page->setWebZoom(0.01);
    EXPECT_NEAR(view()->zoomFactor(), 0.25, 1e-6);
}

TEST_F(Preview, AnEditReplacesOnlyTheBlocksItChangedAndTheResultIsTheWholeRender)
{
    struct Case {
        const char* name;
        QString before;
        QString after;
        // Blocks the page must make anew (the others stay the same elements).
        int fresh;
    };
    const QString fence = QStringLiteral("```");
    const Case cases[] = {
        { "a key typed in the last block", QStringLiteral("# T\n\none\n\ntwo"),
            QStringLiteral("# T\n\none\n\ntwo!"), 1 },
        { "a key typed in the first block", QStringLiteral("# T\n\none\n\ntwo"),
            QStringLiteral("# Ta\n\none\n\ntwo"), 1 },
        { "a block inserted in the middle", QStringLiteral("one\n\nthree"),
            QStringLiteral("one\n\ntwo\n\nthree"), 1 },
        { "a block deleted", QStringLiteral("one\n\ntwo\n\nthree"), QStringLiteral("one\n\nthree"), 0 },
        { "the first block deleted", QStringLiteral("one\n\ntwo"), QStringLiteral("two"), 0 },
        { "a paragraph split in two", QStringLiteral("a\n\nleft right\n\nz"),
            QStringLiteral("a\n\nleft\n\nright\n\nz"), 2 },
        { "two paragraphs joined", QStringLiteral("a\n\nleft\n\nright\n\nz"),
            QStringLiteral("a\n\nleft right\n\nz"), 1 },
        { "an edit inside a closed code fence", QStringLiteral("a\n\n%1swift\nlet x = 1\n%1\n\nz").arg(fence),
            QStringLiteral("a\n\n%1swift\nlet x = 12\n%1\n\nz").arg(fence), 1 },
        { "a fence opened swallows the blocks after it", QStringLiteral("a\n\nb\n\nc"),
            QStringLiteral("a\n\n%1\nb\n\nc").arg(fence), 1 },
        { "the fence closed again gives them back", QStringLiteral("a\n\n%1\nb\n\nc").arg(fence),
            QStringLiteral("a\n\n%1\nb\n%1\n\nc").arg(fence), 2 },
        { "a row added to a table", QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |\n\nafter"),
            QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n\nafter"), 1 },
        { "a table cell changed", QStringLiteral("before\n\n| a | b |\n|---|---|\n| 1 | 2 |"),
            QStringLiteral("before\n\n| a | b |\n|---|---|\n| 1 | 25 |"), 1 },
        { "an item added to a list", QStringLiteral("- one\n- two\n\nend"),
            QStringLiteral("- one\n- two\n- three\n\nend"), 1 },
        { "an item nested", QStringLiteral("- one\n- two\n\nend"), QStringLiteral("- one\n  - two\n\nend"),
            1 },
        { "a declaration added at the end changes a link at the start",
            QStringLiteral("[l][x] start\n\nmiddle"),
            QStringLiteral("[l][x] start\n\nmiddle\n\n[x]: https://example.org/x"), 1 },
        { "a repeated block removed", QStringLiteral("same\n\nsame\n\nsame"), QStringLiteral("same\n\nsame"),
            0 },
        { "everything deleted", QStringLiteral("one\n\ntwo"), QString(), 0 },
        { "text again on an empty page", QString(), QStringLiteral("one\n\ntwo"), 2 },
        { "separators and quotes that would end a script", QStringLiteral("a\n\nb"),
            QStringLiteral("a\n\nb \"]); document.title = 'x'; //\n\nc ')</script>"), 2 },
    };
    open(QStringLiteral("start"));
    const int pageLoads = page->markdownWebView()->pageLoadCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit(c.before);
        ASSERT_TRUE(waitForPreviewOf(c.before));
        const int blocksBefore = static_cast<int>(page->previewBlocks().count());
        // Each block's first node is marked: a block made anew has new nodes, without the mark.
        ASSERT_EQ(evaluate(kBlocks + QStringLiteral(".map(e => e.firstChild.keptByTest = true).length")),
            blocksBefore);
        edit(c.after);
        ASSERT_TRUE(waitForPreviewOf(c.after));
        const PreviewBlocks& blocks = page->previewBlocks();
        EXPECT_EQ(shownBlocks(), parsedWhole(blocks.html()));
        EXPECT_EQ(evaluate(kBlocks + QStringLiteral(".length")).toInt(), blocks.count());
        EXPECT_EQ(evaluate(QStringLiteral("document.body.lastElementChild.localName")).toString(),
            QStringLiteral("script"));
        EXPECT_EQ(
            evaluate(kBlocks + QStringLiteral(".filter(e => e.firstChild && e.firstChild.keptByTest).length"))
                .toInt(),
            blocks.count() - c.fresh);
        EXPECT_EQ(evaluate(QStringLiteral("document.title")).toString(), QString());
    }
    EXPECT_EQ(page->markdownWebView()->pageLoadCount(), pageLoads) << "an edit loaded the whole page again";
}

TEST_F(Preview, EveryKindOfBlockSitsWhereTheWholeFragmentWouldPutIt)
{
    // Each block is laid out on its own (so a keystroke lays out one block, not the body), which keeps
    // its children's margins from collapsing with its neighbours'. The page must still place every
    // element where one flow of all blocks would: here that flow is the same page with every block
    // element made boxless, so its children lay out as the body's own.
    const QString fence = QStringLiteral("```");
    QString everything = QStringLiteral(
        "# Heading one\n\n## Heading two\n\n### Three\n\n#### Four\n\n##### Five\n\n###### Six\n\n"
        "Setext heading\n==============\n\n"
        "A paragraph with *emphasis*, **strong**, `code`, ~~struck~~ and a [link](#heading-two).\n"
        "Its second line.\n\n"
        "- tight item\n- tight item with `code`\n  - nested item\n    1. deeper ordered item\n\n"
        "1. loose item\n\n2. second loose item\n\n   with a second paragraph\n\n"
        "- [ ] an open task\n- [x] a done task\n\n"
        "> a quoted paragraph\n>\n> > a nested quote\n>\n> - a list in a quote\n\n"
        "%1swift\nlet answer = 42 // the answer\nprint(answer)\n%1\n\n"
        "    indented code\n\n"
        "| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n\n"
        "---\n\n"
        "![a picture](missing.png)\n\n"
        "<div><p>an HTML block</p></div>\n\n"
        "<!-- a comment -->\n\n"
        "<details><summary>more</summary>hidden</details>\n\n"
        "The last paragraph.\n")
                             .arg(fence);
    QString longNote;
    for (int i = 0; i < 60; ++i) {
        longNote += QStringLiteral(
            "## Part %1\n\nA paragraph of part %1, long enough to take two lines or more on a narrow "
            "page: it runs on with a few more words, and then a few more again.\n\n"
            "- an item\n- another\n\n> a quote\n\n")
                        .arg(i);
    }
    struct Case {
        const char* name;
        QString note;
    };
    const Case cases[] = {
        { "every kind of block", everything },
        { "a table first and a code block last (no margins at either end)",
            QStringLiteral("| a |\n|---|\n| 1 |\n\ntext\n\n%1\ncode\n%1").arg(fence) },
        { "comments first, between blocks and last",
            QStringLiteral("<!-- a -->\n\n# Title\n\nfirst\n\n<!-- b -->\n\n"
                           "<!-- c -->\n\nsecond\n\n<!-- d -->") },
        { "an empty element between two paragraphs", QStringLiteral("first\n\n<p></p>\n\nsecond") },
        { "an anchor alone between two headings",
            QStringLiteral("# first\n\n<a name=\"here\"></a>\n\n## second") },
        { "a comment turned into a paragraph",
            QStringLiteral("<!-- a -->\n\n# Title\n\nfirst\n\n<p>b</p>\n\n"
                           "<!-- c -->\n\nsecond\n\n<!-- d -->") },
        { "a block with its own margins",
            QStringLiteral("first\n\n<div style=\"margin: 40px 0 -5px\"><p>own</p></div>\n\n"
                           "<h2 style=\"margin-top: 0\">no top margin</h2>\n\nlast") },
        { "a word too long for the line",
            QStringLiteral("before\n\nhttps://example.org/%1\n\nafter").arg(QString(400, QLatin1Char('x'))) },
        { "a note far longer than the page", longNote },
        { "the same with its first block gone",
            longNote.mid(longNote.indexOf(QLatin1String("A paragraph"))) },
    };
    // Every element of the blocks (not the block elements themselves) that takes room: its box in the
    // document; and the document's scrollable size. (An element of no height draws nothing; where it
    // sits inside the margins collapsing around it does not show.) Then the same with the groups and
    // blocks made boxless, and the styles put back, all in one go so that nothing of the page's own
    // runs between.
    const QString geometry = QStringLiteral(
        "(() => { const groups = [...document.body.children].filter(e => e.localName !== 'script');"
        " const blocks = groups.flatMap(g => [...g.children]);"
        " const place = () => { const out = [];"
        "   for (const e of blocks.flatMap(b => [...b.querySelectorAll('*')])) {"
        "     const r = e.getBoundingClientRect();"
        "     if (r.height === 0) continue;"
        "     out.push(e.localName + ' ' + [r.top + scrollY, r.bottom + scrollY, r.left, r.right].join(' "
        "')); }"
        "   out.push('document ' + [document.scrollingElement.scrollHeight, "
        "document.scrollingElement.scrollWidth,"
        "     0, 0].join(' '));"
        "   return out; };"
        " const ours = place();"
        " const boxes = groups.concat(blocks);"
        " const styles = boxes.map(e => e.style.cssText);"
        " boxes.forEach(e => { e.style.cssText = 'display: contents'; });"
        " const flowing = place();"
        " boxes.forEach((e, i) => { e.style.cssText = styles[i]; });"
        " return [ours, flowing]; })()");
    // The first element placed otherwise than in the single flow, or nothing.
    auto misplaced = [&]() -> std::string {
        settle();
        const QVariantList both = evaluate(geometry).toList();
        if (both.size() != 2) {
            return "no answer";
        }
        const QStringList ours = both.at(0).toStringList();
        const QStringList flowing = both.at(1).toStringList();
        if (ours.size() != flowing.size() || ours.size() < 2) {
            return "elements: " + std::to_string(ours.size()) + " against " + std::to_string(flowing.size());
        }
        for (qsizetype i = 0; i < ours.size(); ++i) {
            const QStringList a = ours.at(i).split(QLatin1Char(' '));
            const QStringList b = flowing.at(i).split(QLatin1Char(' '));
            for (qsizetype k = 1; k < std::min(a.size(), b.size()); ++k) {
                // A margin moved onto a block element rounds to the engine's layout unit at most.
                if (a.at(0) != b.at(0) || std::abs(a.at(k).toDouble() - b.at(k).toDouble()) > 0.05) {
                    return "element " + std::to_string(i) + ": " + ours.at(i).toStdString() + " against "
                        + flowing.at(i).toStdString();
                }
            }
        }
        return std::string();
    };
    open(QStringLiteral("start"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit(c.note);
        ASSERT_TRUE(waitForPreviewOf(c.note));
        EXPECT_EQ(misplaced(), std::string());
    }
    // A new zoom (other layout units) and a narrower page (other line breaks), with no edit after.
    page->setWebZoom(1.3);
    std::string last;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (last = misplaced()).empty(); }, kWaitMs)) << "zoomed: " << last;
    page->resize(700, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return (last = misplaced()).empty(); }, kWaitMs))
        << "narrower: " << last;
}

TEST_F(Preview, MarkupInOneBlockCannotReachTheOthers)
{
    // A stray end tag or an element left open is parsed inside its own block, so the blocks after it
    // stay where they are and later edits still find them.
    open(QStringLiteral("first\n\n<div><b>open\n\nsecond"));
    const QString note
        = QStringLiteral("first\n\n</div></div></body><p>after stray ends</p>\n\n<span>\n\nlast");
    edit(note);
    ASSERT_TRUE(waitForPreviewOf(note));
    const int blocks = static_cast<int>(page->previewBlocks().count());
    EXPECT_EQ(evaluate(kBlocks + QStringLiteral(".length")).toInt(), blocks);
    EXPECT_EQ(evaluate(QStringLiteral("document.body.lastElementChild.localName")).toString(),
        QStringLiteral("script"));
    type(QStringLiteral(" words"));
    ASSERT_TRUE(waitForPreviewOf(note + QStringLiteral(" words")));
    EXPECT_TRUE(evaluate(kBlocks + QStringLiteral(".pop().textContent"))
                    .toString()
                    .contains(QStringLiteral("last words")));
    EXPECT_EQ(page->markdownWebView()->pageLoadCount(), 1);
}

TEST_F(Preview, BlocksReachThePageAsTextWhateverTheyHold)
{
    // Line and paragraph separators (which the editor never hands over, but a note loaded from the
    // settings may hold), quotes and ends of scripts: each block arrives whole, as written.
    PreviewBlocks blocks;
    MarkdownWebUIView preview(Binding<double>([] { return 1.0; }, [](double) {}),
        Binding<PreviewBlocks>([&blocks] { return blocks; }, [](const PreviewBlocks&) {}), false);
    QSignalSpy loaded(&preview, &MarkdownWebUIView::pageLoaded);
    preview.resize(600, 400);
    preview.show();
    ASSERT_TRUE(loaded.wait(kWaitMs));
    auto* webView = qobject_cast<QWebEngineView*>(preview.webView());
    ASSERT_NE(webView, nullptr);
    const QStringList texts = {
        QStringLiteral("<p>line\u2028separator and paragraph\u2029separator</p>"),
        QStringLiteral("<p>\"]); document.title = 'quote'; //</p>"),
        QStringLiteral("<p>')]); document.title = 'apostrophe'; //</p>"),
        QStringLiteral("<p>\\\"]); document.title = 'backslash'; //</p>"),
        QStringLiteral("<p>end of a script</script><script>document.title = 'script';</script></p>"),
    };
    for (qsizetype i = 0; i < texts.size(); ++i) {
        blocks = PreviewBlocks::fromBlocks(texts.mid(0, i + 1));
        loaded.clear();
        preview.updateFromBindings();
        ASSERT_TRUE(loaded.wait(kWaitMs));
        EXPECT_TRUE(loaded.takeFirst().at(0).toBool());
        const QString shown
            = pagetest::evaluate(webView->page(), kBlocks + QStringLiteral("[%1].innerHTML").arg(i), kWaitMs)
                  .toString();
        EXPECT_EQ(shown,
            pagetest::evaluate(webView->page(),
                QStringLiteral("(h => { const d = document.createElement('div'); d.innerHTML = h; return "
                               "d.innerHTML; })(%1)")
                    .arg(ScriptingHelper::javaScriptStringLiteral(texts.at(i))),
                kWaitMs)
                .toString());
        EXPECT_TRUE(shown.contains(i == 0 ? QStringLiteral("separator") : QStringLiteral("document.title")))
            << shown.toStdString();
    }
    EXPECT_TRUE(pagetest::evaluate(webView->page(), QStringLiteral("document.body.textContent"), kWaitMs)
                    .toString()
                    .contains(QStringLiteral("line\u2028separator")));
    EXPECT_EQ(
        pagetest::evaluate(webView->page(), QStringLiteral("document.title"), kWaitMs).toString(), QString());
    EXPECT_EQ(preview.pageLoadCount(), 1);
}
