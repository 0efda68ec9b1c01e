// The program's screens by the keyboard alone: Tab reaches every control in reading order, one box
// at a time and never a place that shows nothing; each control shows a ring that stands out when it
// has the keyboard; Return presses the button that has it.
#include "About/AboutUIView.h"
#include "Extensions/AppIconUIView.h"
#include "Extensions/CheckboxUIView.h"
#include "About/EasterEggUrlEditingUIView.h"
#include "About/ShortcutsUIView.h"
#include "Advanced/AdvancedUIView.h"
#include "Appearance/AppearanceUIView.h"
#include "Onboarding/OnboardingUIView.h"
#include "Onboarding/OnboardingUIViewDelegate.h"
#include "Platform/Appearance.h"
#include "Platform/DesktopStyle.h"
#include "Platform/CredentialStore.h"
#include "Platform/Reachability.h"
#include "Extensions/MarkdownUIPopOver.h"
#include "SearchBar/SearchBarRecentsUIView.h"
#include "SearchBar/SearchBarView.h"
#include "FindBar/FindTextBarUIView.h"
#include "WebView/EditUrlUIButtonView.h"
#include "WebView/FindableWebView.h"
#include "WebView/SiteWebView.h"
#include "WebView/ToolbarUIView.h"
#include "fakes/FakeCredentialStore.h"
#include "fakes/RecordingMenuDelegate.h"
#include "UserData/UserDefaultsHelper.h"
#include "WebView/SharedState.h"
#include "look/LookSupport.h"
#include "support/NoAboutShell.h"
#include "support/ScopedDefaults.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace
{

QString nameOf(const QWidget* widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text().isEmpty() ? button->accessibleName() : button->text();
    } else {
        text = widget->accessibleName();
    }
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"")
        + text.simplified().left(30) + QLatin1Char('"');
}

// What the screens' buttons lead to, written down in the order they are pressed.
struct RecordingShell : AboutUIViewDelegate, OnboardingUIViewDelegate, EasterEggUrlEditingUIViewDelegate {
    void didEnableDisableEasterEgg() override { calls << QStringLiteral("hidden features"); }
    void didClickReleaseNotesButton() override { calls << QStringLiteral("release notes"); }
    void didClickOnboardingButton() override { calls << QStringLiteral("onboarding"); }
    void didClickEditUrlsButton() override { calls << QStringLiteral("edit addresses"); }
    void didClickToolbarCheckbox() override { calls << QStringLiteral("toolbar"); }
    void didCompleteOnboarding() override { calls << QStringLiteral("onboarding done"); }
    void didClickEasterEggUrlEditingDone() override { calls << QStringLiteral("address editing done"); }
    QStringList calls;
};

// Every address answers at once: the guide's address is taken as soon as it is confirmed.
struct Answering final : Platform::Reachability {
    void isReachable(const QUrl&, QObject* context, Completion completion) override
    {
        QTimer::singleShot(0, context, [completion] { completion(true); });
    }
};

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 20000);
}

// A screen as the program shows it, once `ready` holds after showing it.
struct Shown {
    std::shared_ptr<QWidget> window;
    std::shared_ptr<void> keep;
    std::function<bool()> ready;
    // Where the keyboard walk happens: the whole window unless a page covers part of it.
    std::function<QWidget*()> area;
    // A page the engine draws inside the area: its keyboard is the engine's own, and the walk goes past it.
    std::function<QWidget*()> page = {};
    // Controls the walk must reach, whatever keyboard they claim to take: every control a click presses.
    std::function<QList<QWidget*>()> reached = {};
};

struct Screen {
    const char* name;
    std::function<Shown(RecordingShell&)> make;
};

std::shared_ptr<SharedState> emptyState()
{
    return std::make_shared<SharedState>(
        WebView {}, WebView {}, WebView {}, WebView {}, WebView {}, WebView {}, WebView {});
}

