/*
 * Offers system-wide hot keys through the desktop portal's GlobalShortcuts interface on D-Bus.
 * Registering or removing a hot key only changes m_entries and schedules a bind; from the event
 * loop the old session is closed and the whole set is bound in a new one, first CreateSession,
 * then BindShortcuts once the session handle has arrived. Activated and Deactivated signals are
 * then matched by session and portal id and passed to deliver. m_generation marks which requests
 * still count, so answers from an earlier round are ignored. Any failed step ends in giveUp, which
 * drops all entries and reports each as lost.
 */
#include "Platform/HotKeys/Portal/HotKeysPortal.h"

#include "Platform/BundleInfo.h"
#include "Platform/HotKeys/CarbonKeyCodes.h"
#include "Platform/HotKeys/HotKeysKeyMap.h"
#include "Platform/HotKeys/Portal/PortalShortcut.h"
#include "Platform/Log.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>

#include <xkbcommon/xkbcommon.h>

#include <algorithm>

namespace Platform
{

// Qt D-Bus can only marshal these types after they are registered, so this has to run before the
// first message that carries shortcuts. The static makes repeated calls free.
void registerPortalShortcutTypes()
{
    static const bool done = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<PortalShortcuts>();
        return true;
    }();
    Q_UNUSED(done);
}

namespace
{

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// Values inside a D-Bus variant map can arrive wrapped in a QDBusVariant, and type checks on the
// wrapper would fail. One layer is removed; other values pass unchanged.
QVariant unwrapped(QVariant value)
{
    if (value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

// The list can be raw D-Bus data still to be read or an already converted value. Anything else, a
// missing value included, gives an empty list.
PortalShortcuts shortcutsFrom(const QVariant& value)
{
    PortalShortcuts shortcuts;
    const QVariant v = unwrapped(value);
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        v.value<QDBusArgument>() >> shortcuts;
    } else if (v.canConvert<PortalShortcuts>()) {
        shortcuts = v.value<PortalShortcuts>();
    }
    return shortcuts;
}

// A handle can be typed as an object path or as a string; both become text so that it can be
// compared with m_session. A missing value becomes an empty string, which onResponse treats as no
// session.
QString sessionPathFrom(const QVariant& value)
{
    const QVariant v = unwrapped(value);
    if (v.userType() == qMetaTypeId<QDBusObjectPath>()) {
        return v.value<QDBusObjectPath>().path();
    }
    return v.toString();
}

} // namespace

bool PortalHotKeyBackend::isWaylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
}

// Blocks the caller for at most probeTimeout. Null means that the portal cannot be used, and lets
// HotKeys::create go on to the X11 backend.
std::unique_ptr<PortalHotKeyBackend> PortalHotKeyBackend::create(QDBusConnection bus, QObject* parent,
    std::chrono::milliseconds deadline, std::chrono::milliseconds probeTimeout)
{
    if (!bus.isConnected()) {
        return nullptr;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    // Once, at start: a portal that cannot say this much will not bind shortcuts either.
    const QDBusMessage reply = bus.call(get, QDBus::Block, int(probeTimeout.count()));
    // Any reply with a value counts; the version number itself is not looked at.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return nullptr;
    }
    return std::unique_ptr<PortalHotKeyBackend>(new PortalHotKeyBackend(bus, deadline, parent));
}

PortalHotKeyBackend::PortalHotKeyBackend(
    QDBusConnection bus, std::chrono::milliseconds deadline, QObject* parent)
    : HotKeyBackend(parent)
    , m_bus(bus)
    , m_deadline(deadline)
{
    registerPortalShortcutTypes();
    const auto listen = [this](const char* signal, const char* slot) {
        // Connected once for the backend's life, not per session, so each slot has to check the
        // session handle itself. The slots are found by name at run time: renaming one or changing
        // its parameter breaks the connection without a compile error.
        m_bus.connect(QString(), kPortalPath, kInterface, QLatin1String(signal), this, slot);
    };
    listen("Activated", SLOT(onActivated(QDBusMessage)));
    listen("Deactivated", SLOT(onDeactivated(QDBusMessage)));
    listen("ShortcutsChanged", SLOT(onShortcutsChanged(QDBusMessage)));
}

PortalHotKeyBackend::~PortalHotKeyBackend()
{
    closeSession();
}

