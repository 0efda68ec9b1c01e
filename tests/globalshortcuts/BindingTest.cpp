#include "GlobalShortcuts/MenuItemShortcut.h"
#include "GlobalShortcuts/ViewModifiers.h"
#include "ShortcutsFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

using namespace GlobalShortcuts;
using namespace ShortcutsForTests;

using MenuItemBinding = ShortcutsFixture;

TEST_F(MenuItemBinding, FollowsTheBoundNameUntilReboundOrUnbound)
{
    const Name a(QStringLiteral("a"));
    const Name b(QStringLiteral("b"));
    QAction item;
    setShortcutForName(&item, a);
    EXPECT_TRUE(item.shortcut().isEmpty());

    setShortcut(shiftCommandT, a);
    EXPECT_EQ(item.shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_T));

    setShortcut(optionK, b);
    setShortcutForName(&item, b);
    setShortcut(commandA, a);
    EXPECT_EQ(item.shortcut(), QKeySequence(Qt::ALT | Qt::Key_K));

    setShortcutForName(&item, std::nullopt);
    EXPECT_TRUE(item.shortcut().isEmpty());
    setShortcut(shiftCommandR, b);
    EXPECT_TRUE(item.shortcut().isEmpty());
}

TEST_F(MenuItemBinding, KeySequencesOfSpecialKeys)
{
    QAction item;
    setShortcut(&item, Shortcut::fromKey(Key::f1, Qt::ControlModifier));
    EXPECT_EQ(item.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F1));
    setShortcut(&item, Shortcut::fromKey(Key::keypadEnter, Qt::MetaModifier));
    EXPECT_EQ(
        item.shortcut(), QKeySequence(QKeyCombination(Qt::MetaModifier | Qt::KeypadModifier, Qt::Key_Enter)));
    setShortcut(&item, std::nullopt);
    EXPECT_TRUE(item.shortcut().isEmpty());
}

using ViewShortcutActions = ShortcutsFixture;

TEST_F(ViewShortcutActions, RunWhileTheViewIsShown)
{
    const Name name(QStringLiteral("view"));
    setShortcut(commandA, name);
    QWidget view;
    QList<EventType> both;
    int upsOnly = 0;
    onKeyboardShortcut(&view, name, [&](EventType type) { both.append(type); });
    onKeyboardShortcut(&view, name, EventType::keyUp, [&] { ++upsOnly; });

    view.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(press(commandA));
    EXPECT_EQ(both, (QList<EventType> { EventType::keyDown, EventType::keyUp }));
    EXPECT_EQ(upsOnly, 1);

    view.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(press(commandA)); // nothing needs the hot key any more
    EXPECT_EQ(both.size(), 2);
}