// The guide with an address entered before and confirmed: "Next" leads on.
Shown confirmedOnboarding(RecordingShell& shell)
{
    static Answering answering;
    Platform::Reachability::setSharedForTesting(&answering);
    UserDefaultsHelper().set(QStringLiteral("http://127.0.0.1:9/chat"), UserDefault::onboardingChatURL);
    auto guide = std::make_shared<OnboardingUIView>(&shell);
    guide->resize(600, 700);
    OnboardingUIView* shown = guide.get();
    return { guide, {},
        [shown] {
            for (QPushButton* button : shown->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("✓") && button->isVisible()) {
                    button->click();
                }
            }
            for (QAbstractButton* button : shown->findChildren<QAbstractButton*>()) {
                if (button->accessibleName() == QStringLiteral("Next")) {
                    return button->isEnabled();
                }
            }
            return false;
        },
        {} };
}

Shown advancedPage(RecordingShell& shell)
{
    auto state = emptyState();
    auto panel = std::make_shared<AppearanceUIView>(&shell, nullptr, state.get());
    AppearanceUIView* shown = panel.get();
    return { panel, state,
        [shown] {
            if (shown->advancedPage() == nullptr) {
                shown->setAdvancedLinkIsActive(true);
            }
            return shown->advancedPage() != nullptr && shown->advancedPage()->pos() == QPoint(0, 0)
                && !shown->sections()->isVisible();
        },
        [shown] { return static_cast<QWidget*>(shown->advancedPage()); } };
}

// The popover's root view over a site: the toolbar, the find bar with the page's settings, the page.
Shown popoverRootView(RecordingShell&)
{
    UserDefaultsHelper().set(600.0, UserDefault::webViewWidth);
    UserDefaultsHelper().set(600.0, UserDefault::webViewHeight);
    const WebView site { QUrl(),
        std::make_shared<SiteWebView>(
            WebViewSwitchType::chatgpt, SiteWebView::Configuration {}, QSize(200, 200)) };
    auto state = std::make_shared<SharedState>(site, site, site, site, site, site, site);
    state->setShowToolbar(true);
    state->setIsSearching(true);
    auto root = std::make_shared<FindableWebView>(
        nullptr, site, site, site, site, site, site, site, static_cast<QWidget*>(nullptr), state.get());
    root->resize(600, 600);
    FindableWebView* shown = root.get();
    return { root, state,
        [shown] {
            return shown->toolbar() != nullptr && shown->toolbar()->isVisible()
                && shown->webViewButtons() != nullptr && shown->webViewButtons()->isVisible();
        },
        {}, [site] { return static_cast<QWidget*>(site.webView.get()); },
        [shown] {
            // The toolbar's buttons and the find bar's (the page's settings, the arrows, Done).
            QList<QWidget*> controls;
            for (QAbstractButton* button : shown->toolbar()->findChildren<QAbstractButton*>()) {
                controls << button;
            }
            for (QAbstractButton* button : shown->findBar()->findChildren<QAbstractButton*>()) {
                if (button->isEnabled() && button->isVisible()) {
                    controls << button;
                }
            }
            return controls;
        } };
}

// The search panel with a key and two prompts asked before: the recent prompts can be opened.
Shown searchBarWithRecents(RecordingShell&)
{
    dynamic_cast<FakeCredentialStore&>(Platform::CredentialStore::shared())
        .setItem(UserDefaultsHelper::searchKeyAccount(), QStringLiteral("sk-keyboard"));
    UserDefaultsHelper().setSearchBarSearches({ { 1.0, QStringLiteral("one"), QStringLiteral("<p>1</p>") },
        { 2.0, QStringLiteral("two"), std::nullopt } });
    auto bar = std::make_shared<SearchBarView>();
    bar->setFixedWidth(720);
    SearchBarView* shown = bar.get();
    return Shown { bar, {}, [shown] { return shown->recents()->button()->isEnabled(); }, {}, {},
        [shown] {
            return QList<QWidget*> { shown->recents()->button(), shown->findChild<AppIconUIView*>() };
        } };
}

void show(Shown& shown)
{
    QWidget* window = shown.window.get();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    if (shown.ready) {
        ASSERT_TRUE(waitFor(shown.ready));
    }
    QCoreApplication::processEvents();
}

class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::DesktopStyle::install();
        // A blinking caret would make a field look different from one moment to the next.
        QApplication::setCursorFlashTime(0);
        settings.defaults().set(QStringLiteral("hemingwayEnabled"), true);
        // A keyring without a key answers at once: the search bar shows what it asks for.
        Platform::CredentialStore::setSharedForTesting(&keyring);
    }
    void TearDown() override
    {
        Platform::Reachability::setSharedForTesting(nullptr);
        Platform::CredentialStore::setSharedForTesting(nullptr);
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    FakeCredentialStore keyring;
    ScopedDefaults settings;
    RecordingShell shell;
};

