// The notes page as a whole: loading, saving on the timer, on disappearance and at the end of the
// program (counted on a fake clock), Delete and Undo, zoom and placement from the header row.
#include "Markdown/MarkdownUIView.h"

#include "Extensions/MarkdownUIButton.h"
#include "UserData/UserDefaultsHelper.h"
#include "Markdown/MacEditorTextView.h"
#include "Markdown/MarkdownFooterUIView.h"
#include "Markdown/MarkdownHeaderUIView.h"
#include "Values/MarkdownText.h"
#include "Markdown/MarkdownTextUIView.h"
#include "Markdown/NotesTextEdit.h"
#include "Platform/PendingSaves.h"
#include "Platform/QuitOnSignal.h"
#include "fakes/FakeTimers.h"
#include "notes/NotesTestSupport.h"
#include "support/ScopedDefaults.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace
{

// Each test gets its own defaults scope, a fake clock and at most one page. The members are
// destroyed in reverse order, so the clock and the defaults outlive the page that uses them.
struct NotesPage : ::testing::Test {
    ScopedDefaults scoped;
    FakeTimers timers;
    UserDefaultsHelper defaults;
    std::unique_ptr<MarkdownUIView> page;

    void SetUp() override { MarkdownUIView::forgetUnsavedTextForTesting(); }
    void TearDown() override
    {
        // The page goes first because a page that is destroyed can leave its text behind for the
        // rest of the run. Forgetting before that would let the text reach the next test.
        page.reset();
        MarkdownUIView::forgetUnsavedTextForTesting();
    }

    MarkdownUIView& open()
    {
        // The new page is built before the assignment destroys the old one, so a second open() in
        // a test has both alive for a moment.
        page = std::make_unique<MarkdownUIView>(
            nullptr, [] {}, [](const QString&) {}, QString());
        page->resize(900, 600);
        // Showing the page matters to the tests: the auto-save timer runs while the page is shown
        // and stops when it is hidden.
        page->show();
        return *page;
    }
    QString stored() const { return defaults.markdownAutoSavedText(); }
    // Puts a value into the store behind the page's back: a later write by the page replaces it.
    void mark(const QString& value) { defaults.set(value, UserDefault::markdownAutoSavedText); }
    void type(const QString& text) { typeAtEnd(*page, text); }
};

} // namespace

TEST_F(NotesPage, FirstPageShowsTheSampleAndTheTimerStoresIt)
{
    open();
    EXPECT_EQ(page->markdown(), MarkdownText::sampleLongMarkdown());
    EXPECT_EQ(page->markdownTextView()->editor()->text(), MarkdownText::sampleLongMarkdown());
    // With nothing stored, the sample itself counts as a change, so the first tick writes it
    // without any typing.
    EXPECT_TRUE(page->markdownHasChanged());
    // One millisecond short of the default interval of 15000 ms the store is still empty; the next
    // single millisecond triggers the write.
    timers.advance(14999);
    EXPECT_EQ(stored(), QString());
    timers.advance(1);
    EXPECT_EQ(stored(), MarkdownText::sampleLongMarkdown());
    EXPECT_FALSE(page->markdownHasChanged());
}

TEST_F(NotesPage, TimerWritesOnlyAfterChangesWithTheLatestText)
{
    mark(QStringLiteral("abc"));
    open();
    EXPECT_EQ(page->markdown(), QStringLiteral("abc"));
    timers.advance(15000);
    EXPECT_EQ(stored(), QStringLiteral("abc"));
    // A tick with nothing typed since the last write writes nothing.
    mark(QStringLiteral("untouched"));
    timers.advance(15000);
    EXPECT_EQ(stored(), QStringLiteral("untouched"));
    // Several changes in one interval: one write, with the latest text.
    type(QStringLiteral("d"));
    type(QStringLiteral("e"));
    // Typing alone leaves the store as it was. The tick then writes the page's own text, "abc"
    // plus "d" and "e", over the marked value, which the page never picked up.
    EXPECT_EQ(stored(), QStringLiteral("untouched"));
    timers.advance(15000);
    EXPECT_EQ(stored(), QStringLiteral("abcde"));
}

TEST_F(NotesPage, DisappearanceSavesAndEveryAppearanceRestartsTheTimer)
{
    mark(QStringLiteral("abc"));
    open();
    EXPECT_EQ(timers.activeRepeatingCount(), 1);
    type(QStringLiteral("1"));
    page->hide();
    // The clock has not advanced since the typing, so hiding the page wrote this, not a tick.
    EXPECT_EQ(stored(), QStringLiteral("abc1"));
    EXPECT_EQ(timers.activeRepeatingCount(), 0);
    page->show();
    EXPECT_EQ(timers.activeRepeatingCount(), 1);
    EXPECT_EQ(page->markdown(), QStringLiteral("abc1"));
    type(QStringLiteral("2"));
    timers.advance(15000);
    EXPECT_EQ(stored(), QStringLiteral("abc12"));
}

