/*
 * Gives the storage tests a common ground: it swaps in a fake hot-key backend and a fake store,
 * then lets tests press, grab and inspect combinations through short helpers. Shared library state
 * is reset both before and after each test, always while the fakes are installed. The sample
 * shortcuts at the end save the tests from building their own.
 */
#pragma once

#include "FakeShortcutStore.h"
#include "GlobalShortcuts/CarbonGlobalShortcuts.h"
#include "GlobalShortcuts/GlobalShortcuts.h"
#include "GlobalShortcuts/Utilities.h"
#include "Platform/HotKeys/HotKeys.h"
#include "fakes/FakeHotKeyBackend.h"
#include "fakes/FakeDialogs.h"

#include <QList>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds PrintTo through the namespace of the argument's type, so these overloads must
// stay in the global namespace, where QString and QVariant live.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The type name tells a stored false from the text "false", which look the same as strings.
inline void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << value.typeName() << '(' << value.toString().toStdString() << ')';
}

// Every test starts with empty storage, no handlers, no registrations and hot-key ids from 1, on a
// fake backend; changes announced by the library are collected in `changes`.
class ShortcutsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both fakes go in before the reset, so the reset works on them and not on the real
        // backend or store. The listener is connected last.
        Platform::HotKeys::setSharedForTesting(&backend);
        GlobalShortcuts::ShortcutStore::setStandardForTesting(&store);
        GlobalShortcuts::resetForTesting();
        GlobalShortcuts::Shortcut::setMainMenu(nullptr);
        connection = QObject::connect(&GlobalShortcuts::Notifications::defaultCenter(),
            &GlobalShortcuts::Notifications::shortcutByNameDidChange,
            [this](const GlobalShortcuts::Name& name) { changes.append(name.rawValue()); });
    }

    void TearDown() override
    {
        // The handler captures this fixture and has no context object that would end the
        // connection for it. The notification centre outlives the test, so a later change would
        // otherwise call into a destroyed fixture.
        QObject::disconnect(connection);
        GlobalShortcuts::resetForTesting();
        GlobalShortcuts::ShortcutStore::setStandardForTesting(nullptr);
        Platform::HotKeys::setSharedForTesting(nullptr);
    }

    bool grabbed(const GlobalShortcuts::Shortcut& shortcut) const
    {
        return backend.isGrabbed(shortcut.carbonKeyCode, shortcut.carbonModifiers);
    }
    bool press(const GlobalShortcuts::Shortcut& shortcut)
    {
        return backend.press(shortcut.carbonKeyCode, shortcut.carbonModifiers);
    }
    void takeByOtherProgram(const GlobalShortcuts::Shortcut& shortcut)
    {
        // Only the fake's list changes; no registration is made.
        backend.takenByOthers.append({ shortcut.carbonKeyCode, shortcut.carbonModifiers });
    }
    QString key(const QString& rawName) const { return GlobalShortcuts::userDefaultsPrefix + rawName; }

    FakeHotKeyBackend backend;
    FakeShortcutStore store;
    QStringList changes;
    // The alerts the program showed, answered as a user would.
    FakeDialogs dialogs;
    // Must stay below `dialogs`, because members are initialized in the order of their
    // declaration.
    QStringList& alerts = dialogs.alerts;
    QMetaObject::Connection connection;
};

namespace ShortcutsForTests
{
using GlobalShortcuts::Key;
using GlobalShortcuts::Shortcut;
inline const Shortcut shiftCommandT = Shortcut::fromKey(Key::t, Qt::ShiftModifier | Qt::ControlModifier);
inline const Shortcut shiftCommandR = Shortcut::fromKey(Key::r, Qt::ShiftModifier | Qt::ControlModifier);
inline const Shortcut commandA = Shortcut::fromKey(Key::a, Qt::ControlModifier);
inline const Shortcut optionK = Shortcut::fromKey(Key::k, Qt::AltModifier);
} // namespace ShortcutsForTests
