/*
 * Checks the list of keyboard commands: their titles, displayed keys, categories and order, and
 * the lookup from a title back to its command. Two of the commands display whatever global
 * shortcut is stored at the moment, so the fixture puts those two back to their defaults before
 * each test. The first two tests compare the enum tables with fixed expected rows, position by
 * position. The third changes the stored shortcuts step by step and reads both displayed keys
 * again after each step.
 */
#include "GlobalShortcuts/GlobalShortcuts.h"
#include "GlobalShortcuts/Name.h"
#include "Commands/QNKeyboardShortcuts.h"
#include "KeyCommandsFixture.h"

namespace
{

using C = QNKeyboardShortcuts;
using K = QNKeyboardShortcutCategory;
using GlobalShortcuts::Key;
using GlobalShortcuts::Name;
using GlobalShortcuts::Shortcut;

class CatalogueTest : public KeyCommandsTest
{
protected:
    void SetUp() override
    {
        KeyCommandsTest::SetUp();
        GlobalShortcuts::reset({ Name::popUpShortcut(), Name::searchBarShortcut() });
    }
};

TEST_F(CatalogueTest, EveryCommandHasItsTitleKeysAndCategoryInOrder)
{
    struct Row {
        C command;
        const char* title;
        // Empty where the command shows no key. The text is not unique ("f" belongs to both Find
        // and Toggle Full Screen), so a row is identified by its title and position instead.
        const char* keys;
        K category;
    };
    const Row rows[] = {
        { C::keyboardShortcut, "PopUp", "Ctrl+Shift+T", K::global },
        { C::searchBarShortcut, "SearchBar", "Ctrl+Shift+R", K::global },
        { C::about, "About Tolvane", "", K::misc },
        { C::appearance, "Appearance...", "A", K::misc },
        { C::openBrowser, "Open In Browser", "o", K::misc },
        { C::preferencesMenu, "Toggle Menu", ",", K::misc },
        { C::previewMenu, "Preview", "", K::misc },
        { C::shortcuts, "Shortcuts", "", K::misc },
        { C::toolbar, "Show Toolbar", "⌥t", K::misc },
        { C::experimentalEnabled, "Use Experimental Scripting", "", K::misc },
        { C::startAtLogin, "Start at Login", "", K::misc },
        { C::stickyMenu, "Make Menu Sticky", "S", K::misc },
        { C::quit, "Quit", "q", K::misc },
        { C::find, "Find", "f", K::view },
        { C::actualSize, "Actual Size", "0", K::view },
        { C::zoomIn, "Zoom In", "+", K::view },
        { C::zoomOut, "Zoom Out", "-", K::view },
        { C::back, "Back", "[", K::navigation },
        { C::forward, "Forward", "]", K::navigation },
        { C::reload, "Reload", "r", K::navigation },
        { C::reloadOrigin, "Reload From Origin", "⌥r", K::navigation },
        { C::windowTaller, "Taller", "↓", K::window },
        { C::windowShorter, "Shorter", "↑", K::window },
        { C::windowSlimmer, "Slimmer", "→", K::window },
        { C::windowWider, "Wider", "←", K::window },
        { C::windowFullScreen, "Toggle Full Screen", "f", K::window },
        { C::clearSideBars, "Clear SideBars", "`", K::window },
        { C::scrollUp, "Scroll Up", "pgup", K::scroll },
        { C::scrollDn, "Scroll Down", "pgdn", K::scroll },
        { C::sideBard, "Bard", "D", K::sideBar },
        { C::sideBitBucket, "BitBucket", "b", K::sideBar },
        { C::sideChatGPT, "ChatGPT", "t", K::sideBar },
        { C::sideGitLab, "GitLab", "g", K::sideBar },
        { C::sideHemingway, "Hemingway", "h", K::sideBar },
        { C::sideJira, "Jira", "j", K::sideBar },
    };
    const auto& all = allCases<QNKeyboardShortcuts>();
    // Fatal on a mismatch, because the loop below indexes rows with positions taken from the other
    // list.
    ASSERT_EQ(all.size(), std::size(rows));
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(rows[i].title);
        EXPECT_EQ(all[i], rows[i].command);
        EXPECT_EQ(rawValue(all[i]), QString::fromUtf8(rows[i].title));
        EXPECT_EQ(keyEquivalent(all[i]), QString::fromUtf8(rows[i].keys));
        EXPECT_EQ(category(all[i]), rows[i].category);
        // The way back from the title works only while titles are unique: if two commands shared
        // one, the lookup could not return both.
        EXPECT_EQ(fromRawValue<QNKeyboardShortcuts>(QString::fromUtf8(rows[i].title)), rows[i].command);
    }
}

