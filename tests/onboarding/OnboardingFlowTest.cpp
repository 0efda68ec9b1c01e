/*
 * Drives the onboarding guide through its widgets and checks when it may go on, which address it
 * stores and where the keyboard goes. Confirming an address, or opening the field over one, ends
 * in Answering::isReachable, which either answers at once or queues the completion until the test
 * calls answerHeld. The answer then shows in the forward button, the entry's error state and the
 * two stored address keys. The fixture installs the shared network object before a test makes its
 * views and removes it afterwards. The final test swaps the shared credential store in a similar
 * way to look at the search bar page.
 */
#include "Extensions/OnboardingButton.h"
#include "Extensions/OnboardingEditChatUrlUIView.h"
#include "Onboarding/OnboardingPageHelper.h"
#include "Onboarding/OnboardingUIView.h"
#include "Onboarding/OnboardingUIViewDelegate.h"
#include "Platform/Reachability.h"
#include "SearchBar/SearchBarView.h"
#include "SearchBar/SearchResultTextUIView.h"
#include "UserData/UserDefaultsHelper.h"
#include "fakes/FakeCredentialStore.h"
#include "Platform/Style.h"
#include "support/ScopedDefaults.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <utility>

namespace
{

// Answers every check at once, or, while `hold` is set, keeps it until the test answers it.
struct Answering final : Platform::Reachability {
    bool answer = true;
    bool hold = false;
    int asked = 0;
    // The QPointer turns null when the asking object is destroyed, so answerHeld can skip a check
    // whose view is already gone instead of calling into it.
    QList<std::pair<QPointer<QObject>, Completion>> held;
    void isReachable(const QUrl&, QObject* context, Completion completion) override
    {
        // Counts held and immediate checks alike and is not reset by answerHeld; a test that
        // counts per case sets it back to 0 itself.
        ++asked;
        if (hold) {
            held.append({ context, std::move(completion) });
        } else {
            // The completion runs inside the call, so a test that leaves `hold` false can look at
            // the outcome right after the gesture.
            completion(answer);
        }
    }
    void answerHeld(bool reachable)
    {
        // The list is emptied before the completions run. One that starts another check then
        // appends to the new list, which neither disturbs this loop nor gets answered until the
        // next call.
        const auto checks = std::exchange(held, {});
        for (const auto& [context, completion] : checks) {
            if (context) {
                completion(reachable);
            }
        }
    }
};

struct CountingDelegate : OnboardingUIViewDelegate {
    int completions = 0;
    // A count rather than a flag, so that a second report of completion can be seen.
    void didCompleteOnboarding() override { ++completions; }
};

class OnboardingFlowTest : public ::testing::Test
{
protected:
    // `network` is already constructed when this body runs, and the destructor body below clears
    // the shared pointer before the members are destroyed, so the pointer does not outlive the
    // object.
    OnboardingFlowTest() { Platform::Reachability::setSharedForTesting(&network); }
    ~OnboardingFlowTest() override { Platform::Reachability::setSharedForTesting(nullptr); }

    // A guide over `count` plain pages.
    std::unique_ptr<OnboardingUIView> guide(int count)
    {
        QList<OnboardingPage> pages;
        for (int i = 1; i <= count; ++i) {
            // Page ids start at 1 while currentPage() and tapDot() count from 0: "Page 1" has id 1
            // and index 0.
            pages << OnboardingPage(
                i, QStringLiteral("Page %1").arg(i), QString(), [] { return new QLabel("x"); });
        }
        auto view = std::make_unique<OnboardingUIView>(&delegate, pages);
        view->resize(600, 600);
        view->show();
        return view;
    }
    void confirm(OnboardingUIView& view, const QString& address)
    {
        // Replaces the whole text without key events and calls confirm() directly; the tests about
        // gestures use QTest clicks and keys instead.
        view.chatUrlEntry()->field()->setText(address);
        view.chatUrlEntry()->confirm();
    }
    static int currentDot(const OnboardingUIView& view)
    {
        // Stays -1 when no dot is current. The check in the loop fails on a second one: with dots
        // 1 and 2 both current, `current` is already 1 when dot 2 is reached.
        int current = -1;
        for (int i = 0; i < view.dots().size(); ++i) {
            if (view.dots()[i]->isCurrentPage()) {
                EXPECT_EQ(current, -1);
                current = i;
            }
        }
        return current;
    }

