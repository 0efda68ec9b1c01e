// The notes preview in the real engine: a hostile note runs nothing and loads nothing, the Copy button
// of a code block puts its code on the clipboard, updates are coalesced to the newest text, and the
// reader's scroll position survives an update.
#include "Markdown/MarkdownUIView.h"

#include "Markdown/MacEditorTextView.h"
#include "Markdown/MarkdownTextUIView.h"
#include "Markdown/MarkdownWebUIView.h"
#include "Helpers/UserDefaultsHelper.h"
#include "notes/NotesTestSupport.h"
#include "support/ScopedDefaults.h"
#include "support/webpage/PageTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace
{

constexpr int kWaitMs = 60000;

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
        page = std::make_unique<MarkdownUIView>(nullptr, [] {}, [](const QString&) {}, QString());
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
};

} // namespace

TEST_F(Preview, HostileNoteRunsNothingAndLoadsNothing)
{
    CountingServer server;
    const QString note = QStringLiteral(
        "# Notes\n\n"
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
    EXPECT_EQ(evaluate(QStringLiteral("document.querySelector('h1').textContent")).toString(), QStringLiteral("Notes"));
    // The fence language stays inside the class attribute.
    EXPECT_EQ(evaluate(QStringLiteral("document.querySelector('pre code').hasAttribute('onmouseover')")).toBool(),
        false);
    EXPECT_EQ(server.connections, 0);

    // The same through an update of the shown page (its body is written anew, the page stays).
    const QString more = QStringLiteral("\n\n<img src=\"%1/z.gif\" onerror=\"document.title = 'late onerror'\">\n\n"
                                        "<script>document.title = 'late script';</script>\n\nlate words\n")
                             .arg(server.base());
    type(more);
    ASSERT_TRUE(waitForPreviewOf(note + more));
    settle();
    EXPECT_TRUE(evaluate(QStringLiteral("document.body.textContent")).toString().contains(QStringLiteral("late words")));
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
    EXPECT_TRUE(evaluate(QStringLiteral("document.body.textContent")).toString().contains(QStringLiteral("w39")));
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
    EXPECT_TRUE(QTest::qWaitFor([this] { return evaluate(QStringLiteral("window.scrollY")).toDouble() > 1000; }, kWaitMs));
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