// Builds the trigger text with modifiers in a fixed order and the keysym name last: C::a with
// command and shift (0x100 + 0x200 = 0x300) gives "CTRL+SHIFT+a". None when the key code has no
// keysym or the keysym no name.
std::optional<QString> PortalHotKeyBackend::preferredTrigger(qint64 carbonKeyCode, qint64 carbonModifiers)
{
    const auto keysym = HotKeysKeyMap::keysymForCarbonKeyCode(carbonKeyCode);
    if (!keysym) {
        return std::nullopt;
    }
    char name[64] = {};
    if (xkb_keysym_get_name(*keysym, name, sizeof name) <= 0) {
        return std::nullopt;
    }
    QStringList parts;
    // Command is Ctrl here, Control the Super ("logo") key, Option Alt.
    if (carbonModifiers & CarbonModifier::command) {
        parts << QStringLiteral("CTRL");
    }
    if (carbonModifiers & CarbonModifier::option) {
        parts << QStringLiteral("ALT");
    }
    if (carbonModifiers & CarbonModifier::shift) {
        parts << QStringLiteral("SHIFT");
    }
    if (carbonModifiers & CarbonModifier::control) {
        parts << QStringLiteral("LOGO");
    }
    parts << QString::fromLatin1(name);
    return parts.join(QLatin1Char('+'));
}

QString PortalHotKeyBackend::portalId(quint32 id) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? QString() : it->second.portalId;
}

// What the desktop reported for this id, as opposed to the static lookup by combination in the
// base class. None for an unknown id and until takeReported has filled the entry.
std::optional<QString> PortalHotKeyBackend::reportedTrigger(quint32 id) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? std::nullopt : it->second.reported;
}

// True means only that the hot key was accepted for the next bind. The desktop answers later, and
// a refusal arrives as registrationLost. Registering an id again replaces its entry.
bool PortalHotKeyBackend::registerHotKey(quint32 id, const HotKeyRequest& hotKey)
{
    const auto trigger = preferredTrigger(hotKey.carbonKeyCode, hotKey.carbonModifiers);
    if (!trigger) {
        return false;
    }
    // Reported triggers and the fallback portal ids are both keyed by combination, so two ids must
    // not share one. The same id is let through, so a hot key can be registered again unchanged.
    for (const auto& [other, held] : m_entries) {
        if (other != id && held.carbonKeyCode == hotKey.carbonKeyCode
            && held.carbonModifiers == hotKey.carbonModifiers) {
            return false;
        }
    }
    Entry entry;
    entry.carbonKeyCode = hotKey.carbonKeyCode;
    entry.carbonModifiers = hotKey.carbonModifiers;
    entry.trigger = *trigger;
    // A named shortcut keeps its name as the portal's id, so the desktop keeps the user's choice for it
    // across starts and new recordings; while another hot key still holds that name (a combination two
    // names share), and for a hot key without a name, the combination makes the id.
    const bool nameFree = std::none_of(m_entries.begin(), m_entries.end(),
        [&](const auto& held) { return held.first != id && held.second.portalId == hotKey.name; });
    if (!hotKey.name.isEmpty() && nameFree) {
        entry.portalId = hotKey.name;
    } else {
        // Key code 0 with modifiers 768 gives "hotkey-0-768". The check above keeps combinations
        // distinct, so two such ids do not collide, which idOf needs to find the right entry.
        entry.portalId = QStringLiteral("hotkey-%1-%2").arg(hotKey.carbonKeyCode).arg(hotKey.carbonModifiers);
    }
    entry.description = hotKey.description.isEmpty()
        ? QStringLiteral("%1 hot key %2").arg(BundleInfo::name(), *trigger)
        : hotKey.description;
    m_entries[id] = entry;
    scheduleBind();
    return true;
}

void PortalHotKeyBackend::unregisterHotKey(quint32 id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end()) {
        return;
    }
    // Has to come before the erase, which invalidates the iterator the combination is read from.
    setReportedTrigger(it->second.carbonKeyCode, it->second.carbonModifiers, std::nullopt);
    m_entries.erase(it);
    scheduleBind();
}

// Nothing is probed here, so the answer is no for every combination; whether the desktop accepts
// one shows only after the bind.
bool PortalHotKeyBackend::isCombinationTaken(qint64, qint64)
{
    return false;
}

