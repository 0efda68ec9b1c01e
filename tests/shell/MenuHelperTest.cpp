/*
 * Checks the menu that MenuHelper builds: its rows, its first tick marks, what choosing an item
 * does with and without a delegate, and the version text. The fixture puts a settings store in a
 * temporary folder in place of the standard one, so a helper has to be built after SetUp and after
 * the settings it should show. RecordingMenuDelegate notes the name of each command it receives,
 * and the tests compare that list with the expected one.
 */
#include "Commands/TolvaneMenuBar.h"
#include "fakes/RecordingMenuDelegate.h"

#include "Platform/UserDefaults.h"

#include <QAction>
#include <QKeySequence>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{

class MenuHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GoogleTest makes a new fixture object for each test, so settings stored by one test do
        // not reach the next.
        defaults = std::make_unique<Platform::UserDefaults>(dir.filePath("defaults.json"));
        Platform::UserDefaults::setStandardForTesting(defaults.get());
    }
    // Only a plain pointer was handed over, so it is taken back here, before the store it points
    // to is destroyed with the fixture.
    void TearDown() override { Platform::UserDefaults::setStandardForTesting(nullptr); }

    // Declared before the store so that it is destroyed after it: the folder still exists while
    // the store goes away.
    QTemporaryDir dir;
    std::unique_ptr<Platform::UserDefaults> defaults;
};

} // namespace

TEST_F(MenuHelperTest, ListsSixteenEntriesWithTitlesKeysAndCommands)
{
    RecordingMenuDelegate delegate;
    MenuHelper helper(&delegate);
    struct Row {
        const char* title; // nullptr: a separator
        // The bare key without modifiers, in upper case where the shortcut has Shift: "S" goes
        // with Ctrl+Shift+S, but "t" with Ctrl+Alt+T.
        const char* key;
        QKeySequence sequence;
        const char* command;
    };
    // The position in this table is the position in the menu, separators included, so a new entry
    // shifts all the rows after it.
    const Row rows[] = {
        { "", "", {}, nullptr }, // the version line, checked below
        { nullptr, "", {}, nullptr },
        { "About Tolvane", "", {}, "about" },
        { "Shortcuts", "", {}, "shortcuts" },
        { "Start at Login", "", {}, "startAtLogin" },
        { nullptr, "", {}, nullptr },
        { "Make Menu Sticky", "S", QKeySequence("Ctrl+Shift+S"), "sticky" },
        { "Show Toolbar", "t", QKeySequence("Ctrl+Alt+T"), "toolbar" },
        { "Use Experimental Scripting", "", {}, nullptr }, // disabled: cannot be chosen
        { nullptr, "", {}, nullptr },
        { "Toggle Menu", ",", QKeySequence("Ctrl+,"), "preferences" },
        { "Appearance...", "A", QKeySequence("Ctrl+Shift+A"), "appearance" },
        { "Reload", "r", QKeySequence("Ctrl+R"), "reload" },
        { "Open In Browser", "o", QKeySequence("Ctrl+O"), "open" },
        { nullptr, "", {}, nullptr },
        { "Quit", "q", QKeySequence("Ctrl+Q"), "quit" },
    };
    const QList<QAction*>& items = helper.menuItems();
    // Fatal, because the loop below indexes the list up to 15.
    ASSERT_EQ(items.size(), 16);
    for (int i = 1; i < 16; ++i) {
        const Row& row = rows[i];
        QAction* item = items[i];
        SCOPED_TRACE(i);
        if (row.title == nullptr) {
            EXPECT_TRUE(item->isSeparator());
            continue;
        }
        EXPECT_FALSE(item->isSeparator());
        EXPECT_EQ(item->text(), QString::fromUtf8(row.title));
        EXPECT_EQ(MenuHelper::keyEquivalent(item), QString::fromUtf8(row.key));
        EXPECT_EQ(item->shortcut(), row.sequence);
        // Cleared for each row, so that the list holds just what this one trigger caused.
        delegate.calls.clear();
        item->trigger();
        // A row without a command expects an empty list, so any call fails it; "Reload" expects
        // exactly one call, "reload".
        const QStringList expected
            = row.command == nullptr ? QStringList {} : QStringList { QString::fromUtf8(row.command) };
        EXPECT_EQ(delegate.calls.join(','), expected.join(','));
    }
    EXPECT_EQ(items[0], helper.versionMenuItem());
    EXPECT_EQ(items[0]->text(), MenuHelper::getVersionText());
    EXPECT_FALSE(items[0]->isEnabled());
}

