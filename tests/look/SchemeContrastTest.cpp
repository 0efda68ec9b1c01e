// Each screen of the program, in the light and the dark scheme, whether the program started in that
// scheme or the desktop switched to it while the screen was shown: text reaches 4.5:1 and marks 3:1
// against what is behind them, and a screen switched to a scheme looks as it does when it was made
// in that scheme.
#include "LookSupport.h"

#include "About/AboutUIView.h"
#include "Advanced/AdvancedUIView.h"
#include "Appearance/AppearanceUIView.h"
#include "Commands/TolvaneMenuBar.h"
#include "UserData/UserDefaultsHelper.h"
#include "Onboarding/OnboardingUIView.h"
#include "Onboarding/OnboardingUIViewDelegate.h"
#include "SearchBar/SearchBarView.h"
#include "Shell/SearchPanelWindow.h"
#include "About/ShortcutsUIView.h"
#include "Appearance/EditSidebarGroupButtonView.h"
#include "Extensions/MarkdownLabeledUIPopOver.h"
#include "Extensions/MarkdownUIButton.h"
#include "Extensions/MarkdownUIPopOver.h"
#include "Extensions/OnboardingEditChatUrlUIView.h"
#include "Extensions/CheckboxUIView.h"
#include "Extensions/PopOverBubble.h"
#include "Markdown/MarkdownUIView.h"
#include "SearchBar/SearchBarRecentsUIView.h"
#include "SearchBar/SearchResultTextUIView.h"
#include "SearchBar/SearchTextFieldUIView.h"
#include "Values/SearchBarSearch.h"
#include "Values/SidebarGroup.h"
#include "WebView/EditUrlUIButtonView.h"
#include "WebView/SharedState.h"
#include "WebView/SiteWebView.h"
#include "fakes/FakeCredentialStore.h"
#include "fakes/RecordingMenuDelegate.h"
#include "support/NoAboutShell.h"
#include "support/ScopedDefaults.h"
#include "support/Screenshots.h"

#include "Platform/Appearance.h"
#include "Platform/CredentialStore.h"
#include "Platform/DesktopStyle.h"
#include "Platform/Reachability.h"
#include "Platform/Style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QMenu>
#include <QStyle>
#include <QTest>
#include <QCursor>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{

const char* const kPath = "/org/freedesktop/portal/desktop";

// The desktop's settings portal as the test's private bus sees it: answers the colour scheme and
// announces a switch as a desktop does.
class StandInPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 2;

public slots:
    QDBusVariant Read(const QString& nameSpace, const QString& key)
    {
        const bool asked = nameSpace == QLatin1String("org.freedesktop.appearance")
            && key == QLatin1String("color-scheme");
        return QDBusVariant(QVariant::fromValue(QDBusVariant(asked ? scheme : 0u)));
    }
};

struct NoOnboardingShell : OnboardingUIViewDelegate {
    void didCompleteOnboarding() override { }
};

// A screen as the program shows it: the window to look at, and for the status menu the menu.
struct Shown {
    std::shared_ptr<QWidget> window;
    QMenu* menu = nullptr;
    std::shared_ptr<void> keep;
    // What the user does once the window shows, and when its result is in place (asked again after
    // a switch of the scheme: a page that follows it may take a moment to be drawn anew).
    std::function<void()> afterShow;
    std::function<bool()> ready;
    // What to picture and measure when it is not the window itself (a pop-over, an open list).
    std::function<QWidget*()> target;
};

template <typename T> T* childNamed(QWidget* root, const QString& name)
{
    return root->findChild<T*>(name);
}

struct Screen {
    const char* name;
    std::function<Shown()> make;
};

enum class Case { lightStart, darkStart, switchToDark, switchToLight };

const char* caseName(Case c)
{
    switch (c) {
    case Case::lightStart:
        return "light start";
    case Case::darkStart:
        return "dark start";
    case Case::switchToDark:
        return "switch to dark";
    case Case::switchToLight:
        return "switch to light";
    }
    return "";
}

class SchemeContrastTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.isConnected()) {
            GTEST_SKIP() << "no session bus";
        }
        ASSERT_TRUE(bus.registerObject(QString::fromLatin1(kPath), &portal, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(service));
        Platform::DesktopStyle::install();
        // A blinking caret would keep a screen from ever looking the same twice in a row.
        QApplication::setCursorFlashTime(0);
        // A keyring without a key answers at once: the search panel shows what it asks for.
        Platform::CredentialStore::setSharedForTesting(&keyring);
        appearance = std::make_unique<Platform::Appearance>(bus, service);
        Platform::Appearance::setSharedForTesting(appearance.get());
        appearance->followWithApplicationPalette();
        settings.defaults().set(QStringLiteral("hemingwayEnabled"), true);
        settings.defaults().set(QStringLiteral("onboardingCompleted"), true);
    }

    void TearDown() override
    {
        Platform::Appearance::setSharedForTesting(nullptr);
        Platform::Reachability::setSharedForTesting(nullptr);
        Platform::CredentialStore::setSharedForTesting(nullptr);
        appearance.reset();
        QApplication::setPalette(QApplication::style()->standardPalette());
        if (bus.isConnected()) {
            bus.unregisterService(service);
            bus.unregisterObject(QString::fromLatin1(kPath));
        }
    }

    // The desktop switches to `dark`; true once the program's palette followed.
    bool announce(bool dark)
    {
        portal.scheme = dark ? 1 : 2;
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kPath),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(uint(dark ? 1 : 2)));
        if (!bus.send(signal)) {
            return false;
        }
        return QTest::qWaitFor(
            [&] { return Platform::Appearance::paletteIsDark(QApplication::palette()) == dark; }, 30000);
    }

    // The picture of what is shown, once two pictures in a row agree (every change has been drawn).
    static QImage still(const Shown& shown)
    {
        QImage last;
        QImage now;
        const bool settled = QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                now = shown.menu != nullptr ? shown.menu->grab().toImage()
                    : shown.target          ? shown.target()->grab().toImage()
                                            : shown.window->grab().toImage();
                now = now.convertToFormat(QImage::Format_RGB32);
                const bool same = !last.isNull() && now == last;
                last = now;
                return same;
            },
            30000);
        EXPECT_TRUE(settled) << "the screen never stopped changing";
        return now;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    StandInPortal portal;
    const QString service
        = QStringLiteral("com.Merrowin.Tolvane.LookPortal.p%1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<Platform::Appearance> appearance;
    FakeCredentialStore keyring;
    ScopedDefaults settings;
};

// The guide turned to one of its pages past the first (an address was entered before, so the dots
// lead there).
// A row of the side-bar group editor, at the width the editor gives it.
std::shared_ptr<EditSidebarGroupButtonView> groupEditorRow(int number, SidebarGroup* group)
{
    auto row = std::make_shared<EditSidebarGroupButtonView>(
        number, QStringLiteral("%1.square").arg(number), group, false);
    row->resize(320, 60);
    return row;
}

Shown onboardingAt(int page)
{
    static NoOnboardingShell onboardingShell;
    UserDefaultsHelper().set(QStringLiteral("http://127.0.0.1:9/chat"), UserDefault::onboardingChatURL);
    auto guide = std::make_shared<OnboardingUIView>(&onboardingShell);
    guide->resize(600, 700);
    OnboardingUIView* shown = guide.get();
    auto turn = [shown, page] { shown->tapDot(page); };
    auto turned = [shown, page] {
        return shown->currentPage() == page
            && shown->strip()->horizontalScrollBar()->value() == page * shown->strip()->viewport()->width();
    };
    return Shown { guide, nullptr, {}, turn, turned, {} };
}

