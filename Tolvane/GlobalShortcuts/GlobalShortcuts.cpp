/*
 * Ties actions to names, and names to shortcuts kept in ShortcutStore, and has
 * CarbonGlobalShortcuts grab the combinations. A key event comes back as a shortcut, and the
 * actions of the names that store it and are not disabled are run. The store is read again at each
 * event, so actions follow a changed shortcut without being attached anew. Names may share a
 * combination: it is registered once, and a change to one name releases it only when no other
 * name's actions need it. The enabled, paused and menu switches take effect through
 * CarbonGlobalShortcuts::updateEventHandler, which reads them back from here.
 */
#include "GlobalShortcuts/GlobalShortcuts.h"

#include "GlobalShortcuts/CarbonGlobalShortcuts.h"
#include "GlobalShortcuts/ShortcutStore.h"
#include "GlobalShortcuts/Utilities.h"
#include "Platform/Log.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QSet>

namespace GlobalShortcuts
{
namespace
{

struct State {
    // Combinations the lower layer holds an entry for, whether grabbed at the moment or released
    // for a mode change.
    QSet<Shortcut> registeredShortcuts;
    // These actions have no id, so they can only be removed all together by removeAllHandlers.
    // Stream actions are keyed by their stream's id, so that each stream can take away just its
    // own.
    QHash<Name, QList<Action>> legacyKeyDownHandlers;
    QHash<Name, QList<Action>> legacyKeyUpHandlers;
    QHash<Name, QHash<QUuid, Action>> streamKeyDownHandlers;
    QHash<Name, QHash<QUuid, Action>> streamKeyUpHandlers;
    // Names whose hot key was disabled while another name still needed the same combination.
    QSet<Name> disabledNames;
    bool isPaused = false;
    bool isEnabled = true;
    bool isMenuOpen = false;
};

State& state()
{
    static State s;
    return s;
}

void handleOnKeyDown(const Shortcut& shortcut);
void handleOnKeyUp(const Shortcut& shortcut);

template <typename Map> void collectShortcuts(const Map& map, QSet<Shortcut>& into)
{
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (const auto shortcut = getShortcut(it.key())) {
            into.insert(*shortcut);
        }
    }
}

QSet<Shortcut> shortcutsForLegacyHandlers()
{
    QSet<Shortcut> result;
    collectShortcuts(state().legacyKeyDownHandlers, result);
    collectShortcuts(state().legacyKeyUpHandlers, result);
    return result;
}

QSet<Shortcut> shortcutsForStreamHandlers()
{
    QSet<Shortcut> result;
    collectShortcuts(state().streamKeyDownHandlers, result);
    collectShortcuts(state().streamKeyUpHandlers, result);
    return result;
}

// Whether a name with actions (other than `except`, and not disabled) stores the shortcut.
bool isNeededByHandlers(const Shortcut& shortcut, const std::optional<Name>& except = std::nullopt)
{
    const State& s = state();
    // A set, so that a name with actions in several maps is looked up in the store once.
    QSet<Name> names;
    for (const auto& name : s.legacyKeyDownHandlers.keys())
        names.insert(name);
    for (const auto& name : s.legacyKeyUpHandlers.keys())
        names.insert(name);
    for (const auto& name : s.streamKeyDownHandlers.keys())
        names.insert(name);
    for (const auto& name : s.streamKeyUpHandlers.keys())
        names.insert(name);
    for (const Name& name : names) {
        if ((except && name == *except) || s.disabledNames.contains(name)) {
            continue;
        }
        // A name without a stored shortcut gives an empty optional, which equals no shortcut.
        if (getShortcut(name) == shortcut) {
            return true;
        }
    }
    return false;
}

// The hot key goes to the desktop with the name that stores it: a desktop that lists the program's
// shortcuts shows the name's description, and keeps the user's choice for it under its name.
void registerShortcut(const Shortcut& shortcut, const Name& name)
{
    State& s = state();
    // With two names on one combination, the first to register is the one the desktop is told
    // about; the second returns here and is served by the same hot key.
    if (s.registeredShortcuts.contains(shortcut)) {
        return;
    }
    // A refused hot key is not counted as registered, so the next chance to register tries again.
    if (CarbonGlobalShortcuts::registerShortcut(shortcut, handleOnKeyDown, handleOnKeyUp, name)) {
        s.registeredShortcuts.insert(shortcut);
    } else {
        TOLVANE_REPORT(QStringLiteral("the desktop refused the hot key with key code %1 and modifiers %2")
                           .arg(shortcut.carbonKeyCode)
                           .arg(shortcut.carbonModifiers));
    }
}

// Releases without asking who else uses the combination, so callers check that first.
void unregisterShortcut(const Shortcut& shortcut)
{
    CarbonGlobalShortcuts::unregister(shortcut);
    state().registeredShortcuts.remove(shortcut);
}

void registerShortcutIfNeeded(const Name& name)
{
    if (const auto shortcut = getShortcut(name)) {
        registerShortcut(*shortcut, name);
    }
}

// To be called after the store or the handlers have changed: the check reads their current state,
// and a name that has actions and still stores the shortcut would keep it grabbed.
void unregisterIfNeeded(const Shortcut& shortcut)
{
    if (!isNeededByHandlers(shortcut)) {
        unregisterShortcut(shortcut);
    }
}

void unregisterShortcutIfNeeded(const Name& name)
{
    if (const auto shortcut = getShortcut(name)) {
        unregisterIfNeeded(*shortcut);
    }
}

void userDefaultsDidChange(const Name& name)
{
    emit Notifications::defaultCenter().shortcutByNameDidChange(name);
}

bool writeEntry(const Name& name, const QVariant& value)
{
    if (ShortcutStore::standard().set(userDefaultsKey(name), value)) {
        return true;
    }
    // The settings already tell the user on screen that they cannot be written; this is for developers.
    TOLVANE_LOG(QStringLiteral("could not store the shortcut of \"%1\"").arg(name.rawValue()));
    return false;
}

void userDefaultsSet(const Name& name, const Shortcut& shortcut)
{
    const auto text = toString(shortcut.encode());
    if (!text) {
        return;
    }
    // Read before the write replaces it.
    const auto old = getShortcut(name);
    // Stored first: a failed write must leave the hot keys as they were, not announce a change.
    if (!writeEntry(name, *text)) {
        return;
    }
    // Storing a shortcut also enables the name again. This comes before the check below, which
    // passes over disabled names.
    state().disabledNames.remove(name);
    // The old combination stays grabbed while another name's actions still need it.
    if (old) {
        unregisterIfNeeded(*old);
    }
    // Setting the same shortcut again works too: if the name has actions, the combination was
    // still needed and this call returns early; if no name has actions for it, it was released
    // above and is grabbed again here.
    registerShortcut(shortcut, name);
    userDefaultsDidChange(name);
}

// Stores false instead of removing the entry. getShortcut reads a Boolean as no shortcut, while
// userDefaultsContains still finds a value, so a cleared name can be told from one that was never
// stored.
void userDefaultsDisable(const Name& name)
{
    const auto old = getShortcut(name);
    if (!old || !writeEntry(name, false)) {
        return;
    }
    unregisterIfNeeded(*old);
    userDefaultsDidChange(name);
}

void userDefaultsRemove(const Name& name)
{
    const auto old = getShortcut(name);
    if (!old) {
        return;
    }
    if (!ShortcutStore::standard().remove(userDefaultsKey(name))) {
        // As with a failed write: the user is told on screen, the terminal stays quiet.
        TOLVANE_LOG(QStringLiteral("could not remove the shortcut of \"%1\"").arg(name.rawValue()));
        return;
    }
    unregisterIfNeeded(*old);
    userDefaultsDidChange(name);
}

// Takes both kinds of map: the actions of a list run in the order they were attached, those of a
// hash in no fixed order. The handlers are the caller's copy, but the disabled names and the store
// are read live, so an action that disables another name silences it in this same run if its turn
// has not come yet.
template <typename Handlers> void runMatching(const Handlers& handlers, const Shortcut& shortcut)
{
    for (auto it = handlers.constBegin(); it != handlers.constEnd(); ++it) {
        if (state().disabledNames.contains(it.key()) || getShortcut(it.key()) != shortcut) {
            continue;
        }
        for (const Action& action : it.value()) {
            action();
        }
    }
}

void handleOnKeyDown(const Shortcut& shortcut)
{
    if (state().isPaused) {
        return;
    }
    // Copies: an action may attach or remove handlers; that counts from the next event on.
    const auto legacy = state().legacyKeyDownHandlers;
    runMatching(legacy, shortcut);
    const auto streams = state().streamKeyDownHandlers;
    runMatching(streams, shortcut);
}

void handleOnKeyUp(const Shortcut& shortcut)
{
    if (state().isPaused) {
        return;
    }
    const auto legacy = state().legacyKeyUpHandlers;
    runMatching(legacy, shortcut);
    const auto streams = state().streamKeyUpHandlers;
    runMatching(streams, shortcut);
}

void forgetLostRegistration(const Shortcut& shortcut)
{
    // The lower layer has already dropped its entry. Without this, registerShortcut would take the
    // combination for registered and never try to grab it again.
    state().registeredShortcuts.remove(shortcut);
}

void ensureLayerHooked()
{
    // The static's initialiser runs once per process, at the first call. The public functions that
    // can register a hot key call this first, so the handler is in place before a registration can
    // be lost.
    static const bool hooked = [] {
        CarbonGlobalShortcuts::setRegistrationLostHandler(forgetLostRegistration);
        return true;
    }();
    Q_UNUSED(hooked);
}

void addStreamActions(
    const Name& name, const QUuid& id, const QPointer<EventStream>& stream, std::optional<EventType> only)
{
    State& s = state();
    if (!only || *only == EventType::keyDown) {
        // The action holds a guarded pointer, not the stream itself: it does not keep the stream
        // alive, and it does nothing once the stream is gone, even while its removal is still
        // queued.
        s.streamKeyDownHandlers[name].insert(id, [stream] {
            if (stream) {
                stream->deliver(EventType::keyDown);
            }
        });
    }
    if (!only || *only == EventType::keyUp) {
        s.streamKeyUpHandlers[name].insert(id, [stream] {
            if (stream) {
                stream->deliver(EventType::keyUp);
            }
        });
    }
    s.disabledNames.remove(name);
    registerShortcutIfNeeded(name);
}

void removeStreamActions(const Name& name, const QUuid& id)
{
    State& s = state();
    for (auto* map : { &s.streamKeyDownHandlers, &s.streamKeyUpHandlers }) {
        auto it = map->find(name);
        if (it != map->end()) {
            it->remove(id);
            // A name left with an empty hash would still count as having actions in
            // isNeededByHandlers, and its hot key would stay grabbed.
            if (it->isEmpty()) {
                map->erase(it);
            }
        }
    }
    unregisterShortcutIfNeeded(name);
}

} // namespace

