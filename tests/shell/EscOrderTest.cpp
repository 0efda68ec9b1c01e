// Esc typed into the program, as a user types it, with pop-overs open over the shell's own things:
// each Esc closes the innermost open thing and nothing else.
#include "ShellFixture.h"

#include "Advanced/AdvancedUIView.h"
#include "Appearance/AppearanceUIView.h"
#include "Extensions/MarkdownUIPopOver.h"
#include "SearchBar/SearchBarRecentsUIView.h"
#include "SearchBar/SearchBarView.h"
#include "WebView/EditUrlUIButtonView.h"
#include "WebView/FindableWebView.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

namespace
{

using Kind = WebViewSwitchType;

// Each row of the test's table opens some nested things, and escape() then sends one key at a time
// while the isOpen functions tell what is left. The lookups ask the controller afresh on every
// call, because Esc may take away the very page or panel they return; callers have to allow for
// null.
class EscOrderTest : public ShellFixture
{
protected:
    // Esc goes where the desktop sends keys: the window that has the keyboard.
    void escape(QWidget* fallback)
    {
        // Asked anew for each Esc, since closing one window can hand the keyboard to another. The
        // fallback serves only when no window of the program has the focus, and windowHandle() is
        // null for a widget that has no native window yet.
        QWindow* target = QGuiApplication::focusWindow();
        if (target == nullptr) {
            target = fallback->windowHandle();
        }
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key_Escape);
        settle();
    }

    // Null while nothing is hosted or the hosted view is of another class, so the first case waits
    // for it before using it.
    FindableWebView* root() const { return qobject_cast<FindableWebView*>(controller->hostedWebView()); }
    SearchBarView* searchBar() const
    {
        QWidget* panel = controller->searchBarHostingController();
        return panel ? panel->findChild<SearchBarView*>() : nullptr;
    }
    // The control goes with its page or panel: a gone control shows no bubble.
    static bool bubbleShown(const QPointer<MarkdownUIPopOver>& button)
    {
        // The QPointer turns null when the button is destroyed, and the order of the checks keeps
        // a gone button or a missing bubble from being touched.
        return button != nullptr && button->popOverBubble() != nullptr
            && button->popOverBubble()->isVisible();
    }
};

// The function is called before and after every Esc, so it has to read the live state and not a
// value captured earlier.
struct Thing {
    const char* name;
    std::function<bool()> isOpen;
};