std::vector<Screen> screens(FakeCredentialStore& keyring)
{
    static NoAboutShell shell;
    static NoOnboardingShell onboardingShell;
    std::vector<Screen> all {
        { "about panel",
            [] {
                return Shown { std::make_shared<AboutUIView>(&shell, true), nullptr, {}, {}, {}, {} };
            } },
        { "shortcuts panel",
            [] {
                return Shown { std::make_shared<ShortcutsUIView>(&shell, true, false, true), nullptr, {}, {},
                    {}, {} };
            } },
        { "appearance panel",
            [] {
                auto state = std::make_shared<SharedState>(
                    WebView {}, WebView {}, WebView {}, WebView {}, WebView {}, WebView {}, WebView {});
                auto panel = std::make_shared<AppearanceUIView>(&shell, nullptr, state.get());
                return Shown { panel, nullptr, state, {}, {}, {} };
            } },
        { "advanced page",
            [] {
                auto state = std::make_shared<SharedState>(
                    WebView {}, WebView {}, WebView {}, WebView {}, WebView {}, WebView {}, WebView {});
                auto panel = std::make_shared<AppearanceUIView>(&shell, nullptr, state.get());
                AppearanceUIView* shown = panel.get();
                return Shown { panel, nullptr, state, [shown] { shown->setAdvancedLinkIsActive(true); },
                    [shown] {
                        return shown->advancedPage() != nullptr
                            && shown->advancedPage()->pos() == QPoint(0, 0)
                            && !shown->sections()->isVisible();
                    },
                    {} };
            } },
        { "search panel",
            [&keyring] {
                keyring.removeItem(QStringLiteral("searchBarKey"));
                auto panel = std::make_shared<SearchPanelWindow>(new SearchBarView());
                SearchPanelWindow* shown = panel.get();
                // Once the keyring said there is no key, the panel asks for one, at that height.
                auto asksForKey = [shown] {
                    QWidget* hint = shown->findChild<QWidget*>(QStringLiteral("SearchKeyHint"));
                    return hint != nullptr && hint->isVisible();
                };
                return Shown { panel, nullptr, {}, {}, asksForKey, {} };
            } },
        { "onboarding",
            [] {
                // As the popover shows it, at the medium size.
                auto guide = std::make_shared<OnboardingUIView>(&onboardingShell);
                guide->resize(600, 700);
                return Shown { guide, nullptr, {}, {}, {}, {} };
            } },
        { "onboarding with an address",
            [] {
                // Every address answers: a confirmed one is taken at once.
                struct Answering final : Platform::Reachability {
                    void isReachable(const QUrl&, QObject* context, Completion completion) override
                    {
                        QTimer::singleShot(0, context, [completion] { completion(true); });
                    }
                };
                static Answering answering;
                Platform::Reachability::setSharedForTesting(&answering);
                // An address entered before shows with the caption that invites to change it.
                UserDefaultsHelper().set(
                    QStringLiteral("http://127.0.0.1:9/chat"), UserDefault::onboardingChatURL);
                auto guide = std::make_shared<OnboardingUIView>(&onboardingShell);
                guide->resize(600, 700);
                OnboardingUIView* shown = guide.get();
                // Confirmed: the address shows with the caption under it.
                auto confirm = [shown] {
                    for (QPushButton* button : shown->findChildren<QPushButton*>()) {
                        if (button->text() == QStringLiteral("✓")) {
                            button->click();
                        }
                    }
                };
                auto captionShown = [shown] {
                    for (QLabel* label : shown->findChildren<QLabel*>()) {
                        if (label->text() == QStringLiteral("Click here to enter URL")
                            && label->isVisible()) {
                            return true;
                        }
                    }
                    return false;
                };
                return Shown { guide, nullptr, {}, confirm, captionShown, {} };
            } },
        { "notes page",
            [] {
                // With the preview below the text: its symbol in the accent colour, a link in the page.
                auto notes = std::make_shared<MarkdownUIView>(
                    nullptr, [] {}, [](const QString&) {},
                    QStringLiteral("# Notes\n\nSee [the site](https://example.com) for more.\n"));
                notes->resize(760, 560);
                MarkdownUIView* shown = notes.get();
                auto previewBelow = [shown] {
                    for (MarkdownUIButton* button : shown->findChildren<MarkdownUIButton*>()) {
                        if (button->title() == QStringLiteral("Preview Bottom")) {
                            button->click();
                        }
                    }
                };
                // (What the engine draws in the page is not pictured here: the widget's own picture holds
                // the bars around it.)
                auto previewShown = [shown] {
                    QWidget* preview = childNamed<QWidget>(shown, QStringLiteral("NotesPreview"));
                    return preview != nullptr && preview->isVisible();
                };
                return Shown { notes, nullptr, {}, previewBelow, previewShown, {} };
            } },
        { "notes page with its counter",
            [] {
                // Longer than the editor is high, so that its scroll bar shows, and counted below.
                UserDefaultsHelper().set(qint64(1), UserDefault::markdownCharCountState);
                QString text = QStringLiteral("# Notes\n\n");
                for (int line = 1; line <= 60; ++line) {
                    text += QStringLiteral("Line %1 of the notes.\n").arg(line);
                }
                auto notes = std::make_shared<MarkdownUIView>(
                    nullptr, [] {}, [](const QString&) {}, text);
                notes->resize(760, 560);
                MarkdownUIView* shown = notes.get();
                auto counted = [shown] {
                    auto* counter = childNamed<QLabel>(shown, QStringLiteral("NotesCounter"));
                    return counter != nullptr && counter->isVisible() && !counter->text().isEmpty();
                };
                return Shown { notes, nullptr, {}, {}, counted, {} };
            } },
        { "side-bar group editor",
            [] {
                // A full-screen group: its mark in the row and in the editor's check box.
                static SidebarGroup group { true, WebViewSwitchType::jira, WebViewSwitchType::chatgpt,
                    std::nullopt };
                auto row = groupEditorRow(2, &group);
                EditSidebarGroupButtonView* shown = row.get();
                auto open = [shown] { shown->row()->setShowPopOver(true); };
                auto opened = [shown] {
                    PopOverBubble* bubble = shown->row()->popOverBubble();
                    return bubble != nullptr && bubble->isVisible();
                };
                auto bubble = [shown]() -> QWidget* { return shown->row()->popOverBubble(); };
                return Shown { row, nullptr, {}, open, opened, bubble };
            } },
        { "side-bar group editor with its ticked box under the pointer",
            [] {
                // The box ticked, on the shade it stands on while the pointer is over it.
                static SidebarGroup group { true, WebViewSwitchType::jira, WebViewSwitchType::chatgpt,
                    std::nullopt };
                auto row = groupEditorRow(2, &group);
                EditSidebarGroupButtonView* shown = row.get();
                auto pointAtBox = [shown] {
                    shown->row()->setShowPopOver(true);
                    PopOverBubble* bubble = nullptr;
                    EXPECT_TRUE(QTest::qWaitFor(
                        [&] {
                            bubble = shown->row()->popOverBubble();
                            return bubble != nullptr && bubble->isVisible();
                        },
                        30000));
                    EXPECT_TRUE(QTest::qWaitForWindowExposed(bubble));
                    CheckboxUIView* box = shown->fullScreenCheckbox();
                    EXPECT_TRUE(box->isChecked());
                    QTest::mouseMove(box, box->symbolRect().center());
                };
                auto hovered = [shown] { return shown->fullScreenCheckbox()->isHovering(); };
                auto bubble = [shown]() -> QWidget* { return shown->row()->popOverBubble(); };
                return Shown { row, nullptr, {}, pointAtBox, hovered, bubble };
            } },
        { "page settings pop-over",
            [] {
                // Over a site page, its pop-over open: the address entry, its buttons and the hint.
                auto page = std::make_shared<WebView>(WebView { QUrl(),
                    std::make_shared<SiteWebView>(
                        WebViewSwitchType::chatgpt, SiteWebView::Configuration {}, QSize(100, 100)) });
                std::shared_ptr<EditUrlUIButtonView> button(EditUrlUIButtonView::create(*page));
                EditUrlUIButtonView* shown = button.get();
                auto open = [shown] { shown->click(); };
                auto opened = [shown] {
                    PopOverBubble* bubble = shown->popOverButton()->popOverBubble();
                    return bubble != nullptr && bubble->isVisible();
                };
                auto bubble = [shown]() -> QWidget* { return shown->popOverButton()->popOverBubble(); };
                return Shown { button, nullptr, page, open, opened, bubble };
            } },
        { "drop-down list",
            [] {
                // The list of a picker, open, its chosen row marked: every picker shows its list so.
                static SidebarGroup group { false, WebViewSwitchType::bard, std::nullopt, std::nullopt };
                auto row = groupEditorRow(3, &group);
                EditSidebarGroupButtonView* shown = row.get();
                auto picker = [shown]() -> QComboBox* {
                    PopOverBubble* bubble = shown->row()->popOverBubble();
                    return bubble == nullptr ? nullptr : bubble->findChild<QComboBox*>();
                };
                auto open = [shown, picker] {
                    shown->row()->setShowPopOver(true);
                    EXPECT_TRUE(
                        QTest::qWaitFor([&] { return picker() != nullptr && picker()->isVisible(); }, 30000));
                    picker()->showPopup();
                };
                auto list = [picker]() -> QWidget* { return picker()->view()->window(); };
                auto listShown = [picker] { return picker() != nullptr && picker()->view()->isVisible(); };
                return Shown { row, nullptr, {}, open, listShown, list };
            } },
        { "search panel with an answer",
            // The panel around an answer (the answer page itself is the engine's; that it follows a
            // switch and that its links read is tested with the engine, beside the answer page).
            [&keyring] {
                keyring.setItem(QStringLiteral("searchBarKey"), QStringLiteral("sk-look"));
                SearchBarSearch asked;
                asked.searchPrompt = QStringLiteral("What is a link?");
                asked.resultMarkdown = QStringLiteral(
                    "<h2>Links</h2><p>A <a href=\"https://example.com\">link</a> leads elsewhere.</p>");
                UserDefaultsHelper().setSearchBarSearches({ asked });
                auto* bar = new SearchBarView();
                auto panel = std::make_shared<SearchPanelWindow>(bar);
                auto restore = [bar, asked] {
                    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->isCheckingKey(); }, 30000));
                    bar->recentSearchClicked(asked);
                };
                // The answer in, and the prompt that was sent shown read-only above it.
                auto answered = [bar] {
                    QWidget* page = childNamed<QWidget>(bar, QStringLiteral("SearchAnswerPage"));
                    if (page == nullptr || bar->text().isEmpty()) {
                        return false;
                    }
                    if (auto* field = bar->findChild<SearchTextFieldUIView*>(); field != nullptr) {
                        field->setDisabled(true);
                    }
                    return page->isVisible();
                };
                return Shown { panel, nullptr, {}, restore, answered, {} };
            } },
        { "search recents",
            [&keyring] {
                keyring.setItem(QStringLiteral("searchBarKey"), QStringLiteral("sk-look"));
                SearchBarSearch asked;
                asked.searchPrompt = QStringLiteral("What is a link?");
                asked.resultMarkdown = QStringLiteral("<p>An answer.</p>");
                UserDefaultsHelper().setSearchBarSearches({ asked });
                auto* bar = new SearchBarView();
                auto panel = std::make_shared<SearchPanelWindow>(bar);
                auto open = [bar] {
                    EXPECT_TRUE(QTest::qWaitFor(
                        [&] { return !bar->isCheckingKey() && bar->recents()->isEnabled(); }, 30000));
                    bar->recents()->button()->setShowPopOver(true);
                };
                auto opened = [bar] {
                    PopOverBubble* bubble = bar->recents()->button()->popOverBubble();
                    return bubble != nullptr && bubble->isVisible();
                };
                auto bubble = [bar]() -> QWidget* { return bar->recents()->button()->popOverBubble(); };
                return Shown { panel, nullptr, {}, open, opened, bubble };
            } },
        { "onboarding entering an address",
            [] {
                UserDefaultsHelper().set(QString(), UserDefault::onboardingChatURL);
                auto guide = std::make_shared<OnboardingUIView>(&onboardingShell);
                guide->resize(600, 700);
                OnboardingUIView* shown = guide.get();
                // Once the entry is built (with its page), editing, the text taken away: the field
                // says what it wants.
                auto editing = [shown] {
                    auto* entry = shown->findChild<OnboardingEditChatUrlUIView*>();
                    if (entry == nullptr) {
                        return false;
                    }
                    if (!entry->isEditing()) {
                        entry->toggleEditing();
                        entry->field()->clear();
                    }
                    return entry->field()->isVisible() && entry->field()->text().isEmpty();
                };
                return Shown { guide, nullptr, {}, {}, editing, {} };
            } },
        { "status menu",
            [] {
                static RecordingMenuDelegate delegate;
                auto helper = std::make_shared<MenuHelper>(&delegate);
                auto menu = std::make_shared<QMenu>();
                for (QAction* item : helper->menuItems()) {
                    menu->addAction(item);
                }
                // One box ticked, the others not, as a first run shows them.
                helper->startAtLoginMenuItem()->setChecked(false);
                menu->ensurePolished();
                auto keep = std::make_shared<std::pair<std::shared_ptr<MenuHelper>, std::shared_ptr<QMenu>>>(
                    helper, menu);
                return Shown { menu, menu.get(), keep, {}, {}, {} };
            } },
    };
    // The font sizes, the window sizes, the search bar, the keys and the right-click menu.
    const char* const pages[] = { "onboarding font size", "onboarding window size", "onboarding search bar",
        "onboarding shortcuts", "onboarding right-click menu" };
    for (int page = 1; page <= 5; ++page) {
        all.push_back({ pages[page - 1], [page] { return onboardingAt(page); } });
    }
    all.push_back(
        { "onboarding search bar with its keyring note", [&keyring] {
             // No keyring on the desktop: the sample bar says so under its field.
             keyring.setBehaviour(FakeCredentialStore::Behaviour::absent);
             Shown shown = onboardingAt(3);
             QWidget* guide = shown.window.get();
             auto turned = shown.ready;
             shown.ready = [guide, turned] {
                 if (!turned()) {
                     return false;
                 }
                 for (QLabel* note : guide->findChildren<QLabel*>(QStringLiteral("SearchKeyMessage"))) {
                     if (note->isVisible() && note->text().contains(QStringLiteral("keyring"))) {
                         return true;
                     }
                 }
                 return false;
             };
             return shown;
         } });
    return all;
}