Notifications& Notifications::defaultCenter()
{
    static Notifications center;
    return center;
}

QString userDefaultsKey(const Name& name)
{
    return userDefaultsPrefix + name.rawValue();
}

bool userDefaultsContains(const Name& name)
{
    return ShortcutStore::standard().object(userDefaultsKey(name)).isValid();
}

std::optional<Shortcut> getShortcut(const Name& name)
{
    const QVariant value = ShortcutStore::standard().object(userDefaultsKey(name));
    // Read as text the way the defaults system gives it: a number as its decimal text, a Boolean or
    // anything else as nothing.
    QString text;
    switch (value.typeId()) {
    case QMetaType::QString:
        text = value.toString();
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        text = value.toString();
        break;
    default:
        return std::nullopt;
    }
    return Shortcut::decode(text.toUtf8());
}

// Clearing a name that has a default leaves a stored false behind; a name without a default just
// loses its entry.
void setShortcut(const std::optional<Shortcut>& shortcut, const Name& name)
{
    ensureLayerHooked();
    if (shortcut) {
        userDefaultsSet(name, *shortcut);
    } else if (name.defaultShortcut()) {
        userDefaultsDisable(name);
    } else {
        userDefaultsRemove(name);
    }
}

void reset(const QList<Name>& names)
{
    for (const Name& name : names) {
        // A name without a default passes an empty optional here, so resetting it removes its
        // stored shortcut.
        setShortcut(name.defaultShortcut(), name);
    }
}