TEST_F(EscOrderTest, EachEscClosesTheInnermostOpenThingOnly)
{
    // The key and one earlier search are stored before make(), so they are there when the program
    // starts. The second case requires the recent prompts button to be enabled.
    keyring.setItem(UserDefaultsHelper::searchKeyAccount(), QStringLiteral("sk-esc-test-made-up"));
    SearchBarSearch earlier;
    earlier.searchPrompt = QStringLiteral("an earlier prompt");
    earlier.resultMarkdown = QStringLiteral("<p>its answer</p>");
    UserDefaultsHelper().setSearchBarSearches({ earlier });
    make();
    firstClicks();

    // Filled in by the open functions and read by the isOpen ones, which capture them by
    // reference; they must therefore outlive the table.
    QPointer<MarkdownUIPopOver> pageSettings;
    QPointer<MarkdownUIPopOver> recents;
    QPointer<QComboBox> list;
    const auto appearance = [&] { return controller->appearancePanel(); };
    // The active popup belongs to the whole application, so this tells that some popup is open
    // once the list has been found, not whose it is.
    const auto listShown = [&] { return list != nullptr && QApplication::activePopupWidget() != nullptr; };
    // The cases share one controller and run in this order. The first ends with the popover closed
    // by its third Esc, so the togglePopover() of the last case opens it.
    const struct Case {
        const char* name;
        std::function<void()> open;
        // Innermost first: the n-th Esc closes the n-th of these.
        std::vector<Thing> things;
        // A function, because the search panel and the appearance panel do not exist until open
        // has run.
        std::function<QWidget*()> window;
        std::vector<Thing> behind = {};
    } cases[] = {
        { "page settings over the find bar",
            [&] {
                controller->togglePopover();
                controller->handleWindowFindOnPage();
                ASSERT_TRUE(
                    waitFor([&] { return root() != nullptr && root()->webViewButtons() != nullptr; }));
                pageSettings = root()->webViewButtons()->popOverButton();
                pageSettings->setShowPopOver(true);
                ASSERT_TRUE(waitFor([&] { return bubbleShown(pageSettings); }));
            },
            {
                { "page settings", [&] { return bubbleShown(pageSettings); } },
                { "find bar", [&] { return state().isSearching(); } },
                { "popover", [&] { return popover->isShown(); } },
            },
            [&]() -> QWidget* { return popover.get(); } },
        { "recent prompts over the search panel",
            [&] {
                controller->handleSearchBarDelegate();
                ASSERT_NE(searchBar(), nullptr);
                ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->searchBarHostingController()));
                recents = searchBar()->recents()->button();
                ASSERT_TRUE(recents->isEnabled());
                recents->setShowPopOver(true);
                ASSERT_TRUE(waitFor([&] { return bubbleShown(recents); }));
            },
            {
                { "recent prompts", [&] { return bubbleShown(recents); } },
                { "search panel", [&] { return controller->searchBarHostingController() != nullptr; } },
            },
            [&]() -> QWidget* { return controller->searchBarHostingController(); } },
        { "a drop-down list of the Advanced page over the popover",
            [&] {
                // Lets the closing of the previous case's panel finish before the popover is
                // toggled.
                settle();
                controller->togglePopover();
                ASSERT_TRUE(waitFor([&] { return popover->isShown(); }));
                controller->appearanceClicked();
                ASSERT_TRUE(waitFor([&] { return appearance() != nullptr && appearance()->isVisible(); }));
                AppearanceUIView* view = appearance()->findChild<AppearanceUIView*>();
                ASSERT_NE(view, nullptr);
                view->setAdvancedLinkIsActive(true);
                ASSERT_TRUE(waitFor([&] { return view->advancedPage() != nullptr; }));
                list = view->advancedPage()->findChild<QComboBox*>();
                ASSERT_NE(list, nullptr);
                appearance()->activateWindow();
                list->setFocus();
                list->showPopup();
                ASSERT_TRUE(waitFor([&] { return listShown(); }));
            },
            { { "list", [&] { return listShown(); } } }, [&]() -> QWidget* { return appearance(); },
            {
                { "appearance panel", [&] { return appearance() != nullptr && appearance()->isVisible(); } },
                { "popover", [&] { return popover->isShown(); } },
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        // A failed ASSERT inside open returns from that lambda only. Without this check the loop
        // would go on with things that were never opened.
        if (HasFatalFailure()) {
            return;
        }
        for (const Thing& thing : c.things) {
            // A thing that never opened would otherwise pass as closed by its Esc.
            ASSERT_TRUE(thing.isOpen()) << thing.name << " is not open to begin with";
        }
        for (size_t closed = 1; closed <= c.things.size(); ++closed) {
            SCOPED_TRACE("Esc number " + std::to_string(closed));
            QWidget* window = c.window();
            ASSERT_NE(window, nullptr);
            escape(window);
            // With three things, after the first Esc (closed = 1) index 0 must be closed and 1 and
            // 2 open; after the second only index 2 is open; after the third none is.
            for (size_t i = 0; i < c.things.size(); ++i) {
                EXPECT_EQ(c.things[i].isOpen(), i >= closed) << c.things[i].name;
            }
            // What stands behind the things these Esc keys close stays open.
            for (const Thing& thing : c.behind) {
                EXPECT_TRUE(thing.isOpen()) << thing.name;
            }
        }
    }
}

} // namespace