TEST_F(SchemeContrastTest, EveryScreenReadsInEitherSchemeAndFollowsASwitch)
{
    for (const Screen& screen : screens(keyring)) {
        // What a fresh start in each scheme shows, to compare the switched screens with.
        QImage fresh[2];
        for (const Case c : { Case::lightStart, Case::darkStart, Case::switchToDark, Case::switchToLight }) {
            SCOPED_TRACE(std::string(screen.name) + ", " + caseName(c));
            const bool startDark = c == Case::darkStart || c == Case::switchToLight;
            const bool endDark = c == Case::darkStart || c == Case::switchToDark;
            ASSERT_TRUE(announce(startDark));
            keyring.setBehaviour(FakeCredentialStore::Behaviour::answering);
            Shown shown = screen.make();
            if (shown.menu != nullptr) {
                shown.menu->popup(QPoint(40, 40));
            } else {
                shown.window->move(40, 40);
                shown.window->show();
            }
            ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.window.get()));
            if (shown.afterShow) {
                shown.afterShow();
            }
            if (shown.ready) {
                ASSERT_TRUE(QTest::qWaitFor(shown.ready, 30000));
            }
            still(shown);
            if (startDark != endDark) {
                ASSERT_TRUE(announce(endDark));
                if (shown.ready) {
                    ASSERT_TRUE(QTest::qWaitFor(shown.ready, 30000))
                        << "the screen did not follow the switch";
                }
            }
            const QImage picture = still(shown);
            screenshots::save(picture,
                QStringLiteral("look-%1-%2.png")
                    .arg(QString::fromLatin1(screen.name).replace(' ', '-'),
                        QString::fromLatin1(caseName(c)).replace(' ', '-')));
            const QList<look::Shortfall> shortfalls = shown.menu != nullptr
                ? look::measure(shown.menu, picture)
                : shown.target ? look::measure(shown.target(), picture)
                               : look::measure(shown.window.get(), picture);
            EXPECT_TRUE(shortfalls.isEmpty()) << look::describe(shortfalls).toStdString();
            if (startDark == endDark) {
                fresh[endDark ? 1 : 0] = picture;
            } else {
                // Beyond a trace (a caret, a line of anti-aliasing), everything looks as it does when
                // the screen was made in that scheme.
                EXPECT_LE(look::differingShare(picture, fresh[endDark ? 1 : 0]), 0.002)
                    << "the switched screen differs from one made in that scheme";
            }
            if (shown.menu != nullptr) {
                shown.menu->hide();
            } else {
                if (shown.target && shown.target() != shown.window.get()) {
                    shown.target()->hide();
                }
                shown.window->hide();
            }
        }
    }
}