    ScopedDefaults settings;
    Answering network;
    CountingDelegate delegate;
};

TEST_F(OnboardingFlowTest, TheListsFollowTheStoredHiddenFeatures)
{
    struct Case {
        bool hidden;
        QStringList titles;
    };
    // Setting the flag to true adds "Quick Search Bar" as the fourth page, so the list grows from
    // six titles to seven.
    const std::vector<Case> cases = {
        { false,
            { "Welcome to Tolvane", "Select Font Size", "Select Window Size", "Keyboard Shortcuts",
                "Right Click Menu", "" } },
        { true,
            { "Welcome to Tolvane", "Select Font Size", "Select Window Size", "Quick Search Bar",
                "Keyboard Shortcuts", "Right Click Menu", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hidden);
        settings.defaults().set("hemingwayEnabled", c.hidden);
        const OnboardingPageHelper helper;
        QStringList titles;
        QList<int> ids;
        for (const OnboardingPage& page : helper.getOnboardingPages()) {
            titles << page.title;
            ids << page.id;
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(helper.getOnboardingPageCount(), c.titles.size());
        for (int i = 0; i < ids.size(); ++i) {
            // Ids must run without a gap in either list: "Keyboard Shortcuts" has id 4 in the
            // shorter list and 5 in the longer one.
            EXPECT_EQ(ids[i], i + 1);
        }
    }
}

TEST_F(OnboardingFlowTest, TheGuideGoesOnOnlyWithAnAnsweringAddress)
{
    struct Step {
        const char* what;
        std::function<void(OnboardingUIView&)> act;
        int page;
        bool previousShown;
        QString forward;
        bool forwardEnabled;
    };
    // The steps share one view and run in order, each starting from what the one before it left
    // behind. Moving or removing a step changes what the later ones should see.
    const std::vector<Step> steps = {
        { "fresh", [](auto&) {}, 0, false, "Next", false },
        { "a dot with no text does nothing", [](auto& v) { v.tapDot(2); }, 0, false, "Next", false },
        { "Next before a confirmed address does nothing", [](auto& v) { v.nextOrDone(); }, 0, false, "Next",
            false },
        { "an address that does not answer",
            [this](auto& v) {
                network.answer = false;
                confirm(v, "https://down.example.org");
            },
            0, false, "Next", false },
        { "typed but not confirmed: a dot moves",
            [](auto& v) {
                // Any text in the field is enough for this dot to move, unlike the earlier step
                // with an empty field. Next needs a confirmed address and stays off even on page
                // 2.
                v.chatUrlEntry()->field()->setText("https://typed.example.org");
                v.tapDot(2);
            },
            2, true, "Next", false },
        { "back to the first page", [](auto& v) { v.tapDot(0); }, 0, false, "Next", false },
        { "a confirmed address enables Next",
            [this](auto& v) {
                network.answer = true;
                // Going to another page and back leaves the field closed, as a later test asserts,
                // so it is opened for editing again before the confirm.
                v.chatUrlEntry()->setEditable(true);
                confirm(v, "https://chat.example.org");
            },
            0, false, "Next", true },
        { "Next", [](auto& v) { v.nextOrDone(); }, 1, true, "Next", true },
        { "Previous", [](auto& v) { v.previous(); }, 0, false, "Next", true },
        { "a dot to the last page", [](auto& v) { v.tapDot(3); }, 3, true, "Done", true },
    };
    // Four pages have the indices 0 to 3, so the dot 3 in the final step is the last page, where
    // the forward button reads "Done".
    auto view = guide(4);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(*view);
        EXPECT_EQ(view->currentPage(), s.page);
        EXPECT_EQ(currentDot(*view), s.page);
        EXPECT_EQ(view->previousButton()->isVisible(), s.previousShown);
        EXPECT_EQ(view->forwardButton()->title(), s.forward);
        EXPECT_EQ(view->forwardButton()->isEnabled(), s.forwardEnabled);
    }
    // Of the three addresses used above, only the one that was confirmed and answered is kept.
    EXPECT_EQ(settings.defaults().string("onboardingChatURL"), QStringLiteral("https://chat.example.org"));
    EXPECT_EQ(delegate.completions, 0);
    // On the last page each call reports completion to the delegate and moves nothing, so two
    // calls count 2 and the page stays 3.
    view->nextOrDone();
    view->nextOrDone();
    EXPECT_EQ(delegate.completions, 2);
    EXPECT_EQ(view->currentPage(), 3);
    EXPECT_FALSE(view->shouldAllowChatUrlEditing());
}

TEST_F(OnboardingFlowTest, ASinglePageGuideReadsDoneFromTheStart)
{
    auto view = guide(1);
    // Index 0 is the first and the last page at once here, so the title has to be right when the
    // guide is made, before any page change.
    EXPECT_EQ(view->forwardButton()->title(), QStringLiteral("Done"));
    EXPECT_EQ(view->dots().size(), 1);
}

// The three ways a user confirms the typed address, each against an address that answers and one
// that does not. Only a stored address lets the guide go on; the check on the way out of the field
// stores like "✓" does, so the chat page later opens on the address that was checked.
TEST_F(OnboardingFlowTest, TheAddressIsStoredByConfirmReturnOrLeavingTheFieldAndOnlyThenNextTurnsOn)
{
    struct Case {
        const char* way;
        std::function<void(OnboardingEditChatUrlUIView&)> confirm;
        // The site's address is kept at the gesture, before any answer.
        bool storesAtOnce;
    };
    const std::vector<Case> cases = {
        { "✓", [](auto& entry) { QTest::mouseClick(entry.confirmButton(), Qt::LeftButton); }, true },
        { "Return", [](auto& entry) { QTest::keyClick(entry.field(), Qt::Key_Return); }, true },
        // A click on the grey panel beside the field closes it.
        { "leaving the field",
            [](auto& entry) { QTest::mouseClick(&entry, Qt::LeftButton, {}, QPoint(4, entry.height() / 2)); },
            false },
    };
    const QString address = QStringLiteral("https://chat.example.org/");
    for (const Case& c : cases) {
        for (const bool answers : { true, false }) {
            SCOPED_TRACE(std::string(c.way) + (answers ? ", answering" : ", not answering"));
            // Both keys are removed before the guide is made, because an address stored by the
            // previous case would otherwise be picked up as the guide starts.
            settings.defaults().remove("chatUrl");
            settings.defaults().remove("onboardingChatURL");
            // Holding the check gives the test a moment between question and answer, in which it
            // can see what the gesture alone has stored.
            network.hold = true;
            network.asked = 0;
            auto view = guide(3);
            OnboardingEditChatUrlUIView& entry = *view->chatUrlEntry();
            ASSERT_TRUE(entry.isEditing());
            QTest::keyClicks(entry.field(), address);
            c.confirm(entry);
            ASSERT_EQ(network.asked, 1);
            EXPECT_FALSE(view->forwardButton()->isEnabled()); // not before the answer
            // A missing key reads as std::nullopt, which differs from a stored empty string, so
            // this proves that nothing at all was written.
            EXPECT_EQ(settings.defaults().string("chatUrl"),
                c.storesAtOnce ? std::optional(address) : std::nullopt);
            // Unlike "chatUrl", this key waits for a positive answer whichever way the address was
            // confirmed.
            EXPECT_FALSE(settings.defaults().string("onboardingChatURL").has_value());
            network.answerHeld(answers);

            // Read as (answers || storesAtOnce) ? address : nothing. Only leaving the field with
            // an address that does not answer ends without a stored value; "✓" and Return keep
            // theirs even after a failed check.
            EXPECT_EQ(settings.defaults().string("chatUrl"),
                answers || c.storesAtOnce ? std::optional(address) : std::nullopt);
            EXPECT_EQ(settings.defaults().string("onboardingChatURL"),
                answers ? std::optional(address) : std::nullopt);
            EXPECT_EQ(view->forwardButton()->isEnabled(), answers);
            EXPECT_EQ(view->isValidURL(), answers);
            EXPECT_EQ(entry.isErrorShown(), !answers);
            if (answers) {
                EXPECT_FALSE(entry.isEditing());
                EXPECT_EQ(view->chatURL(), address);
            }
        }
    }
}

// An address stored before lets the guide go on once it answers the check made when the field opens
// over it, as the guide starts or by a click; nothing more is stored. A typed address that was never
// confirmed does not, however it answers, nor does an answer about a text edited meanwhile.
TEST_F(OnboardingFlowTest, NextTurnsOnWhenTheFieldOpensOverAStoredAddressThatAnswers)
{
    const QString stored = QStringLiteral("https://stored.example.org/");
    struct Case {
        const char* name;
        bool isStored;
        // What opens the field over the address; the check it starts is held until the answer.
        std::function<void(OnboardingUIView&)> open;
        bool answers;
        bool nextOn;
    };
    // Starts nothing itself: the check to be answered is the one the guide made for the stored
    // address on opening.
    const auto startsOpen = [](OnboardingUIView& view) { EXPECT_TRUE(view.chatUrlEntry()->isEditing()); };
    const auto clickOpens = [this](OnboardingUIView& view) {
        OnboardingEditChatUrlUIView& entry = *view.chatUrlEntry();
        // Answered with no for two reasons: Next must still be off before the click, and only the
        // check started by the click may be left in the held list, which the loop below requires
        // to have one entry.
        network.answerHeld(false); // the first check, as the guide opened
        // Going to the next page and back closes the field; a click on the panel while it is still
        // open would close it rather than open it.
        view.tapDot(1);
        view.previous();
        ASSERT_FALSE(entry.isEditing());
        EXPECT_FALSE(view.forwardButton()->isEnabled());
        // Four pixels from the left edge, at half height, the click lands on the panel and not on
        // the field inside it.
        QTest::mouseClick(&entry, Qt::LeftButton, {}, QPoint(4, entry.height() / 2));
        EXPECT_TRUE(entry.isEditing());
    };
    const std::vector<Case> cases = {
        { "stored, the guide starts with it, answering", true, startsOpen, true, true },
        { "stored, the guide starts with it, not answering", true, startsOpen, false, false },
        { "stored, opened by a click, answering", true, clickOpens, true, true },
        { "stored, opened by a click, not answering", true, clickOpens, false, false },
        { "typed, never confirmed, opened by a click, answering", false,
            [this](OnboardingUIView& view) {
                OnboardingEditChatUrlUIView& entry = *view.chatUrlEntry();
                // With nothing stored, neither the guide's start nor this typing asks the network;
                // the click below starts the one check of this case.
                QTest::keyClicks(entry.field(), QStringLiteral("https://typed.example.org/"));
                view.tapDot(1);
                view.previous();
                ASSERT_FALSE(entry.isEditing());
                QTest::mouseClick(&entry, Qt::LeftButton, {}, QPoint(4, entry.height() / 2));
            },
            true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.defaults().remove("chatUrl");
        settings.defaults().remove("onboardingChatURL");
        if (c.isStored) {
            settings.defaults().set("chatUrl", stored);
            settings.defaults().set("onboardingChatURL", stored);
        }
        network.hold = true;
        // A case that ended early through `continue` may have left checks behind, and they would
        // spoil the count of this one.
        network.held.clear();
        network.asked = 0;
        auto view = guide(3);
        OnboardingEditChatUrlUIView& entry = *view->chatUrlEntry();
        // The check as the guide opens comes after it is drawn, never while it is being made.
        EXPECT_EQ(network.asked, 0);
        // With a stored address this waits for the check to arrive from the event loop. Without
        // one the condition is true at the first look, so it returns at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return network.asked == (c.isStored ? 1 : 0); }, 10000));
        c.open(*view);
        if (network.held.size() != 1) {
            // Records the failure and goes on to the next case, where an ASSERT would end the
            // whole test.
            ADD_FAILURE() << network.held.size() << " checks under way, not one";
            continue;
        }
        EXPECT_FALSE(view->forwardButton()->isEnabled()); // not before the answer
        network.answerHeld(c.answers);
        // The entry and the guide can differ: for the typed address that answers, the entry calls
        // it valid while the forward button stays off, because that address was never confirmed.
        EXPECT_EQ(entry.isValidURL(), c.answers);
        EXPECT_EQ(view->forwardButton()->isEnabled(), c.nextOn);
        EXPECT_EQ(entry.isErrorShown(), !c.answers);
        EXPECT_TRUE(entry.isEditing());
        // A check of the field as it opens stores nothing.
        EXPECT_EQ(settings.defaults().string("chatUrl"), c.isStored ? std::optional(stored) : std::nullopt);
        EXPECT_EQ(settings.defaults().string("onboardingChatURL"),
            c.isStored ? std::optional(stored) : std::nullopt);
        if (c.nextOn) {
            view->nextOrDone();
            EXPECT_EQ(view->currentPage(), 1);
        }
    }

    // Edited while the check of the stored address runs: its answer is about another text.
    network.held.clear();
    // The last case of the loop removed both keys, so this one alone is stored, and it is enough
    // to make the guide check the address on opening.
    settings.defaults().set("onboardingChatURL", stored);
    auto view = guide(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return network.held.size() == 1; }, 10000));
    // Changes the text after the check was sent. The positive answer that follows belongs to the
    // old text and must not enable Next.
    QTest::keyClick(view->chatUrlEntry()->field(), Qt::Key_Backspace);
    network.answerHeld(true);
    EXPECT_FALSE(view->forwardButton()->isEnabled());
}

// One check at a time: while the address is being checked, "✓" stays on (it keeps the keyboard) but
// neither it nor Return asks anything more; the one answer stores it.
TEST_F(OnboardingFlowTest, ConfirmingAgainWhileTheCheckRunsStartsNoSecondCheck)
{
    network.hold = true;
    auto view = guide(3);
    OnboardingEditChatUrlUIView& entry = *view->chatUrlEntry();
    QTest::keyClicks(entry.field(), QStringLiteral("https://chat.example.org/"));
    QTest::keyClick(entry.field(), Qt::Key_Return);
    EXPECT_TRUE(entry.isChecking());
    EXPECT_TRUE(entry.confirmButton()->isEnabled());
    QTest::keyClick(entry.field(), Qt::Key_Return);
    // QAbstractButton::click() does nothing on a disabled button, so the isEnabled() check above
    // is what gives this line its meaning: the click does arrive and still starts no second check.
    entry.confirmButton()->click();
    EXPECT_EQ(network.asked, 1);
    network.answerHeld(true);
    EXPECT_FALSE(entry.isChecking());
    EXPECT_TRUE(view->forwardButton()->isEnabled());
    EXPECT_EQ(settings.defaults().string("chatUrl"), QStringLiteral("https://chat.example.org/"));
}

// The strip shows exactly the current page, whatever takes the keyboard: confirming the address
// (whose field then hides) and Tab through the page leave it where it is, and the keyboard never
// reaches a page out of sight. Every page holds a field and a button Tab could stop at.
TEST_F(OnboardingFlowTest, OnlyTheShownPageTakesTheKeyboardAndTheStripMovesOnlyWithThePage)
{
    QList<OnboardingPage> pages;
    for (int i = 1; i <= 4; ++i) {
        // `i` is captured by value because the builder may run after the loop has ended, when a
        // reference to it would dangle.
        pages << OnboardingPage(i, QStringLiteral("Page %1").arg(i), QString(), [i] {
            auto* content = new QWidget;
            auto* column = new QVBoxLayout(content);
            column->addWidget(new QLineEdit(QStringLiteral("field %1").arg(i)));
            column->addWidget(new QPushButton(QStringLiteral("button %1").arg(i)));
            return content;
        });
    }
    auto view = std::make_unique<OnboardingUIView>(&delegate, pages);
    view->resize(600, 600);
    view->show();
    QApplication::setActiveWindow(view.get());
    // Qt reports a focus widget only while one of the application's windows is active, so the
    // focus checks below mean nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QScrollBar* strip = view->strip()->horizontalScrollBar();
    // Each page is as wide as the visible part of the strip, so page n is fully in view when the
    // scroll value is n times this width.
    const int pageWidth = view->strip()->viewport()->width();
    OnboardingEditChatUrlUIView& entry = *view->chatUrlEntry();
    // Which page the keyboard is on, -1 for none (the control row).
    const auto focusedPage = [&] {
        // The index in the row's layout is the page number. isAncestorOf() does not count the
        // widget itself, hence the separate comparison with `slot`. No focus widget at all also
        // gives -1.
        QWidget* focus = QApplication::focusWidget();
        QWidget* row = view->strip()->widget();
        for (int i = 0; focus != nullptr && i < row->layout()->count(); ++i) {
            QWidget* slot = row->layout()->itemAt(i)->widget();
            if (slot == focus || slot->isAncestorOf(focus)) {
                return i;
            }
        }
        return -1;
    };

    struct Step {
        const char* what;
        std::function<void()> act;
        int page;
        QWidget* focus; // null: anything on the shown page or in the control row
    };
    const std::vector<Step> steps = {
        { "the field has the keyboard", [] {}, 0, entry.field() },
        { "after ✓",
            [&] {
                QTest::keyClicks(entry.field(), QStringLiteral("https://chat.example.org/"));
                // The check this starts is held, and the loop below answers it after the step.
                // Only then does the field close and the keyboard go to the forward button, which
                // the answer has just enabled.
                QTest::mouseClick(entry.confirmButton(), Qt::LeftButton);
            },
            0, view->forwardButton() },
        { "Shift+Tab back to the panel",
            [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab); }, 0, &entry },
        { "Return opens it again", [&] { QTest::keyClick(&entry, Qt::Key_Return); }, 0, entry.field() },
        { "after Return",
            [&] {
                // End moves the cursor and leaves the text alone, so Return confirms the same
                // address again.
                QTest::keyClick(entry.field(), Qt::Key_End);
                QTest::keyClick(entry.field(), Qt::Key_Return);
            },
            0, view->forwardButton() },
        { "after Tab on the first page",
            [&] {
                for (int i = 0; i < 12; ++i) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    // Checked after each key press, since a strip that scrolled away and came back
                    // would look right at the end. An ASSERT in a lambda leaves only the lambda,
                    // so the checks after the step still run.
                    ASSERT_EQ(strip->value(), 0);
                    ASSERT_LE(focusedPage(), 0);
                }
            },
            0, nullptr },
        { "Next", [&] { view->nextOrDone(); }, 1, nullptr },
        { "after Tab on the second page",
            [&] {
                // Starts the round from the control row, so that Tab has to pass from there into
                // the second page and not into a neighbour.
                view->forwardButton()->setFocus();
                for (int i = 0; i < 12; ++i) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    ASSERT_EQ(strip->value(), pageWidth);
                    ASSERT_TRUE(focusedPage() == -1 || focusedPage() == 1) << focusedPage();
                }
            },
            1, nullptr },
        { "a wheel over the strip",
            [&] {
                // One wheel notch, 120 in Qt's units, on both axes, because a horizontal strip
                // might react to either. It is sent straight to the viewport, where a scroll area
                // receives its wheel events.
                QWheelEvent wheel(QPointF(100, 100), view->strip()->mapToGlobal(QPointF(100, 100)), QPoint(),
                    QPoint(-120, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(view->strip()->viewport(), &wheel);
            },
            1, nullptr },
        { "a dot back to the first page", [&] { view->tapDot(0); }, 0, nullptr },
    };
    network.hold = true;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Does nothing when no check is held, so it can follow each step alike.
        network.answerHeld(true);
        // Lets posted layout and focus events take effect before the state is read.
        QApplication::processEvents();
        EXPECT_EQ(view->currentPage(), step.page);
        // On page 1 the value must equal one page width exactly; a strip shifted by a few pixels
        // to show a focused widget fails here.
        EXPECT_EQ(strip->value(), step.page * pageWidth);
        EXPECT_TRUE(focusedPage() == -1 || focusedPage() == step.page) << focusedPage();
        if (step.focus != nullptr) {
            EXPECT_EQ(QApplication::focusWidget(), step.focus);
        }
    }
    EXPECT_EQ(settings.defaults().string("chatUrl"), QStringLiteral("https://chat.example.org/"));
}

} // namespace