// The zero timer fires once control is back in the event loop. Three registrations in one go thus
// lead to a single session with three shortcuts.
void PortalHotKeyBackend::scheduleBind()
{
    if (m_bindScheduled) {
        return;
    }
    m_bindScheduled = true;
    // Registrations come in runs (every shortcut at start, one out and one in for a new recording):
    // one bind for the whole run.
    QTimer::singleShot(0, this, [this] {
        // Reset first, so that a change made from here on schedules a bind of its own.
        m_bindScheduled = false;
        // A portal session accepts its shortcuts only once, so a changed set needs a new session.
        // The new generation makes pending replies and deadline timers of the old round do
        // nothing. With no entries left, the backend just stays without a session.
        closeSession();
        ++m_generation;
        m_requests.clear();
        if (!m_entries.empty()) {
            startSession();
        }
    });
}

void PortalHotKeyBackend::closeSession()
{
    if (m_session.isEmpty()) {
        return;
    }
    // Sent without waiting for an answer, so it does not block, not even from the destructor.
    m_bus.asyncCall(QDBusMessage::createMethodCall(kPortalService, m_session,
        QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
    // From here on ourSession rejects signals of the closed session that are still on their way.
    m_session.clear();
}

void PortalHotKeyBackend::startSession()
{
    QVariantMap options;
    // Session and request tokens come from one counter and so differ: if it stood at 4, the
    // session gets tolvane_5 and the request tolvane_6.
    options.insert(QStringLiteral("session_handle_token"), QStringLiteral("tolvane_%1").arg(++m_tokens));
    request(Step::createSession, QStringLiteral("CreateSession"), {}, options);
}

// Needs a valid m_session, so it is called only from onResponse after CreateSession has succeeded.
// It sends every entry, as the new session knows none of them; the trigger is a preference the
// desktop may change.
void PortalHotKeyBackend::bind()
{
    PortalShortcuts shortcuts;
    for (const auto& [id, entry] : m_entries) {
        QVariantMap properties;
        properties.insert(QStringLiteral("description"), entry.description);
        properties.insert(QStringLiteral("preferred_trigger"), entry.trigger);
        shortcuts.append({ entry.portalId, properties });
    }
    request(Step::bind, QStringLiteral("BindShortcuts"),
        { QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString() }, {});
}

// Sends one portal call whose real answer comes later as a Response signal on a request object.
// That object's path is worked out beforehand from our bus name and the token: ":1.42" becomes
// "1_42", so tolvane_6 is answered on /org/freedesktop/portal/desktop/request/1_42/tolvane_6.
void PortalHotKeyBackend::request(
    Step step, const QString& method, QList<QVariant> arguments, QVariantMap options)
{
    const QString token = QStringLiteral("tolvane_%1").arg(++m_tokens);
    options.insert(QStringLiteral("handle_token"), token);
    QString sender = m_bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    // Subscribed before the call: the answer may come before the call returns.
    m_bus.connect(
        QString(), path, kRequestInterface, QStringLiteral("Response"), this, SLOT(onResponse(QDBusMessage)));
    const quint64 generation = m_generation;
    m_requests[path] = { step, generation };

    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kInterface, method);
    // Both portal methods used here take the options map as their last argument.
    arguments << options;
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, int(m_deadline.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, path, generation, method] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        // The Response may have arrived before this reply and removed the path already; adding the
        // other handle then would leave an entry for a finished request.
        if (generation != m_generation || !m_requests.count(path)) {
            return;
        }
        if (reply.isError()) {
            giveUp(QStringLiteral("%1 failed: %2").arg(method, reply.error().message()));
            return;
        }
        // An older portal answers on a request object of its own choosing.
        const QString handle = reply.value().path();
        if (handle != path && !handle.isEmpty()) {
            // Both paths now lead to the same step, and onResponse removes them together. The
            // original stays because the deadline timer below looks for it.
            m_requests[handle] = m_requests[path];
            m_bus.connect(QString(), handle, kRequestInterface, QStringLiteral("Response"), this,
                SLOT(onResponse(QDBusMessage)));
        }
    });
    // The call's own timeout covers only the method reply; this timer also covers the wait for the
    // Response. It is not cancelled: once answered, the path is gone and the timer does nothing.
    QTimer::singleShot(m_deadline, this, [this, path, generation, method] {
        if (generation == m_generation && m_requests.count(path)) {
            giveUp(QStringLiteral("it did not answer %1 within %2 ms").arg(method).arg(m_deadline.count()));
        }
    });
}