// The guide's pages out of sight follow a switch as well as the one shown: turned to after the desktop
// switched, each looks as it does in a guide made in that scheme (a page out of sight takes the keyboard
// from no one, and its colours were once taken from the palette of a disabled control).
TEST_F(SchemeContrastTest, TheGuidesPagesOutOfSightFollowASwitch)
{
    for (const bool dark : { true, false }) {
        SCOPED_TRACE(dark ? "switch to dark" : "switch to light");
        ASSERT_TRUE(announce(!dark));
        Shown switched = onboardingAt(0);
        switched.window->move(40, 40);
        switched.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(switched.window.get()));
        still(switched);
        ASSERT_TRUE(announce(dark));
        still(switched);
        auto* guide = static_cast<OnboardingUIView*>(switched.window.get());
        for (int page = 1; page < guide->pageCount(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            guide->tapDot(page);
            const QImage picture = still(switched);
            Shown fresh = onboardingAt(page);
            fresh.window->move(40, 40);
            fresh.window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.window.get()));
            fresh.afterShow();
            ASSERT_TRUE(QTest::qWaitFor(fresh.ready, 30000));
            const QImage made = still(fresh);
            fresh.window->hide();
            const QList<look::Shortfall> shortfalls = look::measure(guide, picture);
            EXPECT_TRUE(shortfalls.isEmpty()) << look::describe(shortfalls).toStdString();
            EXPECT_LE(look::differingShare(picture, made), 0.002)
                << "the page differs from one of a guide made in that scheme";
        }
        switched.window->hide();
    }
}