TEST_F(MenuHelperTest, FirstCheckMarksFollowTheSettings)
{
    struct Case {
        const char* name;
        bool sticky, toolbar, experimental, login;
    };
    const Case cases[] = {
        { "nothing stored: only the toolbar", false, true, false, false },
        { "all on", true, true, true, true },
        { "toolbar off", false, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four are written in every round, because the store keeps its values from one case to
        // the next.
        defaults->set("stickyMenu", c.sticky);
        defaults->set("showToolBar", c.toolbar);
        defaults->set("experimentalEnabled", c.experimental);
        defaults->set("startAtLogin", c.login);
        // The case is picked by the start of its name, so renaming it would leave its values
        // stored. With the keys removed, the row's values are the defaults: the toolbar ticked,
        // the others not.
        if (std::string(c.name).starts_with("nothing")) {
            for (const char* key : { "stickyMenu", "showToolBar", "experimentalEnabled", "startAtLogin" }) {
                defaults->remove(key);
            }
        }
        MenuHelper helper(nullptr);
        EXPECT_EQ(helper.stickyMenuItem()->isChecked(), c.sticky);
        EXPECT_EQ(helper.showToolbarMenuItem()->isChecked(), c.toolbar);
        EXPECT_EQ(helper.experimentalMenuItem()->isChecked(), c.experimental);
        EXPECT_EQ(helper.startAtLoginMenuItem()->isChecked(), c.login);
        // Hidden and disabled whatever its tick says.
        EXPECT_FALSE(helper.experimentalMenuItem()->isVisible());
        EXPECT_FALSE(helper.experimentalMenuItem()->isEnabled());
        for (QAction* plain : { helper.aboutMenuItem(), helper.quitMenuItem(), helper.reloadMenuItem() }) {
            EXPECT_FALSE(plain->isChecked());
            EXPECT_TRUE(plain->isEnabled());
        }
    }
}

TEST_F(MenuHelperTest, ChoosingATickedItemLeavesTheTickToTheCommand)
{
    RecordingMenuDelegate delegate;
    MenuHelper helper(&delegate);
    MenuHelper alone(nullptr);
    for (MenuHelper* menu : { &helper, &alone }) {
        for (QAction* item :
            { menu->stickyMenuItem(), menu->showToolbarMenuItem(), menu->startAtLoginMenuItem() }) {
            SCOPED_TRACE(item->text().toStdString());
            // A checkable QAction flips its own tick when triggered. The recording delegate
            // changes no setting, so the tick has to end up as it was.
            const bool before = item->isChecked();
            item->trigger();
            EXPECT_EQ(item->isChecked(), before);
        }
    }
    // Three calls, not six: the helper without a delegate went through the same items and added
    // nothing.
    EXPECT_EQ(delegate.calls.join(','), "sticky,toolbar,startAtLogin");
}

TEST_F(MenuHelperTest, WithoutADelegateChoosingAnItemDoesNothing)
{
    // Serves a second helper whose items are never triggered, so any call recorded here would have
    // come from the helper without a delegate.
    RecordingMenuDelegate bystander;
    MenuHelper withDelegate(&bystander);
    MenuHelper helper(nullptr);
    ASSERT_EQ(helper.menuItems().size(), withDelegate.menuItems().size());
    for (int i = 0; i < helper.menuItems().size(); ++i) {
        EXPECT_EQ(helper.menuItems()[i]->text(), withDelegate.menuItems()[i]->text());
        helper.menuItems()[i]->trigger();
    }
    EXPECT_TRUE(bystander.calls.isEmpty());
}

TEST(MenuHelperVersion, ShortVersionThenBuildInParentheses)
{
    // The parts are joined as they are: an empty build leaves the brackets, and an empty version
    // leaves the leading space.
    EXPECT_EQ(MenuHelper::versionText("1.4", "23"), "1.4 (23)");
    EXPECT_EQ(MenuHelper::versionText("1.4", ""), "1.4 ()");
    EXPECT_EQ(MenuHelper::versionText("", ""), " ()");
}