// The place of a widget in the window.
QRect placeOf(const QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Whether `a` reads before `b`. Each lies in a box of the nearest container holding both (the
// control itself when it is a child of that container): boxes side by side (more than half of the
// shorter one level with the other) read left to right, others top to bottom.
bool readsBefore(QWidget* a, QWidget* b)
{
    if (a->isAncestorOf(b)) {
        return true;
    }
    QWidget* boxB = b;
    while (boxB->parentWidget() != nullptr && !boxB->parentWidget()->isAncestorOf(a)) {
        boxB = boxB->parentWidget();
    }
    QWidget* boxA = a;
    while (boxA->parentWidget() != nullptr && boxA->parentWidget() != boxB->parentWidget()) {
        boxA = boxA->parentWidget();
    }
    const QRect pa = placeOf(boxA);
    const QRect pb = placeOf(boxB);
    const int level = std::min(pa.bottom(), pb.bottom()) - std::max(pa.top(), pb.top()) + 1;
    if (2 * level > std::min(pa.height(), pb.height())) {
        return pa.left() < pb.left();
    }
    return pa.top() < pb.top();
}

// How strongly a ring stands out: of the pixels that changed when the control took the keyboard, the
// middle contrast between how each looks now and how it looked before (what lies under the ring).
double ringContrast(const QImage& before, const QImage& after, const QRect& area)
{
    std::vector<double> ratios;
    const QRect inside = area.intersected(before.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb was = before.pixel(x, y);
            const QRgb now = after.pixel(x, y);
            const int change = std::max({ std::abs(qRed(was) - qRed(now)),
                std::abs(qGreen(was) - qGreen(now)), std::abs(qBlue(was) - qBlue(now)) });
            if (change > 8) {
                ratios.push_back(look::contrast(now, was));
            }
        }
    }
    if (ratios.empty()) {
        return 1.0;
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    return ratios[ratios.size() / 2];
}

std::vector<Screen> walkedScreens()
{
    return {
        { "appearance panel",
            [](RecordingShell& shell) {
                auto state = emptyState();
                return Shown { std::make_shared<AppearanceUIView>(&shell, nullptr, state.get()), state, {},
                    {} };
            } },
        { "advanced page", advancedPage },
        { "about panel",
            [](RecordingShell& shell) {
                return Shown { std::make_shared<AboutUIView>(&shell, true), {}, {}, {} };
            } },
        { "shortcuts panel",
            [](RecordingShell& shell) {
                return Shown { std::make_shared<ShortcutsUIView>(&shell, true, false, true), {}, {}, {} };
            } },
        { "onboarding", confirmedOnboarding },
        { "search bar asking for a key",
            [](RecordingShell&) {
                dynamic_cast<FakeCredentialStore&>(Platform::CredentialStore::shared())
                    .removeItem(UserDefaultsHelper::searchKeyAccount());
                auto bar = std::make_shared<SearchBarView>();
                bar->setFixedWidth(720);
                SearchBarView* shown = bar.get();
                // Once the keyring said there is no key, the bar asks for one.
                return Shown { bar, {},
                    [shown] {
                        QWidget* hint = shown->findChild<QWidget*>(QStringLiteral("SearchKeyHint"));
                        return hint != nullptr && hint->isVisible();
                    },
                    {} };
            } },
        { "search bar with recent prompts", searchBarWithRecents },
        { "address-editing page",
            [](RecordingShell& shell) {
                auto page = std::make_shared<EasterEggUrlEditingUIView>(&shell, true);
                page->resize(600, 760);
                return Shown { page, {}, {}, {} };
            } },
        { "popover root view", popoverRootView },
    };
}

TEST_F(KeyboardTest, TabReachesEveryControlInReadingOrderAndEachShowsARingThatStandsOut)
{
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark scheme" : "light scheme");
        QApplication::setPalette(
            dark ? Platform::Appearance::darkPalette() : QApplication::style()->standardPalette());
        for (const Screen& screen : walkedScreens()) {
            SCOPED_TRACE(screen.name);
            Shown shown = screen.make(shell);
            show(shown);
            QWidget* window = shown.window.get();
            QWidget* area = shown.area ? shown.area() : window;
            QWidget* page = shown.page ? shown.page() : nullptr;
            QList<QWidget*> visited;
            if (page != nullptr && QApplication::focusWidget() != nullptr) {
                // From the first control on: a page keeps Tab for its own links, so the walk ends there.
                QApplication::focusWidget()->clearFocus();
            }
            for (int press = 0; press < 120; ++press) {
                const QImage before = window->grab().toImage();
                QWidget* from = QApplication::focusWidget();
                QTest::keyClick(from != nullptr ? from : window, Qt::Key_Tab);
                QWidget* now = QApplication::focusWidget();
                if (now == nullptr || visited.contains(now)) {
                    break;
                }
                QTest::qWait(0);
                if (page != nullptr && (page == now || page->isAncestorOf(now))) {
                    break;
                }
                if (!area->isAncestorOf(now)) {
                    continue;
                }
                visited << now;
                const QImage after = window->grab().toImage();
                // The control looks different once it has the keyboard, and the difference stands out
                // from what was there before, as a mark must (3:1).
                const QRect place = placeOf(now).adjusted(-3, -3, 3, 3);
                EXPECT_NE(before.copy(place), after.copy(place))
                    << nameOf(now).toStdString() << " shows no focus";
                const double ring = ringContrast(before, after, place);
                EXPECT_GE(ring, 3.0) << nameOf(now).toStdString() << "'s focus ring stands out " << ring
                                     << ":1";
            }
            ASSERT_FALSE(visited.isEmpty()) << "Tab reaches nothing";
            // Tab goes round: the walk is read from the control that reads before the others (the top
            // left one; in a row of controls of different heights, the leftmost).
            std::rotate(visited.begin(), std::min_element(visited.begin(), visited.end(), readsBefore),
                visited.end());
            for (qsizetype i = 1; i < visited.size(); ++i) {
                EXPECT_TRUE(readsBefore(visited.at(i - 1), visited.at(i)))
                    << nameOf(visited.at(i - 1)).toStdString() << " comes before "
                    << nameOf(visited.at(i)).toStdString();
            }
            // One box at a time: the controls inside any widget are reached one after another, not
            // mixed with those of a box beside it.
            for (QWidget* box : area->findChildren<QWidget*>()) {
                QList<qsizetype> inside;
                for (qsizetype i = 0; i < visited.size(); ++i) {
                    if (box->isAncestorOf(visited.at(i))) {
                        inside << i;
                    }
                }
                if (inside.size() > 1 && inside.last() - inside.first() + 1 != inside.size()) {
                    ADD_FAILURE() << "Tab leaves " << nameOf(box).toStdString() << " and comes back to it at "
                                  << nameOf(visited.at(inside.last())).toStdString();
                }
            }
            if (shown.reached) {
                const QList<QWidget*> controls = shown.reached();
                EXPECT_FALSE(controls.isEmpty());
                for (QWidget* control : controls) {
                    EXPECT_TRUE(visited.contains(control))
                        << nameOf(control).toStdString() << " is never reached by Tab";
                }
            }
            // Every control that takes the keyboard is reached (of a group of radio buttons, one).
            for (QWidget* control : area->findChildren<QWidget*>()) {
                if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisibleTo(window)
                    || !control->isEnabled() || control->visibleRegion().isEmpty()
                    || (page != nullptr && page->isAncestorOf(control))) {
                    continue;
                }
                if (auto* radio = qobject_cast<QRadioButton*>(control)) {
                    const bool groupReached
                        = std::any_of(visited.cbegin(), visited.cend(), [radio](QWidget* w) {
                              return qobject_cast<QRadioButton*>(w) != nullptr
                                  && w->parentWidget() == radio->parentWidget();
                          });
                    if (groupReached) {
                        continue;
                    }
                }
                EXPECT_TRUE(visited.contains(control))
                    << nameOf(control).toStdString() << " is never reached by Tab";
            }
        }
    }
}

