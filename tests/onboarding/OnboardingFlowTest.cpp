#include "Extensions/OnboardingButton.h"
#include "Onboarding/OnboardingEditChatUrlUIView.h"
#include "Onboarding/OnboardingPageHelper.h"
#include "Onboarding/OnboardingUIView.h"
#include "Onboarding/OnboardingUIViewDelegate.h"
#include "Platform/Reachability.h"
#include "support/ScopedDefaults.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace
{

struct Answering final : Platform::Reachability {
    bool answer = true;
    void isReachable(const QUrl&, QObject*, Completion completion) override { completion(answer); }
};

struct CountingDelegate : OnboardingUIViewDelegate {
    int completions = 0;
    void didCompleteOnboarding() override { ++completions; }
};

class OnboardingFlowTest : public ::testing::Test
{
protected:
    OnboardingFlowTest() { Platform::Reachability::setSharedForTesting(&network); }
    ~OnboardingFlowTest() override { Platform::Reachability::setSharedForTesting(nullptr); }

    // A guide over `count` plain pages.
    std::unique_ptr<OnboardingUIView> guide(int count)
    {
        QList<OnboardingPage> pages;
        for (int i = 1; i <= count; ++i) {
            pages << OnboardingPage(i, QStringLiteral("Page %1").arg(i), QString(), [] { return new QLabel("x"); });
        }
        auto view = std::make_unique<OnboardingUIView>(&delegate, pages);
        view->resize(600, 600);
        view->show();
        return view;
    }
    void confirm(OnboardingUIView& view, const QString& address)
    {
        view.chatUrlEntry()->field()->setText(address);
        view.chatUrlEntry()->confirm();
    }
    static int currentDot(const OnboardingUIView& view)
    {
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
    const std::vector<Case> cases = {
        { false, { "Welcome to Tolvane", "Select Font Size", "Select Window Size", "Keyboard Shortcuts",
                     "Right Click Menu", "" } },
        { true, { "Welcome to Tolvane", "Select Font Size", "Select Window Size", "Quick Search Bar",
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
    const std::vector<Step> steps = {
        { "fresh", [](auto&) {}, 0, false, "Next", false },
        { "a dot with no text does nothing", [](auto& v) { v.tapDot(2); }, 0, false, "Next", false },
        { "Next before a confirmed address does nothing", [](auto& v) { v.nextOrDone(); }, 0, false, "Next", false },
        { "an address that does not answer", [this](auto& v) {
             network.answer = false;
             confirm(v, "https://down.example.org");
         }, 0, false, "Next", false },
        { "typed but not confirmed: a dot moves", [](auto& v) {
             v.chatUrlEntry()->field()->setText("https://typed.example.org");
             v.tapDot(2);
         }, 2, true, "Next", false },
        { "back to the first page", [](auto& v) { v.tapDot(0); }, 0, false, "Next", false },
        { "a confirmed address enables Next", [this](auto& v) {
             network.answer = true;
             v.chatUrlEntry()->setEditable(true);
             confirm(v, "https://chat.example.org");
         }, 0, false, "Next", true },
        { "Next", [](auto& v) { v.nextOrDone(); }, 1, true, "Next", true },
        { "Previous", [](auto& v) { v.previous(); }, 0, false, "Next", true },
        { "a dot to the last page", [](auto& v) { v.tapDot(3); }, 3, true, "Done", true },
    };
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
    EXPECT_EQ(settings.defaults().string("onboardingChatURL"), QStringLiteral("https://chat.example.org"));
    EXPECT_EQ(delegate.completions, 0);
    view->nextOrDone();
    view->nextOrDone();
    EXPECT_EQ(delegate.completions, 2);
    EXPECT_EQ(view->currentPage(), 3);
    EXPECT_FALSE(view->shouldAllowChatUrlEditing());
}

TEST_F(OnboardingFlowTest, ASinglePageGuideReadsDoneFromTheStart)
{
    auto view = guide(1);
    EXPECT_EQ(view->forwardButton()->title(), QStringLiteral("Done"));
    EXPECT_EQ(view->dots().size(), 1);
}

TEST_F(OnboardingFlowTest, TheEntryStartsWithTheStoredAddress)
{
    settings.defaults().set("onboardingChatURL", QStringLiteral("https://stored.example.org"));
    auto view = guide(3);
    EXPECT_EQ(view->chatUrlEntry()->inputText(), QStringLiteral("https://stored.example.org"));
    EXPECT_FALSE(view->forwardButton()->isEnabled()); // not confirmed in this guide yet
}

} // namespace
