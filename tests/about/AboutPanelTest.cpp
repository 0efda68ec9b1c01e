#include "About/AboutUIView.h"
#include "About/AboutUIViewDelegate.h"
#include "About/EasterEggEnabledUIView.h"
#include "About/EasterEggFeatureLabelUIView.h"
#include "Extensions/AppIconUIView.h"
#include "Platform/Appearance.h"
#include "Platform/CredentialStore.h"
#include "Platform/Style.h"
#include "fakes/FakeCredentialStore.h"
#include "support/ScopedDefaults.h"

#include "Advanced/UserDataSectionUIView.h"
#include "Extensions/FittingScrollArea.h"
#include "Extensions/MarkdownUIMenuButton.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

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

    // Shown and holding the keyboard, as the panel is when the user types into it.
    static bool shownActive(QWidget& panel)
    {
        panel.show();
        panel.activateWindow();
        return QTest::qWaitForWindowActive(&panel);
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

TEST_F(AboutPanelTest, TheBlueButtonTextsReadOnTheirButtonsInBothThemes)
{
    const QPalette original = QApplication::palette();
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QApplication::setPalette(
            dark ? Platform::Appearance::darkPalette() : QApplication::style()->standardPalette());
        AboutUIView panel(&delegate, false);
        for (QPushButton* button : { panel.releaseNotesButton(), panel.onboardingButton() }) {
            const QPalette palette = button->palette();
            EXPECT_GE(Platform::Style::contrastRatio(
                          palette.color(QPalette::ButtonText), palette.color(QPalette::Button)),
                4.5)
                << button->text().toStdString();
            // Still blue: the hue says "this opens a page".
            EXPECT_GT(
                palette.color(QPalette::ButtonText).blueF(), palette.color(QPalette::ButtonText).redF());
        }
    }
    QApplication::setPalette(original);
}

TEST_F(AboutPanelTest, WithTheHiddenFeaturesOnThePanelFitsItsScreenAndOnlyTheListScrolls)
{
    // Heights a screen leaves for the panel once its title bar is off: a 1920x1080 desktop with a
    // top bar, a 1366x768 laptop, a 1024x600 netbook under a window manager whose title bar is 21
    // high, and a screen too short for anything but a stub of the list.
    struct Case {
        const char* screen;
        int room;
        bool listWhole;
        // With the hidden features off, the list's one row.
        bool rowWhole;
    };
    for (const Case& c :
        std::vector<Case> { { "1080", 1080 - 32 - 48, true, true }, { "768", 768 - 32 - 48, false, true },
            { "600", 600 - 32 - 21, false, false }, { "tiny", 400, false, false } }) {
        SCOPED_TRACE(c.screen);
        AboutUIView panel(&delegate, true);
        panel.show();
        panel.fitInto(c.room);
        // As the panel window does: it takes the view's preferred height.
        panel.resize(AboutUIView::width, panel.sizeHint().height());
        QApplication::processEvents();
        const int listHeight = panel.list()->sizeHint().height();
        if (c.listWhole) {
            EXPECT_LE(panel.sizeHint().height(), c.room);
            EXPECT_EQ(panel.listArea()->height(), listHeight);
            EXPECT_EQ(panel.listArea()->verticalScrollBar()->maximum(), 0);
        } else if (std::string(c.screen) == "tiny") {
            EXPECT_EQ(panel.listArea()->height(), AboutUIView::minimumListHeight);
        } else {
            EXPECT_LE(panel.sizeHint().height(), c.room);
            EXPECT_LT(panel.listArea()->height(), listHeight);
            EXPECT_GE(panel.listArea()->height(), AboutUIView::minimumListHeight);
            EXPECT_GT(panel.listArea()->verticalScrollBar()->maximum(), 0);
        }
        // Whatever the list gives up, what is under it stays inside the panel.
        for (const QWidget* below :
            { static_cast<QWidget*>(panel.editLink()), static_cast<QWidget*>(panel.releaseNotesButton()),
                static_cast<QWidget*>(panel.onboardingButton()) }) {
            EXPECT_TRUE(panel.rect().contains(QRect(below->mapTo(&panel, QPoint(0, 0)), below->size())));
        }
        // Switched off, the panel shrinks back to one row, which scrolls no more where the screen has
        // the room; where it has not, the buttons under the list stay on the screen all the same.
        for (int i = 0; i < 7; ++i) {
            panel.icon()->tap();
        }
        panel.fitInto(c.room);
        EXPECT_EQ(panel.list()->rows().size(), 1);
        if (c.rowWhole) {
            EXPECT_EQ(panel.listArea()->height(), panel.list()->sizeHint().height());
        } else {
            EXPECT_GE(panel.listArea()->height(), AboutUIView::minimumListHeight);
            if (std::string(c.screen) != "tiny") {
                EXPECT_LE(panel.sizeHint().height(), c.room);
            }
        }
    }
}

