// Exercises the portal hot-key backend against the stand-in portal. Prints which steps passed.
//   portal_hotkeys_probe answer LOG   the session, both binds, presses, a re-recording, a changed trigger
//   portal_hotkeys_probe refuse LOG   the desktop refuses the bind: both hot keys are dropped
//   portal_hotkeys_probe silent LOG   the portal never answers: both hot keys are dropped at the deadline
//   portal_hotkeys_probe absent       no portal on a Wayland session: not chosen
//   portal_hotkeys_probe x11          a portal, but no Wayland session: not chosen
#include "Platform/HotKeys/HotKeys.h"
#include "Platform/HotKeys/Portal/HotKeysPortal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{

using Platform::PortalHotKeyBackend;

// Counts the failed steps; the exit code is 0 only while this stays 0.
int failures = 0;

void check(bool passed, const char* step)
{
    std::printf("%s: %s\n", passed ? "PASS" : "FAIL", step);
    // Output to a pipe or file is buffered, so without the flush the steps already passed would be
    // lost if the process were killed.
    std::fflush(stdout);
    if (!passed) {
        ++failures;
    }
}

// Runs the event loop until the condition holds, for at most a generous minute.
bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // The limit is looked at only after the condition has failed, so a condition that already
        // holds succeeds whatever the time.
        if (clock.elapsed() > 60000) {
            return false;
        }
        // Replies and signals from the bus reach the backend through the event loop, so sleeping
        // here instead would keep the condition from ever changing.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Gives empty text while the log cannot be opened, so a caller that polls it just sees that its
// line is not there yet.
QString logText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void tellStandIn(const QString& member, const QList<QVariant>& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.tolvane.StandInPortal"),
        member);
    call.setArguments(arguments);
    QDBusConnection::sessionBus().call(call);
}

// The two bits add up to 768, the number that ends the ids hotkey-5-768 and hotkey-35-768 expected
// further down.
constexpr qint64 kCtrlShift = 0x100 | 0x200;
constexpr qint64 kCtrlAlt = 0x100 | 0x800;

// The program's two named shortcuts as the shortcut library hands them down.
Platform::HotKeyRequest popUp(qint64 keyCode, qint64 modifiers)
{
    return { keyCode, modifiers, QStringLiteral("popUpShortcut"), QStringLiteral("Show Tolvane") };
}
Platform::HotKeyRequest searchBar(qint64 keyCode, qint64 modifiers)
{
    return { keyCode, modifiers, QStringLiteral("searchBarShortcut"), QStringLiteral("Open the search bar") };
}

} // namespace