TEST_F(NotesPage, IntervalSettingIsHeldAtOneSecondOrMore)
{
    struct Case {
        qint64 stored;
        int expectedMs;
    };
    // Stored seconds against expected milliseconds: 0 gives the default of 15 seconds, 30 is taken
    // as it is, and -5 is raised to the lower bound of one second.
    const Case cases[] = { { 0, 15000 }, { 30, 30000 }, { -5, 1000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The setting is stored before open(), so each round builds a page that finds it already
        // in place.
        defaults.set(c.stored, UserDefault::markdownAutoSaveInterval);
        open();
        ASSERT_NE(page->timer(), nullptr);
        EXPECT_EQ(page->timer()->intervalMs(), c.expectedMs);
    }
}

TEST_F(NotesPage, QuitSavesPendingText)
{
    mark(QStringLiteral("abc"));
    open();
    type(QStringLiteral(" typed"));
    PendingSaves::runAll();
    EXPECT_EQ(stored(), QStringLiteral("abc typed"));
}

TEST_F(NotesPage, SigtermSavesPendingText)
{
    // Without a handler in place, the raise below would end the test process by the default action
    // of SIGTERM.
    ASSERT_TRUE(QuitOnSignal::installHandlers());
    // The callback runs the pending saves and does not quit, so the test can go on to look at the
    // store.
    QuitOnSignal quit([](int) { PendingSaves::runAll(); });
    ASSERT_TRUE(quit.isInstalled());
    mark(QStringLiteral("abc"));
    open();
    type(QStringLiteral(" before the signal"));
    std::raise(SIGTERM);
    // The wait keeps the event loop turning until the callback has run. The fake clock stands
    // still, so an auto-save tick cannot be what stored the text.
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return stored() == QStringLiteral("abc before the signal"); }, 30000));
}

TEST_F(NotesPage, WithAutoSaveOffTextSurvivesASwitchAndIsWrittenAtTheEnd)
{
    defaults.set(false, UserDefault::markdownAutoSaveEnabled);
    mark(QStringLiteral("abc"));
    open();
    EXPECT_EQ(timers.activeRepeatingCount(), 0);
    type(QStringLiteral(" kept"));
    page->hide();
    // Four default intervals pass and the page is hidden, yet the store keeps "abc": with
    // auto-save off neither event writes.
    timers.advance(60000);
    EXPECT_EQ(stored(), QStringLiteral("abc"));
    // The shell builds a new page for the next content; it shows the text of this run.
    open();
    // The store still holds "abc" here, so the new page got this text from what the run remembers.
    EXPECT_EQ(page->markdown(), QStringLiteral("abc kept"));
    PendingSaves::runAll();
    EXPECT_EQ(stored(), QStringLiteral("abc kept"));
}

// A paste of megabytes goes in over several turns of the event loop: a page taken away, or a run that
// ends, meanwhile keeps all of it.
class NotesPageWhilePasting : public NotesPage, public ::testing::WithParamInterface<bool>
{
};

TEST_P(NotesPageWhilePasting, KeepsThePasteWhole)
{
    const bool pageGoes = GetParam();
    // 22 characters times 40000 makes 880000, enough for the paste to be unfinished when paste()
    // returns.
    const QString pasted = QStringLiteral("a line of pasted text\n").repeated(40000);
    // With auto-save off, the timer and the disappearance of the page write nothing, which leaves
    // the store to runAll().
    defaults.set(false, UserDefault::markdownAutoSaveEnabled);
    mark(QStringLiteral("abc"));
    open();
    NotesTextEdit* editor = page->markdownTextView()->editor()->textView();
    editor->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(pasted);
    editor->paste();
    // No event loop turn may come between paste() and the steps below, or the paste could finish
    // and the case would no longer be tested.
    ASSERT_TRUE(editor->isPasting());
    if (pageGoes) {
        // The rest of the paste has to survive the editor it was going into, so that runAll() can
        // still store it.
        page.reset();
    }
    PendingSaves::runAll();
    const QString kept = stored();
    // The 3 is the length of "abc", which the cursor move to the end keeps in front of the paste.
    EXPECT_EQ(kept.size(), pasted.size() + 3);
    EXPECT_TRUE(kept == QStringLiteral("abc") + pasted);
}

