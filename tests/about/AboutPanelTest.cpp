#include "About/AboutUIView.h"
#include "About/AboutUIViewDelegate.h"
#include "About/EasterEggEnabledUIView.h"
#include "Appearance/AppIconUIView.h"
#include "Platform/CredentialStore.h"
#include "fakes/FakeCredentialStore.h"
#include "support/ScopedDefaults.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

struct RecordingAbout : AboutUIViewDelegate {
    QStringList calls;
    void didEnableDisableEasterEgg() override { calls << "switched"; }
    void didClickReleaseNotesButton() override { calls << "releaseNotes"; }
    void didClickOnboardingButton() override { calls << "onboarding"; }
    void didClickEditUrlsButton() override { calls << "editUrls"; }
    void didClickToolbarCheckbox() override { calls << "toolbar"; }
};

class AboutPanelTest : public ::testing::Test
{
protected:
    AboutPanelTest() { Platform::CredentialStore::setSharedForTesting(&keyring); }
    ~AboutPanelTest() override { Platform::CredentialStore::setSharedForTesting(nullptr); }
    std::optional<bool> stored()
    {
        const QVariant value = settings.defaults().object("hemingwayEnabled");
        return value.isValid() ? std::optional<bool>(value.toBool()) : std::nullopt;
    }

    ScopedDefaults settings;
    FakeCredentialStore keyring;
    RecordingAbout delegate;
};

TEST_F(AboutPanelTest, EverySeventhClickOnTheIconSwitchesTheHiddenFeatures)
{
    struct Case {
        bool start;
        int taps;
        std::optional<bool> storedAfter;
        int switches;
    };
    for (const Case& c : std::vector<Case> { { false, 6, std::nullopt, 0 }, { false, 7, true, 1 },
             { false, 14, false, 2 }, { true, 7, false, 1 }, { false, 20, false, 2 } }) {
        SCOPED_TRACE(std::to_string(c.taps) + (c.start ? " from on" : " from off"));
        settings.defaults().remove("hemingwayEnabled");
        delegate.calls.clear();
        AboutUIView panel(&delegate, c.start);
        for (int i = 0; i < c.taps; ++i) {
            panel.icon()->tap();
        }
        EXPECT_EQ(stored(), c.storedAfter);
        EXPECT_EQ(delegate.calls.count("switched"), c.switches);
        EXPECT_EQ(panel.isHemingwayEnabled(), c.switches % 2 == 1 ? !c.start : c.start);
        // The list and the link follow at once.
        EXPECT_EQ(panel.list()->rows().size(), panel.isHemingwayEnabled() ? 7 : 1);
        EXPECT_EQ(panel.editLink()->text(),
            panel.isHemingwayEnabled() ? QStringLiteral("-- Edit URLs && API Key --")
                                       : QStringLiteral("-- Edit URL && API Key --"));
    }
    // A new panel counts from 0 again.
    AboutUIView first(&delegate, false);
    for (int i = 0; i < 6; ++i) {
        first.icon()->tap();
    }
    AboutUIView second(&delegate, false);
    second.icon()->tap();
    EXPECT_FALSE(second.isHemingwayEnabled());
}

TEST_F(AboutPanelTest, ButtonsAskTheDelegateAndHideWhileTheOnboardingRuns)
{
    AboutUIView panel(&delegate, false);
    panel.show();
    panel.editLink()->click();
    panel.releaseNotesButton()->click();
    EXPECT_EQ(delegate.calls, (QStringList { "editUrls", "releaseNotes" }));
    EXPECT_TRUE(panel.releaseNotesButton()->isVisible());
    panel.onboardingButton()->click();
    EXPECT_EQ(settings.defaults().integer("lastVisibleWebView"), 7);
    EXPECT_EQ(delegate.calls.last(), "onboarding");
    EXPECT_FALSE(panel.releaseNotesButton()->isVisible());

    // Inside the onboarding: no delegate, no list or link, the switch still stores.
    AboutUIView embedded(nullptr, false);
    EXPECT_EQ(embedded.list(), nullptr);
    EXPECT_EQ(embedded.editLink(), nullptr);
    for (int i = 0; i < 7; ++i) {
        embedded.icon()->tap();
    }
    EXPECT_EQ(stored(), true);
}

} // namespace
