#pragma once

#include "GlobalShortcuts/Name.h"
#include "GlobalShortcuts/Shortcut.h"

#include <QList>

#include <functional>

// The hot-key layer under the named shortcuts: one registry entry per hot key the desktop accepted,
// each under an id that is never handed out twice. It works in one of three modes: hot keys grabbed
// (monitoring on, no menu open, no recording), hot keys matched against the keys the application itself
// receives (a menu open), or off.
namespace CarbonGlobalShortcuts
{

using Callback = std::function<void(const GlobalShortcuts::Shortcut&)>;

class HotKey
{
public:
    HotKey(const GlobalShortcuts::Shortcut& shortcut, quint32 carbonHotKeyId, bool carbonHotKey,
        Callback onKeyDown, Callback onKeyUp, const GlobalShortcuts::Name& name = {});

    const GlobalShortcuts::Shortcut shortcut;
    // The name the shortcut was registered for, told to the desktop with the combination.
    const GlobalShortcuts::Name name;
    const quint32 carbonHotKeyId;
    bool carbonHotKey; // grabbed at the desktop; false while released for a mode change
    const Callback onKeyDown;
    const Callback onKeyUp;
};

// Grabs the shortcut at once, whatever the mode, for the name that stores it (its raw value and
// description go to the desktop). False when the desktop refused it: no entry is kept.
bool registerShortcut(const GlobalShortcuts::Shortcut& shortcut, Callback onKeyDown, Callback onKeyUp,
    const GlobalShortcuts::Name& name = {});
// Releases every entry with this shortcut.
void unregister(const GlobalShortcuts::Shortcut& shortcut);
void unregisterAll();
// Brings the grabs and the event sources in line with the switches of the named shortcuts.
void updateEventHandler();
// Told about each entry dropped because its shortcut could not be grabbed again.
void setRegistrationLostHandler(std::function<void(const GlobalShortcuts::Shortcut&)> handler);

// The desktop's own shortcuts. X11 keeps no such list, so this is empty; isTakenBySystem asks the
// X server instead.
QList<GlobalShortcuts::Shortcut> system();
// True when another program holds the combination.
bool isTakenBySystem(const GlobalShortcuts::Shortcut& shortcut);

// For tests, through GlobalShortcuts::resetForTesting: releases every entry and hands out ids from 1
// again.
void resetForTesting();

} // namespace CarbonGlobalShortcuts