// A button found by what it says.
QAbstractButton* buttonNamed(QWidget* root, const QString& name)
{
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        QString text = button->text();
        text.replace(QStringLiteral("&&"), QStringLiteral("&"));
        if ((text == name || button->accessibleName() == name) && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

TEST_F(KeyboardTest, ReturnOrEnterPressesTheButtonThatHasTheKeyboard)
{
    struct Case {
        const char* name;
        std::function<Shown(RecordingShell&)> make;
        QString button;
        Qt::Key key;
        // What pressing the button did.
        std::function<bool(const Shown&, const RecordingShell&)> done;
    };
    const auto called = [](const char* what) {
        return [what](const Shown&, const RecordingShell& shell) {
            return shell.calls == QStringList { QString::fromLatin1(what) };
        };
    };
    const Case cases[] = {
        { "onboarding", confirmedOnboarding, QStringLiteral("Next"), Qt::Key_Return,
            [](const Shown& shown, const RecordingShell&) {
                return static_cast<OnboardingUIView*>(shown.window.get())->currentPage() == 1;
            } },
        { "onboarding's last page",
            [](RecordingShell& shell) {
                Shown shown = confirmedOnboarding(shell);
                auto* guide = static_cast<OnboardingUIView*>(shown.window.get());
                const std::function<bool()> confirmed = shown.ready;
                shown.ready = [guide, confirmed] {
                    if (!confirmed()) {
                        return false;
                    }
                    QAbstractButton* next = buttonNamed(guide, QStringLiteral("Next"));
                    if (next != nullptr) {
                        next->click();
                    }
                    return buttonNamed(guide, QStringLiteral("Done")) != nullptr;
                };
                return shown;
            },
            QStringLiteral("Done"), Qt::Key_Return, called("onboarding done") },
        { "address-editing page",
            [](RecordingShell& shell) {
                auto page = std::make_shared<EasterEggUrlEditingUIView>(&shell, true);
                page->resize(600, 760);
                return Shown { page, {}, {}, {} };
            },
            QStringLiteral("Done"), Qt::Key_Return, called("address editing done") },
        { "about panel's link",
            [](RecordingShell& shell) {
                return Shown { std::make_shared<AboutUIView>(&shell, true), {}, {}, {} };
            },
            QStringLiteral("-- Edit URLs & API Key --"), Qt::Key_Return, called("edit addresses") },
        { "about panel's button",
            [](RecordingShell& shell) {
                return Shown { std::make_shared<AboutUIView>(&shell, true), {}, {}, {} };
            },
            QStringLiteral("Release Notes"), Qt::Key_Enter, called("release notes") },
        { "appearance panel's coloured button",
            [](RecordingShell& shell) {
                auto state = emptyState();
                return Shown { std::make_shared<AppearanceUIView>(&shell, nullptr, state.get()), state, {},
                    {} };
            },
            QStringLiteral("Release Notes"), Qt::Key_Return, called("release notes") },
        { "appearance panel's check box",
            [](RecordingShell& shell) {
                auto state = emptyState();
                return Shown { std::make_shared<AppearanceUIView>(&shell, nullptr, state.get()), state, {},
                    {} };
            },
            QStringLiteral("Show Toolbar"), Qt::Key_Return, called("toolbar") },
        { "search panel's recent prompts", searchBarWithRecents, QStringLiteral("Recent Searches"),
            Qt::Key_Return,
            [](const Shown& shown, const RecordingShell&) {
                return static_cast<SearchBarView*>(shown.window.get())->recents()->shouldShowPopover();
            } },
        { "search panel's icon", searchBarWithRecents, QStringLiteral("Tolvane"), Qt::Key_Space,
            [](const Shown& shown, const RecordingShell&) {
                return shown.window->findChild<AppIconUIView*>()->tapCounter() == 1;
            } },
        { "page settings", popoverRootView, QStringLiteral("Page Settings"), Qt::Key_Return,
            [](const Shown& shown, const RecordingShell&) {
                return static_cast<FindableWebView*>(shown.window.get())
                    ->webViewButtons()
                    ->shouldShowURLPopover();
            } },
        { "advanced page", advancedPage, QStringLiteral("Done"), Qt::Key_Return,
            [](const Shown& shown, const RecordingShell&) {
                return static_cast<AppearanceUIView*>(shown.window.get())->advancedLinkIsActive() == false;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell.calls.clear();
        Shown shown = c.make(shell);
        show(shown);
        QAbstractButton* button = buttonNamed(shown.window.get(), c.button);
        ASSERT_NE(button, nullptr) << "no button " << c.button.toStdString();
        // Reached by Tab, as a keyboard user gets there: its ring shows.
        for (int press = 0; press < 120 && !button->hasFocus(); ++press) {
            QWidget* from = QApplication::focusWidget();
            QTest::keyClick(from != nullptr ? from : shown.window.get(), Qt::Key_Tab);
        }
        ASSERT_TRUE(waitFor([button] { return button->hasFocus(); })) << "Tab never reaches it";
        QSignalSpy pressed(button, &QAbstractButton::clicked);
        QTest::keyClick(button, c.key);
        EXPECT_EQ(pressed.count(), 1) << c.button.toStdString() << " was not pressed once";
        EXPECT_TRUE(waitFor([&] { return c.done(shown, shell); }))
            << c.button.toStdString()
            << " did not do its work: " << shell.calls.join(QStringLiteral(", ")).toStdString();
    }
}

// Space, Return and keypad Enter act only on a control whose ring shows. A ring the control showed
// comes back with its window after another window was active, and the key then acts; a control that
// took the keyboard unseen (from its window's activation or a click) only shows its ring on the first
// key, and the second acts.
TEST_F(KeyboardTest, SpaceReturnAndEnterActOnlyOnAControlWhoseRingShows)
{
    enum class Way { tabThenAnotherWindow, windowActivation, click };
    const struct {
        const char* name;
        const char* control;
        Way way;
        // Whether the first key acts (else it only shows the ring and the second one acts).
        bool firstKeyActs;
    } cases[] = {
        { "Quit, reached by Tab, after another window", "Quit", Way::tabThenAnotherWindow, true },
        { "the gear, reached by Tab, after another window", "Appearance Setting", Way::tabThenAnotherWindow,
            true },
        { "a check box, reached by Tab, after another window", "Show Toolbar", Way::tabThenAnotherWindow,
            true },
        { "Quit, given the keyboard by its window's activation", "Quit", Way::windowActivation, false },
        { "the gear, given the keyboard by its window's activation", "Appearance Setting",
            Way::windowActivation, false },
        { "a check box, given the keyboard by its window's activation", "Show Toolbar", Way::windowActivation,
            false },
        { "a check box after a click", "Show Toolbar", Way::click, false },
        // A button of the toolkit follows the same rule, with the ring the desktop style draws.
        { "a toolkit button, reached by Tab, after another window", "Onboarding", Way::tabThenAnotherWindow,
            true },
        { "a toolkit button, given the keyboard by its window's activation", "Onboarding",
            Way::windowActivation, false },
    };
    const std::pair<const char*, Qt::Key> keys[]
        = { { "Space", Qt::Key_Space }, { "Return", Qt::Key_Return }, { "keypad Enter", Qt::Key_Enter } };
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    for (const auto& c : cases) {
        for (const auto& [keyName, key] : keys) {
            SCOPED_TRACE(std::string(c.name) + ", " + keyName);
            RecordingMenuDelegate commands;
            int flips = 0;
            QWidget window;
            auto* column = new QVBoxLayout(&window);
            column->addWidget(new ToolbarUIView(&commands, &window));
            auto* box = new CheckboxUIView(
                QStringLiteral("Show Toolbar"), QString(), false, [&flips] { ++flips; }, false, &window);
            column->addWidget(box);
            auto* toolkitButton = new QPushButton(QStringLiteral("Onboarding"), &window);
            toolkitButton->setAccessibleName(toolkitButton->text());
            QObject::connect(toolkitButton, &QPushButton::clicked, [&flips] { ++flips; });
            column->addWidget(toolkitButton);
            window.resize(600, 160);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            // The toolbar's tooltips (and names) end with the command's keys.
            QAbstractButton* control = nullptr;
            for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
                if (button->accessibleName().startsWith(QString::fromLatin1(c.control))) {
                    control = button;
                }
            }
            ASSERT_NE(control, nullptr);
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            if (QWidget* focused = QApplication::focusWidget()) {
                focused->clearFocus();
            }
            QCoreApplication::processEvents();
            // The control as it looks without the keyboard; a click changes it (a ticked box), so there
            // the ring is seen against the look right after the click.
            QImage plain = control->grab().toImage();
            const auto ringShows = [&] {
                QCoreApplication::processEvents();
                return control->hasFocus() && control->grab().toImage() != plain;
            };
            const auto acted = [&] { return commands.calls.size() + flips - (c.way == Way::click ? 1 : 0); };
            const auto otherWindowAndBack = [&] {
                elsewhere.show();
                elsewhere.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
                window.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            };
            switch (c.way) {
            case Way::tabThenAnotherWindow:
                for (int press = 0; press < 20 && !control->hasFocus(); ++press) {
                    QWidget* from = QApplication::focusWidget();
                    QTest::keyClick(from != nullptr ? from : &window, Qt::Key_Tab);
                }
                ASSERT_TRUE(ringShows());
                otherWindowAndBack();
                break;
            case Way::windowActivation:
                // Handed the keyboard while another window is active: it arrives with the activation.
                elsewhere.show();
                elsewhere.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
                control->setFocus(Qt::OtherFocusReason);
                window.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
                break;
            case Way::click:
                QTest::mouseClick(control, Qt::LeftButton);
                ASSERT_EQ(flips, 1);
                QCoreApplication::processEvents();
                plain = control->grab().toImage();
                break;
            }
            ASSERT_TRUE(control->hasFocus());
            EXPECT_EQ(ringShows(), c.firstKeyActs) << "the ring before the first key";
            QTest::keyClick(control, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_EQ(acted(), c.firstKeyActs ? 1 : 0)
                << "after the first key: " << commands.calls.join(u',').toStdString();
            EXPECT_TRUE(ringShows()) << "the ring after the first key";
            if (!c.firstKeyActs) {
                QTest::keyClick(control, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
                EXPECT_EQ(acted(), 1) << "after the second key";
            }
        }
    }
}

// A drop-down list (a picker of the Appearance panel) opens on Space only while its ring shows: handed
// the keyboard by its window's activation, the first Space shows the ring and the second opens the list.
TEST_F(KeyboardTest, APickerOpensOnSpaceOnlyWhileItsRingShows)
{
    for (const Qt::Key key : { Qt::Key_Space, Qt::Key_Select }) {
        SCOPED_TRACE(key == Qt::Key_Space ? "Space" : "Select");
        QWidget elsewhere;
        elsewhere.resize(200, 100);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* picker = new QComboBox(&window);
        picker->addItems({ QStringLiteral("Small"), QStringLiteral("Large") });
        column->addWidget(picker);
        column->addWidget(new QPushButton(QStringLiteral("Done"), &window));
        window.resize(300, 120);
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        window.show();
        picker->setFocus(Qt::OtherFocusReason);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(picker->hasFocus());
        const QImage plain = picker->grab().toImage();
        QTest::keyClick(picker, key);
        QCoreApplication::processEvents();
        EXPECT_FALSE(picker->view()->isVisible()) << "the list opened on a picker showing no ring";
        EXPECT_NE(picker->grab().toImage(), plain) << "the first key did not show the ring";
        QTest::keyClick(picker, key);
        EXPECT_TRUE(waitFor([picker] { return picker->view()->isVisible(); })) << "the second key";
        picker->hidePopup();
    }
}

// A wheel turned to scroll a page passes over a closed drop-down list without choosing anything in it
// (the side-bar group editor's pickers store what is chosen at once): the page scrolls instead.
TEST_F(KeyboardTest, TheWheelOverAClosedPickerScrollsThePageAndChoosesNothing)
{
    QScrollArea page;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* picker = new QComboBox(content);
    picker->addItems({ QStringLiteral("ChatGPT"), QStringLiteral("Bard"), QStringLiteral("Claude") });
    picker->setCurrentIndex(1);
    column->addWidget(picker);
    column->addSpacing(2000);
    page.setWidget(content);
    page.resize(300, 200);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QSignalSpy chosen(picker, &QComboBox::activated);
    const QPointF at = QRectF(picker->rect()).center();
    QWheelEvent wheel(at, picker->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    // As the window system delivers it (sending would mark it as coming from the program, and such a
    // wheel goes on to no widget around the one under the pointer).
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(picker, &wheel);
    EXPECT_EQ(picker->currentIndex(), 1);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_GT(page.verticalScrollBar()->value(), 0) << "the page did not scroll";
}

// An alert answers Return with its default button as soon as it shows, as the desktop's alerts do.
TEST_F(KeyboardTest, ReturnInAnAlertPressesItsDefaultButtonAtOnce)
{
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        QMessageBox alert(QMessageBox::Warning, QStringLiteral("Settings Exported"), QStringLiteral("Done."),
            QMessageBox::Ok | QMessageBox::Cancel);
        alert.setDefaultButton(QMessageBox::Ok);
        alert.show();
        alert.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&alert));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(waitFor([&alert] { return !alert.isVisible(); })) << "the alert stays open";
        EXPECT_EQ(alert.clickedButton(), alert.button(QMessageBox::Ok));
    }
}

} // namespace

// The outermost pixel the ring changed on each straight stretch of the icon's edge, against the panel
// just outside the icon: the ring must stand out there as well as on the artwork inside.
double ringContrastAgainstSurroundings(const QImage& before, const QImage& after, const QRect& icon)
{
    std::vector<double> ratios;
    const auto sample = [&](QPoint outside, QPoint edge, QPoint inward) {
        for (int step = 0; step < 4; ++step) {
            const QPoint at = edge + step * inward;
            const QRgb was = before.pixel(at);
            const QRgb now = after.pixel(at);
            const int change = std::max({ std::abs(qRed(was) - qRed(now)),
                std::abs(qGreen(was) - qGreen(now)), std::abs(qBlue(was) - qBlue(now)) });
            if (change > 8) {
                ratios.push_back(look::contrast(now, before.pixel(outside)));
                return;
            }
        }
    };
    // The middle half of each side: the rounded corners leave the panel showing inside the square.
    for (int i = icon.width() / 4; i < icon.width() * 3 / 4; ++i) {
        const int x = icon.left() + i;
        sample(QPoint(x, icon.top() - 2), QPoint(x, icon.top()), QPoint(0, 1));
        sample(QPoint(x, icon.bottom() + 2), QPoint(x, icon.bottom()), QPoint(0, -1));
    }
    for (int i = icon.height() / 4; i < icon.height() * 3 / 4; ++i) {
        const int y = icon.top() + i;
        sample(QPoint(icon.left() - 2, y), QPoint(icon.left(), y), QPoint(1, 0));
        sample(QPoint(icon.right() + 2, y), QPoint(icon.right(), y), QPoint(-1, 0));
    }
    if (ratios.empty()) {
        return 1.0;
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    return ratios[ratios.size() / 2];
}

TEST_F(KeyboardTest, TheAppIconsRingStandsOutFromTheArtworkAndFromThePanelAroundIt)
{
    const struct {
        const char* name;
        std::function<Shown(RecordingShell&)> make;
    } screens[] = {
        { "about panel",
            [](RecordingShell& shell) {
                return Shown { std::make_shared<AboutUIView>(&shell, true), {}, {}, {} };
            } },
        { "search panel", searchBarWithRecents },
    };
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark scheme" : "light scheme");
        QApplication::setPalette(
            dark ? Platform::Appearance::darkPalette() : QApplication::style()->standardPalette());
        for (const auto& screen : screens) {
            SCOPED_TRACE(screen.name);
            Shown shown = screen.make(shell);
            show(shown);
            QWidget* window = shown.window.get();
            auto* icon = window->findChild<AppIconUIView*>();
            ASSERT_NE(icon, nullptr);
            if (QWidget* focused = QApplication::focusWidget()) {
                focused->clearFocus();
            }
            QCoreApplication::processEvents();
            const QImage before = window->grab().toImage();
            icon->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(icon->hasFocus());
            QCoreApplication::processEvents();
            const QImage after = window->grab().toImage();
            const QRect place = placeOf(icon);
            const double onArtwork = ringContrast(before, after, place);
            EXPECT_GE(onArtwork, 3.0) << "on the artwork " << onArtwork << ":1";
            const double onPanel = ringContrastAgainstSurroundings(before, after, place);
            EXPECT_GE(onPanel, 3.0) << "against the panel " << onPanel << ":1";
        }
    }
}