// What the palette leaves to the style reads in either scheme: the placeholder of an empty field on
// the field and on the window around it, and the text of a chosen row on its highlight.
TEST_F(SchemeContrastTest, PlaceholdersAndChosenRowsReadInEitherScheme)
{
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ASSERT_TRUE(announce(dark));
        const QPalette palette = QApplication::palette();
        const QColor placeholder = palette.color(QPalette::PlaceholderText);
        for (const auto role : { QPalette::Base, QPalette::Window }) {
            EXPECT_GE(Platform::Style::contrastRatio(
                          Platform::Style::composited(placeholder, palette.color(role)), palette.color(role)),
                4.5)
                << "placeholder " << placeholder.name(QColor::HexArgb).toStdString() << " on "
                << palette.color(role).name().toStdString();
        }
        EXPECT_GE(Platform::Style::contrastRatio(
                      palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight)),
            4.5)
            << palette.color(QPalette::HighlightedText).name().toStdString() << " on "
            << palette.color(QPalette::Highlight).name().toStdString();
    }
}

// How strongly text in `area` reads, as a person sampling its pixels would find it: of the pixels that
// stand apart from what is behind them, the contrast nine in ten of them stay below.
double textContrastAt(const QImage& picture, const QRect& area, QRgb behind)
{
    std::vector<double> ratios;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const double ratio = look::contrast(picture.pixel(x, y) | 0xff000000u, behind);
            if (ratio > 1.1) {
                ratios.push_back(ratio);
            }
        }
    }
    if (ratios.empty()) {
        return 1.0;
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() * 9 / 10];
}

