#include "About/AboutUIView.h"
#include "About/EasterEggEnabledUIView.h"
#include "About/EasterEggUrlEditingUIView.h"
#include "Appearance/AppearanceButtonRow.h"
#include "Appearance/AppearanceUIView.h"
#include "Extensions/DebugBorder.h"
#include "Extensions/OnboardingButton.h"
#include "GlobalShortcuts/GlobalShortcuts.h"
#include "GlobalShortcuts/Name.h"
#include "GlobalShortcuts/Recorder.h"
#include "GlobalShortcuts/RecorderCocoa.h"
#include "Extensions/GlobalShortcutsEditUIView.h"
#include "Onboarding/OnboardingUIView.h"
#include "ReleaseNotes/ReleaseNotesUIView.h"
#include "ShellFixture.h"
#include "fakes/FakeDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace
{

class PagesTest : public ShellFixture
{
protected:
    template <typename Page> Page* shownPage() const { return qobject_cast<Page*>(popover->contentWidget()); }

    // The alerts the program showed, answered as a user would.
    FakeDialogs dialogs;
    QStringList& alerts = dialogs.alerts;
};

// The recorders on the address-editing page see the status menu's real keys: a combination the menu
// answers to is refused and the stored hot key stays.
TEST_F(PagesTest, TheRecordersRefuseTheStatusMenusOwnCombinations)
{
    make();
    controller->didClickEditUrlsButton();
    auto* page = shownPage<EasterEggUrlEditingUIView>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.get()));
    popover->activateWindow();
    GlobalShortcuts::RecorderCocoa* field = page->shortcutsEditor()->popUpRecorder()->control();
    const auto before = GlobalShortcuts::Name::popUpShortcut().shortcut();

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* item;
    };
    for (const Case& c : std::vector<Case> { { Qt::Key_Q, Qt::ControlModifier, "Quit" },
             { Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "Make Menu Sticky" },
             { Qt::Key_T, Qt::ControlModifier | Qt::AltModifier, "Show Toolbar" },
             { Qt::Key_R, Qt::ControlModifier, "Reload" } }) {
        SCOPED_TRACE(c.item);
        alerts.clear();
        // The popover's activation may have handed the field a focus it gives back without recording.
        if (field->hasFocus() && !field->isRecording()) {
            field->clearFocus();
        }
        field->setFocus();
        ASSERT_TRUE(waitFor([&] { return field->isRecording(); }));
        QTest::keyClick(popover->windowHandle(), c.key, c.modifiers);
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts[0].contains(QString::fromLatin1(c.item))) << alerts[0].toStdString();
        EXPECT_EQ(GlobalShortcuts::Name::popUpShortcut().shortcut(), before);
    }
}

