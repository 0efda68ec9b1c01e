#pragma once

#include "GlobalShortcuts/Name.h"
#include "GlobalShortcuts/Shortcut.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

// Named global shortcuts: each name keeps the user's choice in user defaults (key "GlobalShortcuts_" +
// name, value the JSON text of the shortcut, or false once the user cleared a name that has a default),
// and the actions attached to a name run whenever its shortcut is pressed or released anywhere on the
// desktop. Everything here runs on the main thread.
namespace GlobalShortcuts
{

enum class EventType { keyDown, keyUp };

using Action = std::function<void()>;

inline const QString userDefaultsPrefix = QStringLiteral("GlobalShortcuts_");
inline const QString shortcutByNameDidChangeNotification
    = QStringLiteral("GlobalShortcuts_shortcutByNameDidChange");

// Announces every change of a stored entry (set, disabled, removed), never a skipped write.
class Notifications : public QObject
{
    Q_OBJECT
public:
    static Notifications& defaultCenter();
signals:
    void shortcutByNameDidChange(const GlobalShortcuts::Name& name);
};

// Storage.
std::optional<Shortcut> getShortcut(const Name& name);
// A shortcut stores and registers it; none clears the name (kept cleared when it has a default).
void setShortcut(const std::optional<Shortcut>& shortcut, const Name& name);
// Each name in order back to its default.
void reset(const QList<Name>& names);
inline void reset(std::initializer_list<Name> names)
{
    reset(QList<Name>(names));
}
QString userDefaultsKey(const Name& name);
bool userDefaultsContains(const Name& name);

// Stops and restarts the hot key of one name; storage and actions stay.
void disable(const Name& name);
void enable(const Name& name);

// Master switch of global monitoring.
bool isEnabled();
void setEnabled(bool enabled);
// While the application reports an open menu, hot keys are matched against the keys it receives.
bool isMenuOpen();
void setMenuOpen(bool open);
// Set by a recorder while it records: fired shortcuts run no action, and the keys reach the recorder.
bool isPaused();
void setPaused(bool paused);

// Actions run in the order they were attached, for as long as the process lives.
void onKeyDown(const Name& name, Action action);
void onKeyUp(const Name& name, Action action);
void removeAllHandlers();

// A stream of a name's key events; destroying it ends the stream.
class EventStream : public QObject
{
    Q_OBJECT
public:
    ~EventStream() override;
    // Called by the library for each event of the stream's name.
    void deliver(EventType type);
signals:
    void event(GlobalShortcuts::EventType type);

private:
    friend std::unique_ptr<EventStream> events(const Name& name);
    friend std::unique_ptr<EventStream> events(EventType type, const Name& name);
    friend std::unique_ptr<EventStream> on(EventType type, const Name& name);
    EventStream(const Name& name, bool immediate, std::optional<EventType> only);

    Name m_name;
    QUuid m_id;
    bool m_immediate;
    std::optional<EventType> m_only;
};

// Key-down and key-up events of the name; the stream starts listening on the next turn of the event loop.
std::unique_ptr<EventStream> events(const Name& name);
// The same, keeping only one type.
std::unique_ptr<EventStream> events(EventType type, const Name& name);
// One type of event, listening at once.
std::unique_ptr<EventStream> on(EventType type, const Name& name);

// For tests: forget every handler, switch and registration, and release every hot key.
void resetForTesting();

} // namespace GlobalShortcuts

Q_DECLARE_METATYPE(GlobalShortcuts::EventType)
