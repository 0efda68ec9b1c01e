#pragma once

#include "Platform/HotKeys/HotKeyBackend.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace Platform
{

// Global hot keys on a Wayland desktop, through the desktop portal's GlobalShortcuts interface: the
// program asks for its shortcuts with a preferred trigger, the desktop confirms them (its own dialog
// the first time) and owns the final combination, and says when one is pressed and released.
//
// Each registration binds the whole set again in a new session (a portal session takes one bind). A
// bind the desktop refuses, or a portal that does not answer within the deadline, drops the hot keys of
// that bind through registrationLost, as a lost X11 grab does; the program goes on without them.
class PortalHotKeyBackend : public HotKeyBackend
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kAnswerDeadline { 5000 };

    // The backend on the session bus when its portal offers GlobalShortcuts (its version property
    // answers within `probeTimeout`); none otherwise.
    static std::unique_ptr<PortalHotKeyBackend> create(QDBusConnection bus, QObject* parent,
        std::chrono::milliseconds deadline = kAnswerDeadline,
        std::chrono::milliseconds probeTimeout = std::chrono::milliseconds(1000));
    // A Wayland session: XDG_SESSION_TYPE=wayland or WAYLAND_DISPLAY set.
    static bool isWaylandSession();
    ~PortalHotKeyBackend() override;

    bool registerHotKey(quint32 id, const HotKeyRequest& hotKey) override;
    void unregisterHotKey(quint32 id) override;
    // The desktop decides; nothing can be probed.
    bool isCombinationTaken(qint64 carbonKeyCode, qint64 carbonModifiers) override;

    // The portal's trigger for a combination: "CTRL+SHIFT+t" (modifiers in the shortcuts
    // specification's names, the key as its XKB name); none for keys without a name.
    static std::optional<QString> preferredTrigger(qint64 carbonKeyCode, qint64 carbonModifiers);
    // The combination the desktop reports for the hot key (its trigger description), once it did.
    std::optional<QString> reportedTrigger(quint32 id) const;
    // The portal's id of a hot key: a named shortcut's name, any other hot key's combination.
    QString portalId(quint32 id) const;

signals:
    // The desktop reported the trigger of a hot key (after a bind, or when the user changed it there).
    void triggerReported(quint32 id, const QString& trigger);

private slots:
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);
    void onDeactivated(const QDBusMessage& message);
    void onShortcutsChanged(const QDBusMessage& message);

private:
    PortalHotKeyBackend(QDBusConnection bus, std::chrono::milliseconds deadline, QObject* parent);

    struct Entry {
        qint64 carbonKeyCode = 0;
        qint64 carbonModifiers = 0;
        QString portalId;
        QString description;
        QString trigger;
        std::optional<QString> reported;
    };
    enum class Step { createSession, bind };
    struct Pending {
        Step step;
        quint64 generation;
    };

    void scheduleBind();
    void startSession();
    void bind();
    void closeSession();
    // Asks the portal through `method` with a fresh request token; the Response is subscribed first.
    void request(Step step, const QString& method, QList<QVariant> arguments, QVariantMap options);
    void giveUp(const QString& why);
    void takeReported(const QVariant& shortcuts);
    std::optional<quint32> idOf(const QString& portalId) const;
    bool ourSession(const QDBusMessage& message) const;

    QDBusConnection m_bus;
    std::chrono::milliseconds m_deadline;
    std::map<quint32, Entry> m_entries;
    std::map<QString, Pending> m_requests; // request object path → what it answers
    QString m_session;
    quint64 m_generation = 0;
    quint64 m_tokens = 0;
    bool m_bindScheduled = false;
};

} // namespace Platform