TEST_F(CatalogueTest, TitlesAndHeadingsMatchExactly)
{
    EXPECT_EQ(fromRawValue<QNKeyboardShortcuts>("Quit"), C::quit);
    // The lookup is case sensitive and takes the whole title, so "Appearance" without its three
    // dots finds nothing, and neither does an empty string.
    EXPECT_EQ(fromRawValue<QNKeyboardShortcuts>("quit"), std::nullopt);
    EXPECT_EQ(fromRawValue<QNKeyboardShortcuts>("Appearance"), std::nullopt);
    EXPECT_EQ(fromRawValue<QNKeyboardShortcuts>(""), std::nullopt);

    // The order of the categories is fixed separately from the order of the commands: scroll and
    // sideBar come third and fourth here, while their commands stand last in the table above.
    const std::vector<K> order { K::global, K::misc, K::scroll, K::sideBar, K::view, K::navigation,
        K::window };
    const QStringList headings { "Global", "Misc", "Scroll", "SideBar", "View", "Navigation", "Window" };
    EXPECT_EQ(allCases<QNKeyboardShortcutCategory>(), order);
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(rawValue(order[i]), headings[int(i)]);
        EXPECT_EQ(fromRawValue<QNKeyboardShortcutCategory>(headings[int(i)]), order[i]);
    }
    EXPECT_EQ(fromRawValue<QNKeyboardShortcutCategory>("Sidebar"), std::nullopt);
}

TEST_F(CatalogueTest, GlobalRowsFollowTheStoredShortcuts)
{
    struct Change {
        const char* name;
        // Changes are applied in sequence without a reset between them, so each row's expected
        // keys include what the earlier rows left behind. Clearing the search bar shortcut in the
        // second row, for example, still leaves it empty in the third.
        std::function<void()> apply;
        const char* popUp;
        const char* searchBar;
    };
    const Change changes[] = {
        { "recorded anew",
            [] {
                // The modifiers are displayed in a fixed order, whatever order they are combined
                // in here. Once the stored entry is removed altogether, the key reads as empty
                // rather than as the default; only the reset brings the default back.
                GlobalShortcuts::setShortcut(
                    Shortcut::fromKey(
                        Key::x, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier),
                    Name::popUpShortcut());
            },
            "Super+Ctrl+Alt+Shift+X", "Ctrl+Shift+R" },
        { "cleared", [] { GlobalShortcuts::setShortcut(std::nullopt, Name::searchBarShortcut()); },
            "Super+Ctrl+Alt+Shift+X", "" },
        { "removed from storage",
            [this] { defaults().remove(GlobalShortcuts::userDefaultsKey(Name::popUpShortcut())); }, "", "" },
        { "back to defaults",
            [] {
                GlobalShortcuts::reset({ Name::popUpShortcut(), Name::searchBarShortcut() });
            },
            "Ctrl+Shift+T", "Ctrl+Shift+R" },
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        EXPECT_EQ(keyEquivalent(C::keyboardShortcut), QString::fromUtf8(c.popUp));
        EXPECT_EQ(keyEquivalent(C::searchBarShortcut), QString::fromUtf8(c.searchBar));
    }
}

} // namespace