// The two global shortcuts never share a combination: each recorder refuses the other's with an
// alert naming it, as it does a menu item's. A cleared recorder stops listening, so the other hot
// key pressed next is not taken as its new combination.
TEST_F(PagesTest, TheRecordersRefuseEachOthersCombinationAndAClearedOneStopsListening)
{
    using GlobalShortcuts::Name;
    defaults->set("hemingwayEnabled", true);
    make();
    GlobalShortcuts::reset({ Name::popUpShortcut(), Name::searchBarShortcut() });
    controller->didClickEditUrlsButton();
    auto* page = shownPage<EasterEggUrlEditingUIView>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.get()));
    popover->activateWindow();
    const auto popUp = Name::popUpShortcut().shortcut();
    const auto searchBar = Name::searchBarShortcut().shortcut();
    ASSERT_TRUE(popUp && searchBar);
    const auto record = [&](GlobalShortcuts::RecorderCocoa* field) {
        // The popover's activation may have handed the field a focus it gives back without recording.
        if (field->hasFocus() && !field->isRecording()) {
            field->clearFocus();
        }
        field->setFocus();
        return waitFor([&] { return field->isRecording(); });
    };
    const auto press = [&](const GlobalShortcuts::Shortcut& shortcut) {
        const QKeySequence keys(shortcut.description(), QKeySequence::PortableText);
        QTest::keyClick(popover->windowHandle(), Qt::Key(keys[0].key()), keys[0].keyboardModifiers());
    };

    struct Case {
        const char* what;
        GlobalShortcuts::RecorderCocoa* field;
        GlobalShortcuts::Shortcut pressed;
        const char* holder;
    };
    const std::vector<Case> cases = {
        { "the search-bar recorder, the pop-up's keys",
            page->shortcutsEditor()->searchBarRecorder()->control(), *popUp, "PopUp" },
        { "the pop-up recorder, the search bar's keys", page->shortcutsEditor()->popUpRecorder()->control(),
            *searchBar, "SearchBar" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alerts.clear();
        ASSERT_TRUE(record(c.field));
        press(c.pressed);
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts[0].contains(QStringLiteral("“%1”").arg(QString::fromLatin1(c.holder))))
            << alerts[0].toStdString();
        EXPECT_EQ(Name::popUpShortcut().shortcut(), popUp);
        EXPECT_EQ(Name::searchBarShortcut().shortcut(), searchBar);
        c.field->clearFocus();
    }

    // The clear mark of the pop-up recorder, while it records.
    alerts.clear();
    GlobalShortcuts::RecorderCocoa* field = page->shortcutsEditor()->popUpRecorder()->control();
    ASSERT_TRUE(record(field));
    QToolButton* clear = nullptr;
    for (QToolButton* button : field->findChildren<QToolButton*>()) {
        if (button->isVisible()) {
            clear = button;
        }
    }
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_FALSE(Name::popUpShortcut().shortcut());
    EXPECT_FALSE(field->isRecording());
    EXPECT_FALSE(GlobalShortcuts::isPaused());
    press(*searchBar);
    EXPECT_FALSE(Name::popUpShortcut().shortcut());
    EXPECT_EQ(Name::searchBarShortcut().shortcut(), searchBar);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(PagesTest, TheEditingPageFollowsTheHiddenFeaturesAndDoneReturnsToTheChat)
{
    struct Case {
        bool hidden;
        const char* title;
        int rows;
        bool searchRecorder;
    };
    for (const Case& c : std::vector<Case> {
             { false, "Edit Shortcut", 1, false }, { true, "Edit Shortcuts & URLs", 7, true } }) {
        SCOPED_TRACE(c.title);
        defaults->set("hemingwayEnabled", c.hidden);
        controller.reset();
        make();
        controller->didClickEditUrlsButton();
        auto* page = shownPage<EasterEggUrlEditingUIView>();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(popover->isShown());
        EXPECT_EQ(lastKind(), WebViewSwitchType::editUrls);
        EXPECT_EQ(page->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(page->list()->rows().size(), c.rows);
        EXPECT_TRUE(page->list()->isEditable());
        EXPECT_EQ(page->shortcutsEditor()->searchBarRecorder()->isVisible(), c.searchRecorder);
        // The note under the list wraps onto two lines and shows both, above the recorders.
        QApplication::processEvents();
        const auto* note = page->findChild<QLabel*>(QStringLiteral("OnboardingPageDescription"));
        ASSERT_NE(note, nullptr);
        EXPECT_GE(note->height(), note->heightForWidth(note->width()));
        EXPECT_LE(note->mapTo(page, QPoint(0, note->height())).y(),
            page->shortcutsEditor()->mapTo(page, QPoint(0, 0)).y());

        page->findChild<OnboardingDoneButton*>()->button()->click();
        EXPECT_EQ(lastKind(), WebViewSwitchType::chatgpt);
        EXPECT_EQ(popover->contentWidget(), controller->hostedWebView());
    }
}

TEST_F(PagesTest, TheFixedSizePagesReopenAtTheMediumSizeTheSitesAtTheStoredOne)
{
    // A stored size shorter than the pages: reopened at it, the editing page lost its recorders and
    // its Done button below the popover's edge. The search panel in between records the search kind
    // as the last one shown while the popover keeps its page: that must not change the size either.
    defaults->set("hemingwayEnabled", true);
    defaults->set("viewWidth", 980);
    defaults->set("viewHeight", 480);
    TolvaneImpl::Services services;
    services.searchBarView = [] { return new QLabel(QStringLiteral("search bar")); };
    make(std::move(services));
    const struct {
        const char* label;
        std::function<void()> open;
        QSize reopened;
    } cases[] = {
        { "address editing", [this] { controller->didClickEditUrlsButton(); }, QSize(600, 600) },
        { "release notes", [this] { controller->didClickReleaseNotesButton(); }, QSize(600, 600) },
        { "onboarding", [this] { controller->didClickOnboardingButton(); }, QSize(600, 600) },
        { "chat", [this] { controller->switchWebViews(WebViewSwitchType::chatgpt); }, QSize(980, 480) },
    };
    for (const bool searchRoundTrip : { false, true }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (searchRoundTrip ? ", after the search panel" : ""));
            c.open();
            if (!popover->isShown()) {
                controller->togglePopover();
            }
            ASSERT_TRUE(popover->isShown());
            controller->togglePopover(); // the pop-up hot key hides it
            ASSERT_FALSE(popover->isShown());
            if (searchRoundTrip) {
                controller->handleSearchBarDelegate(); // the search-bar hot key opens its panel
                ASSERT_NE(controller->searchBarHostingController(), nullptr);
                ASSERT_EQ(lastKind(), WebViewSwitchType::search);
                controller->handleSearchBarDelegate(); // and closes it
                ASSERT_EQ(controller->searchBarHostingController(), nullptr);
            }
            controller->togglePopover(); // and shows it again
            ASSERT_TRUE(popover->isShown());
            EXPECT_EQ(popover->contentSize(), c.reopened);
            controller->togglePopover();
        }
    }
}

