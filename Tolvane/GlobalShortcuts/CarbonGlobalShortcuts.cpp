/*
 * Keeps hot keys in a registry by id and runs their callbacks from one of two sources: backend
 * events, which carry an id, or the application's own key events, which are matched by shortcut.
 * Registering grabs first and stores the entry only on success. updateEventHandler then grabs or
 * releases the entries as the switches in GlobalShortcuts change; a released entry stays in the
 * registry, so it can be grabbed again under the same id. An entry that cannot be grabbed again,
 * or that the backend reports lost, is dropped and its shortcut goes to the registrationLost
 * handler.
 */
#include "GlobalShortcuts/CarbonGlobalShortcuts.h"

#include "GlobalShortcuts/GlobalShortcuts.h"
#include "Platform/EventMonitor.h"
#include "Platform/HotKeys/HotKeys.h"

#include <QKeyEvent>
#include <QObject>

#include <map>
#include <memory>

namespace CarbonGlobalShortcuts
{
namespace
{

using GlobalShortcuts::Shortcut;

enum class Mode { hotKeys, rawKeys, off };

struct State {
    std::map<quint32, std::shared_ptr<HotKey>> hotKeys;
    // Raised before use, so the first id is 1; a refused registration uses up its number too.
    quint32 hotKeyId = 0;
    Platform::HotKeyBackend* eventHandler = nullptr; // the backend whose events reach the registry
    QMetaObject::Connection lostConnection;
    // While false, handleHotKeyEvent drops what the backend still sends after a mode change.
    bool hotKeyEventsAttached = false;
    // 0 means no monitor is installed, which is how setRawKeyMonitor avoids adding a second one.
    quint64 rawKeyMonitor = 0;
    std::function<void(const Shortcut&)> registrationLost;
};

State& state()
{
    static State s;
    return s;
}

Platform::HotKeyBackend& backend()
{
    return Platform::HotKeys::shared();
}

Platform::HotKeyRequest requestFor(const HotKey& hotKey)
{
    return { hotKey.shortcut.carbonKeyCode, hotKey.shortcut.carbonModifiers, hotKey.name.rawValue(),
        hotKey.name.description() };
}

void dropEntry(quint32 id)
{
    State& s = state();
    const auto it = s.hotKeys.find(id);
    if (it == s.hotKeys.end()) {
        return;
    }
    // Copied before the erase, which can destroy the entry that holds it. The handler runs last
    // and so finds the registry without the entry.
    const Shortcut shortcut = it->second->shortcut;
    s.hotKeys.erase(it);
    if (s.registrationLost) {
        s.registrationLost(shortcut);
    }
}

void handleHotKeyEvent(quint32 id, bool pressed)
{
    State& s = state();
    if (!s.hotKeyEventsAttached) {
        return;
    }
    const auto it = s.hotKeys.find(id);
    if (it == s.hotKeys.end()) {
        return;
    }
    // A callback may change the registry, so it runs on its own reference of the entry.
    const std::shared_ptr<HotKey> hotKey = it->second;
    if (pressed) {
        hotKey->onKeyDown(hotKey->shortcut);
    } else {
        hotKey->onKeyUp(hotKey->shortcut);
    }
}

bool handleRawKeyEvent(const Platform::EventMonitor::Event& event)
{
    auto* keyEvent = static_cast<QKeyEvent*>(event.event);
    // Repeats of a held key are not matched, so one press runs onKeyDown once.
    if (keyEvent->isAutoRepeat()) {
        return false;
    }
    const auto shortcut = Shortcut::fromEvent(*keyEvent);
    if (!shortcut) {
        return false;
    }
    // The callback runs after the loop and on its own reference, because it may change the map
    // being walked. The map is ordered by id, so of two entries with the same shortcut the older
    // one is run.
    std::shared_ptr<HotKey> match;
    for (const auto& [id, hotKey] : state().hotKeys) {
        if (hotKey->shortcut == *shortcut) {
            match = hotKey;
            break;
        }
    }
    if (!match) {
        return false; // goes on to the open menu
    }
    if (event.kind == Platform::EventMonitor::KeyDown) {
        match->onKeyDown(match->shortcut);
    } else {
        match->onKeyUp(match->shortcut);
    }
    return true;
}

void softUnregisterAll()
{
    for (const auto& [id, hotKey] : state().hotKeys) {
        backend().unregisterHotKey(id);
        hotKey->carbonHotKey = false;
    }
}

void softRegisterAll()
{
    // Refused ids are collected first: dropEntry erases from the map, which would break the loop
    // over it.
    std::vector<quint32> refused;
    for (const auto& [id, hotKey] : state().hotKeys) {
        if (hotKey->carbonHotKey) {
            continue;
        }
        if (backend().registerHotKey(id, requestFor(*hotKey))) {
            hotKey->carbonHotKey = true;
        } else {
            refused.push_back(id);
        }
    }
    for (quint32 id : refused) {
        dropEntry(id);
    }
}

void setRawKeyMonitor(bool on)
{
    State& s = state();
    if (on && s.rawKeyMonitor == 0) {
        s.rawKeyMonitor = Platform::EventMonitor::add(
            Platform::EventMonitor::KeyDown | Platform::EventMonitor::KeyUp, handleRawKeyEvent);
    } else if (!on && s.rawKeyMonitor != 0) {
        Platform::EventMonitor::remove(s.rawKeyMonitor);
        s.rawKeyMonitor = 0;
    }
}

void setUpEventHandlerIfNeeded()
{
    State& s = state();
    Platform::HotKeyBackend* current = &backend();
    if (s.eventHandler == current) {
        return;
    }
    // Set before updateEventHandler is called below, since that returns at once while this is
    // null.
    s.eventHandler = current;
    current->setEventHandler(handleHotKeyEvent);
    QObject::disconnect(s.lostConnection);
    s.lostConnection
        = QObject::connect(current, &Platform::HotKeyBackend::registrationLost, current, &dropEntry);
    updateEventHandler();
}

} // namespace

HotKey::HotKey(const Shortcut& shortcut_, quint32 id, bool registered, Callback down, Callback up,
    const GlobalShortcuts::Name& name_)
    : shortcut(shortcut_)
    , name(name_)
    , carbonHotKeyId(id)
    , carbonHotKey(registered)
    , onKeyDown(std::move(down))
    , onKeyUp(std::move(up))
{
}

bool registerShortcut(
    const Shortcut& shortcut, Callback onKeyDown, Callback onKeyUp, const GlobalShortcuts::Name& name)
{
    State& s = state();
    const quint32 id = ++s.hotKeyId;
    auto hotKey
        = std::make_shared<HotKey>(shortcut, id, true, std::move(onKeyDown), std::move(onKeyUp), name);
    if (!backend().registerHotKey(id, requestFor(*hotKey))) {
        return false;
    }
    // Stored before the set-up, whose first run applies the current mode to the whole registry:
    // with shortcuts paused, it releases this new grab again and keeps the entry for later.
    s.hotKeys[id] = std::move(hotKey);
    setUpEventHandlerIfNeeded();
    return true;
}

void unregister(const Shortcut& shortcut)
{
    State& s = state();
    std::vector<quint32> ids;
    for (const auto& [id, hotKey] : s.hotKeys) {
        if (hotKey->shortcut == shortcut) {
            ids.push_back(id);
        }
    }
    // A release the caller asked for is no loss, so registrationLost is not told.
    for (quint32 id : ids) {
        backend().unregisterHotKey(id);
        s.hotKeys.erase(id);
    }
}

void unregisterAll()
{
    State& s = state();
    for (const auto& [id, hotKey] : s.hotKeys) {
        backend().unregisterHotKey(id);
    }
    s.hotKeys.clear();
}

void updateEventHandler()
{
    State& s = state();
    if (!s.eventHandler) {
        return;
    }
    // A recording counts as off as well: a grab would take the keys away from the recorder itself.
    Mode mode = Mode::off;
    // Enabled, not paused and with a menu open gives rawKeys; pausing in that state gives off,
    // because the menu is only looked at inside this test.
    if (GlobalShortcuts::isEnabled() && !GlobalShortcuts::isPaused()) {
        mode = GlobalShortcuts::isMenuOpen() ? Mode::rawKeys : Mode::hotKeys;
    }
    switch (mode) {
    case Mode::hotKeys:
        softRegisterAll();
        setRawKeyMonitor(false);
        s.hotKeyEventsAttached = true;
        break;
    case Mode::rawKeys:
        // The grabs go before the monitor comes, so the two sources do not both serve one key
        // press.
        softUnregisterAll();
        s.hotKeyEventsAttached = false;
        setRawKeyMonitor(true);
        break;
    case Mode::off:
        softUnregisterAll();
        s.hotKeyEventsAttached = false;
        setRawKeyMonitor(false);
        break;
    }
}

void setRegistrationLostHandler(std::function<void(const Shortcut&)> handler)
{
    state().registrationLost = std::move(handler);
}

QList<Shortcut> system()
{
    return {};
}

bool isTakenBySystem(const Shortcut& shortcut)
{
    return backend().isCombinationTaken(shortcut.carbonKeyCode, shortcut.carbonModifiers);
}

void resetForTesting()
{
    unregisterAll();
    State& s = state();
    setRawKeyMonitor(false);
    QObject::disconnect(s.lostConnection);
    if (s.eventHandler) {
        s.eventHandler->setEventHandler({});
    }
    // Null makes the next registration hook up the backend and choose the mode afresh. The
    // registrationLost handler is kept, because GlobalShortcuts installs it only once per process.
    s.eventHandler = nullptr;
    s.hotKeyEventsAttached = false;
    s.hotKeyId = 0;
}

} // namespace CarbonGlobalShortcuts