void disable(const Name& name)
{
    const auto shortcut = getShortcut(name);
    if (!shortcut) {
        return;
    }
    // The mark lives in memory only and the stored shortcut stays, so enable can register the same
    // combination again. Clearing through setShortcut changes the store instead.
    state().disabledNames.insert(name);
    // Another name's actions may still need the same combination; then only this name goes quiet.
    if (!isNeededByHandlers(*shortcut, name)) {
        unregisterShortcut(*shortcut);
    }
}

void enable(const Name& name)
{
    ensureLayerHooked();
    state().disabledNames.remove(name);
    registerShortcutIfNeeded(name);
}

bool isEnabled()
{
    return state().isEnabled;
}

void setEnabled(bool enabled)
{
    if (state().isEnabled == enabled) {
        return;
    }
    // The flag changes before the call, because updateEventHandler reads it back through
    // isEnabled. The menu and pause setters keep the same order.
    state().isEnabled = enabled;
    CarbonGlobalShortcuts::updateEventHandler();
}

bool isMenuOpen()
{
    return state().isMenuOpen;
}

void setMenuOpen(bool open)
{
    if (state().isMenuOpen == open) {
        return;
    }
    state().isMenuOpen = open;
    CarbonGlobalShortcuts::updateEventHandler();
}

bool isPaused()
{
    return state().isPaused;
}