// The control row lies on a band of the secondary label colour at 30 % opacity, in light and in dark.
TEST_F(OnboardingFlowTest, TheControlRowLiesOnTheSecondaryColourAtThirtyPercent)
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2e));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    for (const QPalette& palette : { QApplication::palette(), dark }) {
        SCOPED_TRACE(palette.color(QPalette::Window).name().toStdString());
        auto view = guide(3);
        view->setPalette(palette);
        QApplication::processEvents();
        const QWidget* band = view->findChild<QWidget*>(QStringLiteral("OnboardingControls"));
        ASSERT_NE(band, nullptr);
        const QImage shot = view->grab().toImage();
        // Between "Previous" and the first dot nothing but the band is drawn.
        const int gapLeft
            = view->previousButton()->mapTo(view.get(), QPoint(view->previousButton()->width(), 0)).x();
        const int gapRight = view->dots().first()->mapTo(view.get(), QPoint(0, 0)).x();
        // Keeps the sample clear of both neighbours: with the smallest gap allowed, 5 pixels, the
        // middle lies 2 pixels from the left end.
        ASSERT_GT(gapRight - gapLeft, 4);
        const QPoint sample(
            (gapLeft + gapRight) / 2, band->mapTo(view.get(), QPoint(0, band->height() / 2)).y());
        // The expected colour is worked out from the same palette the view was given. With plain
        // alpha blending, a label channel of 200 over a window channel of 100 gives 0.3 × 200 +
        // 0.7 × 100 = 130.
        const QColor expected = Platform::Style::composited(
            Platform::Style::withAlpha(
                Platform::Style::color(Platform::Style::SemanticColor::secondaryLabel, palette), 0.3),
            palette.color(QPalette::Window));
        // The image is in device pixels while `sample` is in widget coordinates: at a ratio of 2,
        // the point (50, 20) is read at pixel (100, 40).
        const QColor seen = shot.pixelColor(sample * shot.devicePixelRatio());
        EXPECT_NEAR(seen.red(), expected.red(), 2)
            << seen.name().toStdString() << " " << expected.name().toStdString();
        EXPECT_NEAR(seen.green(), expected.green(), 2);
        EXPECT_NEAR(seen.blue(), expected.blue(), 2);
        // The band spans the row at no less than its minimum height.
        EXPECT_EQ(band->width(), view->width());
        EXPECT_GE(band->height(), OnboardingUIView::pageControlAreaHeight);
    }
}

