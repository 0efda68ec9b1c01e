/*
 * Holds what the hot-key backends have in common and picks the one the process uses. A backend
 * passes presses and releases to a single handler, while the combinations reported by the desktop
 * sit in one process-wide map. The choice is made on the first call for the shared backend and
 * kept as long as that object lives.
 */
#include "Platform/HotKeys.h"

#include "Platform/HotKeysKeyMap.h"
#include "Platform/Log.h"
#include "Platform/HotKeysPortal.h"
#include "Platform/HotKeysX11.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QKeyEvent>
#include <QPointer>

#include <map>

namespace Platform
{
namespace
{

// Turns null when the application object deletes the backend, so no dangling pointer is left
// behind.
QPointer<HotKeyBackend>& sharedBackend()
{
    static QPointer<HotKeyBackend> backend;
    return backend;
}

HotKeyBackend*& testingBackend()
{
    static HotKeyBackend* backend = nullptr;
    return backend;
}

std::map<std::pair<qint64, qint64>, QString>& reportedTriggers()
{
    static std::map<std::pair<qint64, qint64>, QString> triggers;
    return triggers;
}

} // namespace

HotKeyBackend::HotKeyBackend(QObject* parent)
    : QObject(parent)
{
}

HotKeyBackend::~HotKeyBackend() = default;

// Qt gives both 1 keys the same key value, while Carbon numbers them 18 and 83; the keypad
// modifier carries the difference.
std::optional<qint64> HotKeyBackend::carbonKeyCodeForKeyEvent(const QKeyEvent& event) const
{
    return HotKeysKeyMap::carbonKeyCodeForQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

void HotKeyBackend::setEventHandler(EventHandler handler)
{
    m_handler = std::move(handler);
}

void HotKeyBackend::deliver(quint32 id, bool pressed)
{
    if (m_handler) {
        m_handler(id, pressed);
    }
}

// Looks up with find, since indexing the map would add an empty entry and make an unreported
// combination look reported.
std::optional<QString> HotKeyBackend::reportedTrigger(qint64 carbonKeyCode, qint64 carbonModifiers)
{
    const auto& triggers = reportedTriggers();
    const auto it = triggers.find({ carbonKeyCode, carbonModifiers });
    return it == triggers.end() ? std::nullopt : std::optional<QString>(it->second);
}

void HotKeyBackend::setReportedTrigger(
    qint64 carbonKeyCode, qint64 carbonModifiers, const std::optional<QString>& trigger)
{
    if (trigger) {
        reportedTriggers()[{ carbonKeyCode, carbonModifiers }] = *trigger;
    } else {
        reportedTriggers().erase({ carbonKeyCode, carbonModifiers });
    }
}

HotKeyBackend& HotKeyBackend::shared()
{
    // Checked before anything is created, so a test's backend keeps the real ones from being
    // started by this call.
    if (HotKeyBackend* backend = testingBackend()) {
        return *backend;
    }
    QPointer<HotKeyBackend>& backend = sharedBackend();
    if (!backend) {
        // On a Wayland session X11 grabs only see keys while one of our windows has the keyboard: the
        // desktop portal's shortcuts reach us from anywhere, where the desktop offers them.
        if (PortalHotKeyBackend::isWaylandSession()) {
            backend = PortalHotKeyBackend::create(QDBusConnection::sessionBus(), QCoreApplication::instance()).release();
        }
        // Owned by the application object, so the grabs are released while its X connection still exists.
        if (!backend) {
            backend = X11HotKeyBackend::create(QCoreApplication::instance()).release();
        }
        if (!backend) {
            TOLVANE_REPORT(QStringLiteral("no X11 display: global hot keys are unavailable"));
            // Kept like the others: later calls return this refusing backend and do not try the
            // portal or X11 again.
            backend = new UnavailableHotKeyBackend(QCoreApplication::instance());
        }
    }
    return *backend;
}

void HotKeyBackend::setSharedForTesting(HotKeyBackend* backend)
{
    testingBackend() = backend;
}

bool UnavailableHotKeyBackend::registerHotKey(quint32, qint64, qint64)
{
    return false;
}

void UnavailableHotKeyBackend::unregisterHotKey(quint32) { }

// Nothing can be probed here, so no combination is called taken, even though registering it is
// refused.
bool UnavailableHotKeyBackend::isCombinationTaken(qint64, qint64)
{
    return false;
}

} // namespace Platform