// The guide's "URL invalid. Try again." reads on the address panel's shade with the pointer on the
// field (where it is after a click into it, when the message comes up) and with the pointer away, in
// either scheme, started in it or switched to it while shown.
TEST_F(SchemeContrastTest, TheGuidesAddressMessageReadsOnThePanelWithThePointerOnItOrAway)
{
    struct Refusing final : Platform::Reachability {
        void isReachable(const QUrl&, QObject* context, Completion completion) override
        {
            QTimer::singleShot(0, context, [completion] { completion(false); });
        }
    };
    Refusing refusing;
    Platform::Reachability::setSharedForTesting(&refusing);
    static NoOnboardingShell onboardingShell;
    for (const Case c : { Case::lightStart, Case::darkStart, Case::switchToDark, Case::switchToLight }) {
        const bool startDark = c == Case::darkStart || c == Case::switchToLight;
        const bool endDark = c == Case::darkStart || c == Case::switchToDark;
        QRgb shades[2] = {};
        for (const bool pointed : { true, false }) {
            SCOPED_TRACE(std::string(caseName(c)) + (pointed ? ", pointer on the field" : ", pointer away"));
            ASSERT_TRUE(announce(startDark));
            UserDefaultsHelper().set(QString(), UserDefault::onboardingChatURL);
            auto guide = std::make_shared<OnboardingUIView>(&onboardingShell);
            guide->resize(600, 700);
            guide->move(40, 40);
            // The pointer starts outside the window.
            QCursor::setPos(QPoint(2, 2));
            guide->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(guide.get()));
            OnboardingEditChatUrlUIView* entry = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    entry = guide->findChild<OnboardingEditChatUrlUIView*>();
                    return entry != nullptr && entry->isVisible();
                },
                30000));
            if (!entry->isEditing()) {
                entry->toggleEditing();
            }
            entry->field()->setText(QStringLiteral("http://127.0.0.1:9/missing"));
            entry->confirm();
            ASSERT_TRUE(QTest::qWaitFor([&] { return entry->isErrorShown(); }, 30000));
            if (pointed) {
                QTest::mouseMove(entry->field(), entry->field()->rect().center());
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return entry->isHovering() == pointed; }, 30000))
                << "hovering " << entry->isHovering();
            const Shown shown { guide, nullptr, {}, {}, {}, {} };
            still(shown);
            if (startDark != endDark) {
                ASSERT_TRUE(announce(endDark));
            }
            const QImage picture = still(shown);
            screenshots::save(picture,
                QStringLiteral("look-address-message-%1-%2.png")
                    .arg(QString::fromLatin1(caseName(c)).replace(' ', '-'),
                        QLatin1String(pointed ? "pointed" : "away")));
            QLabel* message = entry->errorLine();
            ASSERT_EQ(message->text(), QStringLiteral("URL invalid. Try again."));
            const QRect area(message->mapTo(guide.get(), QPoint(0, 0)), message->size());
            const QRgb behind = look::background(picture, area);
            shades[pointed ? 0 : 1] = behind;
            EXPECT_GE(textContrastAt(picture, area, behind), 4.5)
                << "on " << QColor(behind).name().toStdString() << ", the text in "
                << message->palette().color(QPalette::WindowText).name().toStdString();
            guide->hide();
        }
        // The two pictures show the two shades the panel takes.
        EXPECT_NE(shades[0], shades[1]) << caseName(c);
    }
}

} // namespace

#include "SchemeContrastTest.moc"