// The search-bar sample shows the whole bar it holds, whatever the bar shows: an answer restored from
// the history (button row and answer area) or the key entry (hint and button row).
TEST(OnboardingSearchBarSample, ShowsTheWholeBar)
{
    // Whether all of `widget` lies inside each of its ancestors up to `top`: nothing of it is cut off.
    const auto wholeIn = [](const QWidget* widget, const QWidget* top) {
        const QRect area(widget->mapTo(top, QPoint(0, 0)), widget->size());
        for (const QWidget* outer = widget->parentWidget(); outer != nullptr; outer = outer->parentWidget()) {
            // Each level is checked because a parent clips its children: a widget that fits in the
            // page may still be cut off by a smaller container between the two. `top` itself is
            // checked too before the loop stops.
            if (!QRect(outer->mapTo(top, QPoint(0, 0)), outer->size()).contains(area)) {
                return false;
            }
            if (outer == top) {
                break;
            }
        }
        return true;
    };
    for (const bool keyStored : { true, false }) {
        SCOPED_TRACE(keyStored ? "an answer" : "the key entry");
        ScopedDefaults scoped;
        FakeCredentialStore keyring;
        // Set before the page is built, so that the search bar finds this store when it looks for
        // a key. The stored key decides which of the two lower areas the bar shows.
        Platform::CredentialStore::setSharedForTesting(&keyring);
        if (keyStored) {
            keyring.setItem(UserDefaultsHelper::searchKeyAccount(), QStringLiteral("sk-sample-made-up"));
        }
        SearchBarSearch stored;
        stored.searchPrompt = QStringLiteral("a question");
        stored.resultMarkdown = QStringLiteral("<p>An answer of a few lines.</p><p>Two.</p><p>Three.</p>");
        UserDefaultsHelper().setSearchBarSearches({ stored });

        const QList<OnboardingPage> pages = OnboardingPageHelper::fullOnboardingPages();
        // Guards the fixed index 3, which the rest of the test uses to build the page.
        ASSERT_EQ(pages[3].title, QStringLiteral("Quick Search Bar"));
        std::unique_ptr<QWidget> page(pages[3].view());
        page->resize(600, 560);
        page->show();
        auto* bar = page->findChild<SearchBarView*>();
        ASSERT_NE(bar, nullptr);
        // Until the key check is over, the lower area is not settled, so neither branch below may
        // look at it yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isCheckingKey(); }, 30000));
        if (keyStored) {
            bar->recentSearchClicked(stored);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return bar->lowerArea() == SearchBarView::LowerArea::answer; }, 30000));
        } else {
            ASSERT_EQ(bar->lowerArea(), SearchBarView::LowerArea::keyEntry);
        }
        const auto* sample = page->findChild<QWidget*>(QStringLiteral("SearchBarSample"));
        ASSERT_NE(sample, nullptr);
        // Both halves are needed: a bar squeezed below its needed height can lie wholly inside the
        // sample, and a bar of full height can be cut off by it. The needed height depends on the
        // width, and the layout may take several rounds to settle, hence the polling.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QApplication::processEvents();
                return bar->height() >= bar->heightForWidth(bar->width()) && wholeIn(bar, page.get())
                    && wholeIn(bar->resultArea(), page.get());
            },
            10000))
            << "the bar is " << bar->height() << " high and needs " << bar->heightForWidth(bar->width())
            << "; the sample is " << sample->height() << " high";
        // Never less than the sample's own 180 points.
        EXPECT_GE(sample->parentWidget()->height(), 180);
        // The page goes first, so that the search bar is destroyed while the credential store is
        // still set; the shared pointer is then cleared before `keyring` leaves scope.
        page.reset();
        Platform::CredentialStore::setSharedForTesting(nullptr);
    }
}