int main(int argc, char** argv)
{
    // Declared before the application so that it is destroyed after it, and put into the
    // environment before the backend is created, so that configuration looked up through
    // XDG_CONFIG_HOME lands in a throwaway folder.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString log = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    Platform::HotKeyBackend& shared = Platform::HotKeys::shared();
    auto* portal = dynamic_cast<PortalHotKeyBackend*>(&shared);
    if (mode == QLatin1String("absent") || mode == QLatin1String("x11")) {
        check(portal == nullptr, "the portal backend is not chosen");
        const std::unique_ptr<Platform::HotKeyBackend> other(Platform::HotKeys::create(nullptr));
        check(dynamic_cast<PortalHotKeyBackend*>(other.get()) == nullptr, "nor for a backend of its own");
        // In x11 mode a portal does exist, so the first half settles the step and creation is not
        // tried; only absent mode expects create to give nothing.
        check(mode == QLatin1String("x11")
                || !PortalHotKeyBackend::create(QDBusConnection::sessionBus(), nullptr),
            "without a portal there is no portal backend");
        return failures == 0 ? 0 : 1;
    }
    check(portal != nullptr, "on a Wayland session with a portal, the portal backend is chosen");
    {
        const std::unique_ptr<Platform::HotKeyBackend> other(Platform::HotKeys::create(nullptr));
        check(dynamic_cast<PortalHotKeyBackend*>(other.get()) != nullptr && other.get() != portal,
            "a backend of its own (the fixed hot keys') is another of the portal's");
    }
    // Owns the short-deadline backend until main returns, because portal is only a plain pointer
    // to it. In the other modes it stays empty and portal keeps pointing at the shared backend.
    std::unique_ptr<PortalHotKeyBackend> own;
    if (mode == QLatin1String("silent")) {
        // The same backend with a short deadline, so the test need not wait the full one.
        own = PortalHotKeyBackend::create(
            QDBusConnection::sessionBus(), nullptr, std::chrono::milliseconds(1500));
        portal = own.get();
        check(portal != nullptr, "a silent portal still tells its version");
    }
    // The step above has already recorded the failure; going on would dereference null.
    if (portal == nullptr) {
        return 1;
    }

    std::vector<std::pair<quint32, bool>> events;
    portal->setEventHandler([&events](quint32 id, bool pressed) { events.emplace_back(id, pressed); });
    std::vector<quint32> lost;
    QObject::connect(
        portal, &Platform::HotKeyBackend::registrationLost, [&lost](quint32 id) { lost.push_back(id); });

    // True means only that the request was accepted. A later refusal by the desktop, or its
    // silence, arrives through registrationLost, which fills the list above.
    check(portal->registerHotKey(1, popUp(17, kCtrlShift))
            && portal->registerHotKey(2, searchBar(15, kCtrlShift)),
        "both hot keys are taken for binding");

    if (mode == QLatin1String("refuse") || mode == QLatin1String("silent")) {
        check(waitFor([&] { return lost.size() == 2; }), "both hot keys are dropped as refused");
        check(events.empty(), "nothing was pressed");
        // The trigger can be asked for in two ways, by hot key id on the backend or by key code
        // and modifiers through the static call, and both have to be empty after a refusal.
        check(!portal->reportedTrigger(1) && !portal->reportedTrigger(2)
                && !Platform::HotKeyBackend::reportedTrigger(17, kCtrlShift),
            "no trigger is shown as bound");
        return failures == 0 ? 0 : 1;
    }

    // The fields are separated by tabs: id, description, preferred trigger. The closing tab ends
    // the trigger, so a longer one starting with the same text does not match.
    const QString popUpLine = QStringLiteral("bind\tpopUpShortcut\tShow Tolvane\tCTRL+SHIFT+t\t");
    const QString searchLine = QStringLiteral("bind\tsearchBarShortcut\tOpen the search bar\tCTRL+SHIFT+r\t");
    check(waitFor([&] { return logText(log).contains(popUpLine) && logText(log).contains(searchLine); }),
        "the session is created and both shortcuts bound with ids, descriptions and preferred triggers");
    // Each bound shortcut logs one line. Binding the first alone and then both together would give
    // three, so two shows that the registrations were gathered into one bind.
    check(logText(log).count(QStringLiteral("bind\t")) == 2, "the two registrations make one bind");
    check(waitFor([&] { return portal->reportedTrigger(1) == QStringLiteral("CTRL+SHIFT+t"); })
            && Platform::HotKeyBackend::reportedTrigger(17, kCtrlShift) == QStringLiteral("CTRL+SHIFT+t"),
        "the trigger the portal reports is kept, for showing as the combination");

    tellStandIn(QStringLiteral("Activate"), { QStringLiteral("popUpShortcut") });
    tellStandIn(QStringLiteral("Deactivate"), { QStringLiteral("popUpShortcut") });
    tellStandIn(QStringLiteral("Activate"), { QStringLiteral("searchBarShortcut") });
    const std::vector<std::pair<quint32, bool>> expected { { 1, true }, { 1, false }, { 2, true } };
    // Waits for the count first and then compares the whole list, so a wrong id or a wrong order
    // fails as well as a missing event.
    check(waitFor([&] { return events.size() >= 3; }) && events == expected,
        "Activated and Deactivated arrive as presses and releases of the right hot key");

    // A new recording: the old hot key out and the new one in, under the same name.
    portal->unregisterHotKey(1);
    // The pop-up name is free again because hot key 1 has just been unregistered. Were it still
    // held, the new one would be bound under its combination, as happens with hot key 5 below.
    check(portal->registerHotKey(3, popUp(40, kCtrlAlt)), "the re-recorded hot key is taken");
    check(waitFor([&] {
        return logText(log).contains(QStringLiteral("bind\tpopUpShortcut\tShow Tolvane\tCTRL+ALT+k\t"));
    }),
        "a re-recorded shortcut is bound again with its new preferred trigger, under the same id");
    // Drops the earlier presses, so that front() can only be an event that came after the
    // re-recording.
    events.clear();
    tellStandIn(QStringLiteral("Activate"), { QStringLiteral("popUpShortcut") });
    check(waitFor([&] { return !events.empty(); }) && events.front() == std::make_pair(quint32(3), true),
        "the pop-up id now presses the new hot key");

    QString reported;
    QObject::connect(
        portal, &PortalHotKeyBackend::triggerReported, [&reported](quint32 id, const QString& trigger) {
            reported = QStringLiteral("%1 %2").arg(id).arg(trigger);
        });
    tellStandIn(
        QStringLiteral("ChangeTrigger"), { QStringLiteral("popUpShortcut"), QStringLiteral("Ctrl+Alt+J") });
    // The desktop now uses J although k was asked for. The static lookup still goes by the
    // requested combination, key code 40 with Ctrl+Alt, and gives the desktop's text unchanged.
    check(waitFor([&] { return reported == QStringLiteral("3 Ctrl+Alt+J"); })
            && portal->reportedTrigger(3) == QStringLiteral("Ctrl+Alt+J")
            && Platform::HotKeyBackend::reportedTrigger(40, kCtrlAlt) == QStringLiteral("Ctrl+Alt+J"),
        "a trigger the user changed at the desktop is reported");
    check(!Platform::HotKeyBackend::reportedTrigger(17, kCtrlShift),
        "the old combination's trigger is forgotten");

    // A hot key without a name, and a second one under a name another hot key still holds: each is
    // bound under its combination, and a combination already held is refused.
    check(portal->registerHotKey(4, { 5, kCtrlShift }) && portal->registerHotKey(5, popUp(35, kCtrlShift))
            && !portal->registerHotKey(6, searchBar(5, kCtrlShift)),
        "hot keys under no name or a taken one are taken; a held combination is not");
    // Hot key 4 has no name, so its id and description are made from key code 5 and modifiers 768.
    // Hot key 5 asks for the pop-up name that hot key 3 holds, so it gets an id of that kind but
    // keeps its own description.
    check(waitFor([&] {
        return logText(log).contains(
                   QStringLiteral("bind\thotkey-5-768\tTolvane hot key CTRL+SHIFT+g\tCTRL+SHIFT+g\t"))
            && logText(log).contains(QStringLiteral("bind\thotkey-35-768\tShow Tolvane\tCTRL+SHIFT+p\t"));
    }),
        "they are bound under their combinations, with a description of their own");
    events.clear();
    tellStandIn(QStringLiteral("Activate"), { QStringLiteral("hotkey-5-768") });
    check(waitFor([&] { return !events.empty(); }) && events.front() == std::make_pair(quint32(4), true),
        "the combination's id presses the hot key without a name");
    // Checked last so that it covers the whole run, including the re-recording and the refused hot
    // key 6, which must not be reported as lost.
    check(lost.empty(), "no hot key was dropped");
    return failures == 0 ? 0 : 1;
}