// Every main page the popover shows carries the same rounded half-transparent orange outline along
// its whole edge, the chat page's as much as the pages drawn at their own size.
TEST_F(PagesTest, TheMainPagesCarryTheOutline)
{
    make();
    const struct {
        const char* label;
        std::function<void()> open;
    } cases[] = {
        { "chat", [this] { controller->switchWebViews(WebViewSwitchType::chatgpt); } },
        { "onboarding", [this] { controller->didClickOnboardingButton(); } },
        { "address editing", [this] { controller->didClickEditUrlsButton(); } },
        { "release notes", [this] { controller->didClickReleaseNotesButton(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.open();
        if (!popover->isShown()) {
            controller->togglePopover();
        }
        ASSERT_TRUE(popover->isShown());
        QWidget* page = popover->contentWidget();
        ASSERT_NE(page, nullptr);
        settle();
        const auto overlays = page->findChildren<DebugBorderOverlay*>();
        ASSERT_EQ(overlays.size(), 1);
        const DebugBorderOverlay* outline = overlays.first();
        EXPECT_TRUE(outline->isVisible());
        EXPECT_EQ(outline->geometry(), outline->parentWidget()->rect());
        EXPECT_EQ(outline->parentWidget()->width(), page->width());
        EXPECT_EQ(outline->color(), getBorderColor(QColor()));
        EXPECT_NEAR(outline->color().alphaF(), 0.5, 0.01);
        EXPECT_EQ(outline->lineWidth(), 2);
        EXPECT_EQ(outline->cornerRadius(), 10);
        // Nothing of the page is drawn over it.
        const QObjectList& siblings = outline->parentWidget()->children();
        EXPECT_EQ(siblings.last(), outline);
        controller->togglePopover();
    }
}

TEST_F(PagesTest, ReleaseNotesDoneLeadsToTheChatOrBackToTheOnboarding)
{
    make();
    controller->didClickReleaseNotesButton();
    auto* notes = shownPage<ReleaseNotesUIView>();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(controller->hostedNotesView(), notes);
    EXPECT_EQ(popover->contentSize(), QSize(600, 600));

    // The find key command opens and closes the page's find bar.
    controller->handleWindowFindOnPage();
    EXPECT_NE(notes->findBar(), nullptr);
    controller->handleEsc();
    EXPECT_FALSE(state().isSearching());

    notes->findChild<OnboardingDoneButton*>()->button()->click();
    EXPECT_EQ(controller->hostedNotesView(), nullptr);
    EXPECT_EQ(lastKind(), WebViewSwitchType::chatgpt);
    EXPECT_EQ(popover->contentWidget(), controller->hostedWebView());

    defaults->set("onboardingCompleted", false);
    controller->didClickReleaseNotesButton();
    shownPage<ReleaseNotesUIView>()->findChild<OnboardingDoneButton*>()->button()->click();
    EXPECT_EQ(lastKind(), WebViewSwitchType::onboarding);
}

// Done on the release notes (opened from either panel) and on the address page hands the popover back
// closed; it stays closed, and the next opening shows the chat page, or the onboarding while that
// was never completed.
TEST_F(PagesTest, DoneClosesThePopoverAndTheNextOpeningShowsThePageThatFollows)
{
    make();
    const auto aboutPage = [this] {
        controller->aboutClicked();
        return controller->aboutPanel()->findChild<AboutUIView*>();
    };
    const auto appearanceRow = [this] {
        controller->appearanceClicked();
        return controller->appearancePanel()->findChild<AppearanceUIView*>()->buttonRow();
    };
    struct Case {
        const char* what;
        std::function<void()> open;
        bool onboardingCompleted;
        WebViewSwitchType next;
    };
    const std::vector<Case> cases = {
        { "About's Release Notes", [&] { aboutPage()->releaseNotesButton()->click(); }, true,
            WebViewSwitchType::chatgpt },
        { "Appearance's Release Notes", [&] { appearanceRow()->releaseNotesButton()->click(); }, true,
            WebViewSwitchType::chatgpt },
        { "Appearance's Release Notes, onboarding not completed",
            [&] { appearanceRow()->releaseNotesButton()->click(); }, false, WebViewSwitchType::onboarding },
        { "Appearance's Shortcuts (the address page)", [&] { appearanceRow()->shortcutsButton()->click(); },
            true, WebViewSwitchType::chatgpt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        defaults->set("onboardingCompleted", c.onboardingCompleted);
        c.open();
        ASSERT_TRUE(popover->isShown());
        QWidget* page = popover->contentWidget();
        ASSERT_TRUE(
            qobject_cast<ReleaseNotesUIView*>(page) || qobject_cast<EasterEggUrlEditingUIView*>(page));
        page->findChild<OnboardingDoneButton*>()->button()->click();
        settle();
        EXPECT_FALSE(popover->isShown());
        EXPECT_EQ(lastKind(), c.next);
        if (c.next == WebViewSwitchType::chatgpt) {
            EXPECT_NE(controller->hostedWebView(), nullptr);
            EXPECT_EQ(popover->contentWidget(), controller->hostedWebView());
        } else {
            EXPECT_NE(shownPage<OnboardingUIView>(), nullptr);
        }
        EXPECT_EQ(controller->hostedNotesView(), nullptr);

        // The user opens it again: the page that followed is there.
        QWidget* next = popover->contentWidget();
        controller->togglePopover();
        EXPECT_TRUE(popover->isShown());
        EXPECT_EQ(popover->contentWidget(), next);
        controller->togglePopover();
        for (QWidget* panel : { controller->aboutPanel(), controller->appearancePanel() }) {
            if (panel != nullptr) {
                panel->close();
            }
        }
        settle();
    }
}

// Whatever way the notes page comes up, the keyboard is in its editor: typed text never goes nowhere.
TEST_F(PagesTest, TheNotesPageGivesItsEditorTheKeyboardWhenShown)
{
    defaults->set("hemingwayEnabled", true);
    // Wide enough for side bars.
    defaults->set("viewWidth", 980);
    make();
    firstClicks();
    auto notesEditor = [this]() -> QPlainTextEdit* {
        for (auto* editor : popover->findChildren<QPlainTextEdit*>(QStringLiteral("NotesTextView"))) {
            if (editor->isVisible()) {
                return editor;
            }
        }
        return nullptr;
    };
    const struct {
        const char* label;
        std::function<void()> show;
    } cases[] = {
        // Ctrl+M with the popover open: the notes become the main page.
        { "main page", [this] { controller->switchWebViewsClicked(WebViewSwitchType::markdown); } },
        // The popover hidden and shown again on the notes.
        { "popover shown again", [this] { controller->togglePopover(); } },
        // Ctrl+Super+M over the chat page: the notes side bar.
        { "side bar",
            [this] {
                controller->switchWebViewsClicked(WebViewSwitchType::chatgpt);
                controller->handleWindowMarkdownOnPage();
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (!popover->isShown()) {
            controller->togglePopover();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.get()));
        // The keyboard is somewhere else in the popover first.
        if (QWidget* before = popover->focusWidget()) {
            before->clearFocus();
        }
        if (std::string(c.label) == "popover shown again") {
            controller->togglePopover();
            ASSERT_FALSE(popover->isShown());
        }
        c.show();
        ASSERT_TRUE(popover->isShown());
        QPlainTextEdit* editor = nullptr;
        ASSERT_TRUE(waitFor([&] { return (editor = notesEditor()) != nullptr; }, 30000));
        EXPECT_TRUE(waitFor([&] { return popover->focusWidget() == editor; }, 30000))
            << "the keyboard is in "
            << (popover->focusWidget() ? popover->focusWidget()->metaObject()->className() : "nothing");
    }
}

} // namespace