void PortalHotKeyBackend::onResponse(const QDBusMessage& message)
{
    const auto it = m_requests.find(message.path());
    if (it == m_requests.end() || it->second.generation != m_generation) {
        return;
    }
    // Copied because the loop below erases the entry the iterator points to. The requests are
    // removed before going on, since bind and giveUp change m_requests themselves.
    const Step step = it->second.step;
    // This request and its alias, if the portal chose another path, are answered.
    for (auto r = m_requests.begin(); r != m_requests.end();) {
        r = r->second.step == step ? m_requests.erase(r) : std::next(r);
    }
    const QList<QVariant> arguments = message.arguments();
    const uint code = arguments.value(0).toUInt();
    QVariantMap results;
    if (arguments.size() > 1) {
        const QVariant v = arguments.at(1);
        if (v.userType() == qMetaTypeId<QDBusArgument>()) {
            v.value<QDBusArgument>() >> results;
        } else {
            results = v.toMap();
        }
    }
    if (code != 0) {
        giveUp(step == Step::bind ? QStringLiteral("the desktop refused the shortcuts (answer %1)").arg(code)
                                  : QStringLiteral("no shortcut session (answer %1)").arg(code));
        return;
    }
    // The first answer brings the session and leads straight to the second request; the answer to
    // that one falls through to takeReported.
    if (step == Step::createSession) {
        m_session = sessionPathFrom(results.value(QStringLiteral("session_handle")));
        if (m_session.isEmpty()) {
            giveUp(QStringLiteral("no shortcut session"));
            return;
        }
        bind();
        return;
    }
    takeReported(results.value(QStringLiteral("shortcuts")));
}

// Serves both the answer to a bind and later changes by the user. Unknown ids are skipped, and a
// shortcut without a description keeps what was reported before.
void PortalHotKeyBackend::takeReported(const QVariant& value)
{
    for (const PortalShortcut& shortcut : shortcutsFrom(value)) {
        const auto id = idOf(shortcut.id);
        if (!id) {
            continue;
        }
        const QString trigger
            = unwrapped(shortcut.properties.value(QStringLiteral("trigger_description"))).toString();
        if (trigger.isEmpty()) {
            continue;
        }
        Entry& entry = m_entries[*id];
        entry.reported = trigger;
        setReportedTrigger(entry.carbonKeyCode, entry.carbonModifiers, trigger);
        emit triggerReported(*id, trigger);
    }
}

// The portal answers for the whole set, so one failure loses every hot key. Requests and session
// go first, so that nothing still on its way can act on the cleared state.
void PortalHotKeyBackend::giveUp(const QString& why)
{
    TOLVANE_REPORT(QStringLiteral("the desktop portal gave no global shortcuts: %1").arg(why));
    m_requests.clear();
    ++m_generation;
    closeSession();
    std::vector<quint32> ids;
    for (const auto& [id, entry] : m_entries) {
        ids.push_back(id);
        setReportedTrigger(entry.carbonKeyCode, entry.carbonModifiers, std::nullopt);
    }
    m_entries.clear();
    // Emitted from a copy of the ids after the entries are cleared: a receiver may register hot
    // keys again at once, which changes m_entries and schedules a new bind.
    for (const quint32 id : ids) {
        emit registrationLost(id);
    }
}

std::optional<quint32> PortalHotKeyBackend::idOf(const QString& portalId) const
{
    for (const auto& [id, entry] : m_entries) {
        if (entry.portalId == portalId) {
            return id;
        }
    }
    return std::nullopt;
}

// The portal signals carry the session handle as their first argument. Without a session nothing
// matches, not even a handle that reads as empty.
bool PortalHotKeyBackend::ourSession(const QDBusMessage& message) const
{
    const QList<QVariant> arguments = message.arguments();
    return !m_session.isEmpty() && !arguments.isEmpty() && sessionPathFrom(arguments.at(0)) == m_session;
}

void PortalHotKeyBackend::onActivated(const QDBusMessage& message)
{
    if (ourSession(message)) {
        // The second argument is the portal id. One that no entry holds is ignored.
        if (const auto id = idOf(message.arguments().value(1).toString())) {
            deliver(*id, true);
        }
    }
}

void PortalHotKeyBackend::onDeactivated(const QDBusMessage& message)
{
    if (ourSession(message)) {
        if (const auto id = idOf(message.arguments().value(1).toString())) {
            deliver(*id, false);
        }
    }
}

void PortalHotKeyBackend::onShortcutsChanged(const QDBusMessage& message)
{
    if (ourSession(message)) {
        takeReported(message.arguments().value(1));
    }
}

} // namespace Platform
