// The notes page shown, hidden and shown again with auto-save on and the real timers, as the popover
// does it: as the main page of its window and as a side bar beside the main page. A page that swaps
// one of its own children while Qt is still showing them takes the whole program down here.
#include "UserData/UserDefaultsHelper.h"
#include "Markdown/MarkdownUIView.h"
#include "UserData/AppearanceWidth.h"
#include "WebView/FindableWebView.h"
#include "WebView/SharedState.h"
#include "notes/NotesTestSupport.h"
#include "support/ScopedDefaults.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

struct Placement {
    const char* name;
    // Puts `notes` into `window` (which then owns it) the way the shell would.
    std::function<void(QWidget& window, MarkdownUIView* notes, SharedState& state)> place;
};

void asMainPage(QWidget& window, MarkdownUIView* notes, SharedState&)
{
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(notes);
}

void asSideBar(QWidget& window, MarkdownUIView* notes, SharedState& state)
{
    UserDefaultsHelper defaults;
    // A window wide enough that side bars stand in a row beside the main page.
    defaults.set(rawValue(AppearanceWidth::full), UserDefault::webViewWidth);
    state.setSideBarFlag(WebViewSwitchType::markdown, true);
    auto* root = new FindableWebView(nullptr, std::nullopt, {}, {}, {}, {}, {}, {}, notes, &state, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(root);
}

} // namespace

TEST(NotesShownAgain, TenShowsAndHidesWithAutoSaveOn)
{
    const Placement placements[] = { { "main page", asMainPage }, { "side bar", asSideBar } };
    for (const Placement& placement : placements) {
        SCOPED_TRACE(placement.name);
        ScopedDefaults scoped;
        UserDefaultsHelper defaults;
        ASSERT_TRUE(defaults.markdownAutoSaveEnabled());
        defaults.set(QStringLiteral("kept through every show"), UserDefault::markdownAutoSavedText);
        MarkdownUIView::forgetUnsavedTextForTesting();

        SharedState state({}, {}, {}, {}, {}, {}, {});
        QWidget window;
        window.resize(1200, 700);
        auto* notes = new MarkdownUIView(
            &state, [] {}, [](const QString&) {}, QString());
        QPointer<MarkdownUIView> guard(notes);
        placement.place(window, notes, state);
        ASSERT_FALSE(guard.isNull());

        const Platform::Timers::Repeating* firstTimer = nullptr;
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(round);
            window.show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return notes->isVisible(); }, 30000));
            ASSERT_NE(notes->timer(), nullptr);
            EXPECT_TRUE(notes->timer()->isActive());
            // One timer for the page's whole life, started and stopped with it.
            if (firstTimer == nullptr) {
                firstTimer = notes->timer();
            }
            EXPECT_EQ(notes->timer(), firstTimer);
            typeAtEnd(*notes, QString::number(round));
            window.hide();
            ASSERT_FALSE(notes->isVisible());
            EXPECT_FALSE(notes->timer()->isActive());
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(defaults.markdownAutoSavedText(), QStringLiteral("kept through every show0123456789"));
        MarkdownUIView::forgetUnsavedTextForTesting();
    }
}