TEST_F(AboutPanelTest, TheListIsATabStopOnlyWhileItScrollsAndThenItsKeysScrollIt)
{
    // The list's rows only show addresses: while all of them are in sight the list is no stop for the
    // keyboard; once it scrolls, what is out of sight (the keyring's note at its end) must be reachable.
    const struct {
        const char* screen;
        int room;
        const char* order;
    } cases[] = {
        { "1080", 1080 - 32 - 48, "Import, Export, edit link, Release Notes, Onboarding" },
        { "768", 768 - 32 - 48, "Import, Export, list, edit link, Release Notes, Onboarding" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        AboutUIView panel(&delegate, true);
        ASSERT_TRUE(shownActive(panel));
        panel.fitInto(c.room);
        panel.resize(AboutUIView::width, panel.sizeHint().height());
        QApplication::processEvents();
        auto* section = panel.findChild<UserDataSectionUIView*>();
        ASSERT_NE(section, nullptr);
        section->importButton()->setFocus(Qt::TabFocusReason);
        QStringList order;
        for (int i = 0; i < 6; ++i) {
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            order << (focused == section->importButton()    ? "Import"
                    : focused == section->exportButton()    ? "Export"
                    : focused == panel.listArea()           ? "list"
                    : focused == panel.editLink()           ? "edit link"
                    : focused == panel.releaseNotesButton() ? "Release Notes"
                    : focused == panel.onboardingButton()   ? "Onboarding"
                                                            : focused->metaObject()->className());
            if (order.last() == QStringLiteral("Onboarding")) {
                break;
            }
            QTest::keyClick(panel.windowHandle(), Qt::Key_Tab);
        }
        EXPECT_EQ(order.join(QStringLiteral(", ")).toStdString(), c.order);
        if (!order.contains(QStringLiteral("list"))) {
            continue;
        }
        QScrollBar* bar = panel.listArea()->verticalScrollBar();
        panel.listArea()->setFocus(Qt::TabFocusReason);
        const struct {
            Qt::Key key;
            std::function<bool(int)> where;
            const char* expected;
        } keys[] = {
            { Qt::Key_Down, [](int value) { return value > 0; }, "down a little" },
            { Qt::Key_End, [bar](int value) { return value == bar->maximum(); }, "at the end" },
            { Qt::Key_PageUp, [bar](int value) { return value < bar->maximum(); }, "up a page" },
            { Qt::Key_Home, [](int value) { return value == 0; }, "at the top" },
            { Qt::Key_PageDown, [](int value) { return value > 0; }, "down a page" },
        };
        for (const auto& k : keys) {
            QTest::keyClick(panel.windowHandle(), k.key);
            EXPECT_TRUE(k.where(bar->value()))
                << k.expected << ": " << bar->value() << " of " << bar->maximum();
        }
    }
}

TEST_F(AboutPanelTest, TheKeyringNoteAtTheEndOfTheListIsWhollyInSightOrReachedByTheKeyboard)
{
    // A keyring that never answers: the key's row ends with a note of several lines, which comes in
    // after the panel was shown and fitted to its screen.
    keyring.setBehaviour(FakeCredentialStore::Behaviour::silent);
    const struct {
        const char* screen;
        int room;
        bool scrolls;
    } cases[] = { { "1080", 1080 - 32 - 48, false }, { "768", 768 - 32 - 48, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        AboutUIView panel(&delegate, true);
        ASSERT_TRUE(shownActive(panel));
        panel.fitInto(c.room);
        keyring.expirePending();
        QLabel* note = panel.list()->rows().last()->errorLabel();
        ASSERT_TRUE(QTest::qWaitFor([note] { return note->isVisible(); }, 30000));
        QWidget* viewport = panel.listArea()->viewport();
        const auto noteInSight = [&] {
            QApplication::processEvents();
            const QRect shown(note->mapTo(viewport, QPoint(0, 0)), note->size());
            return viewport->rect().contains(shown);
        };
        // Every line of the note has room in its label.
        EXPECT_GE(note->height(), note->heightForWidth(note->width()));
        if (!c.scrolls) {
            EXPECT_TRUE(QTest::qWaitFor(noteInSight, 30000)) << "the list did not grow for the note";
            EXPECT_EQ(panel.listArea()->verticalScrollBar()->maximum(), 0);
            continue;
        }
        EXPECT_FALSE(noteInSight());
        panel.listArea()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(panel.listArea()->hasFocus());
        QTest::keyClick(panel.windowHandle(), Qt::Key_End);
        EXPECT_TRUE(noteInSight()) << "End leaves the note cut off";
    }
}

TEST_F(AboutPanelTest, SpaceOnTheFocusedEditLinkOpensTheEditingPage)
{
    // The link looks like text but must work from the keyboard like the button it is.
    for (const bool hidden : { false, true }) {
        SCOPED_TRACE(hidden ? "hidden features on" : "hidden features off");
        delegate.calls.clear();
        AboutUIView panel(&delegate, hidden);
        ASSERT_TRUE(shownActive(panel));
        panel.editLink()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(panel.editLink()->hasFocus());
        QTest::keyClick(panel.windowHandle(), Qt::Key_Space);
        EXPECT_EQ(delegate.calls, QStringList { "editUrls" });
    }
}

} // namespace