// Bool() yields false and true, which become the test name endings RunEnds and PageGoes.
INSTANTIATE_TEST_SUITE_P(PageGoesOrRunEnds, NotesPageWhilePasting, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "PageGoes" : "RunEnds"; });

TEST_F(NotesPage, LoadMakesLineEndsPlainOnce)
{
    mark(QStringLiteral("a\r\nb\r\n"));
    open();
    EXPECT_EQ(page->markdown(), QStringLiteral("a\nb\n"));
}

TEST_F(NotesPage, DeleteIsOneEditThatUndoBringsBack)
{
    mark(QStringLiteral("keep me"));
    open();
    MarkdownUIButton* del = page->footer()->button(QStringLiteral("Delete"));
    ASSERT_TRUE(del->isEnabled());
    del->click();
    EXPECT_EQ(page->markdown(), QString());
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(page->footer()->button(QStringLiteral("Copy"))->isEnabled());
    // Undo goes through the editor's own history, so Delete has to be an edit of the document.
    // Setting new plain text on the editor would clear that history.
    page->markdownTextView()->editor()->textView()->undo();
    EXPECT_EQ(page->markdown(), QStringLiteral("keep me"));
    EXPECT_TRUE(del->isEnabled());
}

TEST_F(NotesPage, ZoomStaysBetweenAQuarterAndFive)
{
    open();
    MarkdownUIButton* smaller = page->header()->button(QStringLiteral("Smaller"));
    MarkdownUIButton* larger = page->header()->button(QStringLiteral("Larger"));
    larger->click();
    EXPECT_NEAR(page->webZoom(), 0.85, 1e-9);
    for (int i = 0; i < 20; ++i) {
        smaller->click();
    }
    // The clicks stop exactly on the bound, so the limits are compared more strictly than the
    // single step above.
    EXPECT_DOUBLE_EQ(page->webZoom(), 0.25);
    for (int i = 0; i < 100; ++i) {
        larger->click();
    }
    EXPECT_DOUBLE_EQ(page->webZoom(), 5.0);
}

TEST_F(NotesPage, PreviewPlacementFromTheHeader)
{
    open();
    MarkdownUIButton* bottom = page->header()->button(QStringLiteral("Preview Bottom"));
    MarkdownUIButton* right = page->header()->button(QStringLiteral("Preview Right"));
    struct Step {
        MarkdownUIButton* click;
        bool below;
        bool beside;
    };
    // The steps form one chain: each starts from the placement the previous one left, so their
    // order matters. A click on the active placement turns the preview off, and a click on the
    // other one moves it.
    const Step steps[] = {
        { right, false, false }, // beside (the start) -> none
        { right, false, true }, // none -> beside
        { bottom, true, false }, // beside -> below
        { bottom, false, false }, // below -> none
        { bottom, true, false }, // none -> below
        { right, false, true }, // below -> beside
    };
    for (const Step& step : steps) {
        step.click->click();
        // The names follow the split, not the position: "horizontally" means the preview is below
        // the editor, "vertically" that it is beside it.
        EXPECT_EQ(page->isShowingPreviewHorizontally(), step.below);
        EXPECT_EQ(page->isShowingPreviewVertically(), step.beside);
    }
}

TEST_F(NotesPage, CounterFollowsItsSetting)
{
    mark(QStringLiteral("abc"));
    open();
    EXPECT_FALSE(page->footer()->counterLabel()->isVisibleTo(page.get()));
    // The setting changes while the page is open, and the typing that follows brings the label up
    // to date.
    defaults.set(true, UserDefault::markdownCharCountState);
    type(QStringLiteral(" d"));
    EXPECT_TRUE(page->footer()->counterLabel()->isVisibleTo(page.get()));
    // The text is now "abc d": the space counts as a character, and text without a line break is
    // one line.
    EXPECT_EQ(page->footer()->counterLabel()->text(), QStringLiteral("5 characters, 2 words, 1 lines"));
}

TEST_F(NotesPage, CursorReadOutFollowsTheSelection)
{
    mark(QStringLiteral("0123456789012345678901234567890123456789"));
    open();
    // The pair is start and length, so 25 and 10 cover positions 25 to 34 of the 40 characters.
    page->setMarkdownSelection({ 25, 10 });
    EXPECT_EQ(page->markdownTextView()->readOutText(), QStringLiteral("Cursor at: 25, Length: 10"));
    EXPECT_EQ(page->markdownTextView()->editor()->selection(), (TextRange { 25, 10 }));
}