void setPaused(bool paused)
{
    if (state().isPaused == paused) {
        return;
    }
    state().isPaused = paused;
    CarbonGlobalShortcuts::updateEventHandler();
}

void onKeyDown(const Name& name, Action action)
{
    ensureLayerHooked();
    state().legacyKeyDownHandlers[name].append(std::move(action));
    // Attaching an action enables a disabled name again, and this must come before the next event
    // for runMatching to reach it.
    state().disabledNames.remove(name);
    registerShortcutIfNeeded(name);
}

void onKeyUp(const Name& name, Action action)
{
    ensureLayerHooked();
    state().legacyKeyUpHandlers[name].append(std::move(action));
    state().disabledNames.remove(name);
    registerShortcutIfNeeded(name);
}

void removeAllHandlers()
{
    // Both sets are worked out from the handler maps, so this has to happen before the maps are
    // cleared. If plain handlers use two combinations and a stream's name stores the second, only
    // the first is released.
    const QSet<Shortcut> needed = shortcutsForStreamHandlers();
    for (const Shortcut& shortcut : shortcutsForLegacyHandlers()) {
        if (!needed.contains(shortcut)) {
            unregisterShortcut(shortcut);
        }
    }
    state().legacyKeyDownHandlers.clear();
    state().legacyKeyUpHandlers.clear();
}

// An immediate stream is attached and detached by direct calls; the others go through the event
// loop both times.
EventStream::EventStream(const Name& name, bool immediate, std::optional<EventType> only)
    : m_name(name)
    , m_id(QUuid::createUuid())
    , m_immediate(immediate)
    , m_only(only)
{
}

void EventStream::deliver(EventType type)
{
    // Streams from events with a type are attached for both kinds, so the unwanted kind is held
    // back here.
    if (!m_only || *m_only == type) {
        emit event(type);
    }
}

EventStream::~EventStream()
{
    if (m_immediate) {
        removeStreamActions(m_name, m_id);
        return;
    }
    // Queued behind the adding that events has queued, so the order holds even for a stream
    // destroyed at once: its actions are added, then removed. A direct removal would find nothing
    // yet, and the actions added afterwards would stay. Name and id are copied because the stream
    // no longer exists when this runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [name = m_name, id = m_id] { removeStreamActions(name, id); },
        Qt::QueuedConnection);
}

std::unique_ptr<EventStream> events(const Name& name)
{
    ensureLayerHooked();
    std::unique_ptr<EventStream> stream(new EventStream(name, false, std::nullopt));
    // The actions are attached when the event loop next runs, so key events before that do not
    // reach the stream. The application object must exist, as it receives the queued call.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [name, id = stream->m_id, pointer = QPointer<EventStream>(stream.get())] {
            addStreamActions(name, id, pointer, std::nullopt);
        },
        Qt::QueuedConnection);
    return stream;
}

std::unique_ptr<EventStream> events(EventType type, const Name& name)
{
    // Both kinds are listened to, as for the unfiltered stream; only the wanted one comes out.
    std::unique_ptr<EventStream> stream = events(name);
    // deliver reads this at each event, so it can still be set after the stream is made.
    stream->m_only = type;
    return stream;
}

std::unique_ptr<EventStream> on(EventType type, const Name& name)
{
    ensureLayerHooked();
    std::unique_ptr<EventStream> stream(new EventStream(name, true, type));
    addStreamActions(name, stream->m_id, QPointer<EventStream>(stream.get()), type);
    return stream;
}

void resetForTesting()
{
    CarbonGlobalShortcuts::resetForTesting();
    // Drops all handlers and puts the switches back to enabled, not paused and no menu open. A
    // stream that is still alive gets no more events, and its later removal finds no actions to
    // erase.
    state() = State {};
    ensureLayerHooked();
}

} // namespace GlobalShortcuts
