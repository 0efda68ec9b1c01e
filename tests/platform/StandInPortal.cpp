// A stand-in for the desktop portal's GlobalShortcuts interface on a private session bus.
//   stand_in_portal answer|refuse|silent LOG
// answer: CreateSession and BindShortcuts are answered with Response signals (the desktop reports each
// preferred trigger as the shortcut's trigger); refuse: the bind is refused; silent: the version is
// told, nothing else is ever answered. Every bind is written to LOG, one line per shortcut:
// "bind<TAB>id<TAB>description<TAB>preferred trigger". The test drives it over D-Bus through
// org.tolvane.StandInPortal on the portal's object: Activate(s), Deactivate(s), ChangeTrigger(s, s).
#include "Platform/HotKeys/Portal/PortalShortcut.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>

#include <cstdio>

namespace
{

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// One object answers for the whole bus name: handleMessage picks the branch by member name, and
// the order of the branches matters because the version and the silent mode are settled before the
// rest. Returning true tells Qt the message was dealt with, so Qt sends no error of its own.
class Portal : public QDBusVirtualObject
{
public:
    Portal(QString mode, QString log)
        : m_mode(std::move(mode))
        , m_log(std::move(log))
    {
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override
    {
        const QString member = message.member();
        // Matched by member name alone, whichever property is asked for. Properties.Get returns a
        // variant, hence the number wrapped in QDBusVariant. It stands before the silent check, so
        // a client in that mode still learns the version.
        if (member == QLatin1String("Get")) {
            bus.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        // The caller gets neither reply nor error and waits until its own timeout. Calls on
        // another interface, such as the test's Activate, still reach the branches below.
        if (m_mode == QLatin1String("silent") && message.interface() == kInterface) {
            return true;
        }
        // Turns the caller's unique bus name into the form used in portal paths: ":1.42" loses its
        // colon and becomes "1_42".
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        if (member == QLatin1String("CreateSession")) {
            const QVariantMap options = map(message.arguments().value(0));
            const QString request = requestPath(sender, options);
            // Kept for the signals sent later, which name the session they belong to. A second
            // CreateSession replaces it.
            m_session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                            .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
            // The reply with the request's path goes out before the Response signal on that path,
            // so a client that reads the path from the reply knows it when the signal arrives.
            bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            respond(bus, request, 0, { { QStringLiteral("session_handle"), m_session } });
            return true;
        }
        if (member == QLatin1String("BindShortcuts")) {
            const QList<QVariant> arguments = message.arguments();
            Platform::PortalShortcuts shortcuts;
            // Qt hands over an array of structures still packed as a QDBusArgument, so it is
            // unpacked here by the stream operator for PortalShortcuts.
            arguments.value(1).value<QDBusArgument>() >> shortcuts;
            const QString request = requestPath(sender, map(arguments.value(3)));
            QFile log(m_log);
            // Appending keeps the lines of earlier binds. If the file cannot be opened, the bind
            // is still answered.
            if (log.open(QIODevice::Append)) {
                for (const Platform::PortalShortcut& shortcut : shortcuts) {
                    // After the preferred trigger comes one more field, the path of the session
                    // given as the call's first argument.
                    log.write(
                        QStringLiteral("bind\t%1\t%2\t%3\t%4\n")
                            .arg(shortcut.id,
                                shortcut.properties.value(QStringLiteral("description")).toString(),
                                shortcut.properties.value(QStringLiteral("preferred_trigger")).toString(),
                                arguments.value(0).value<QDBusObjectPath>().path())
                            .toUtf8());
                }
            }
            bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            // The bind is already in the log at this point, so a refused one can be seen there
            // too. Code 2 with no results is the refusal; 0 means success.
            if (m_mode == QLatin1String("refuse")) {
                respond(bus, request, 2, {});
                return true;
            }
            Platform::PortalShortcuts bound;
            // Only the id and the description are carried over; the preferred trigger comes back
            // under the name trigger_description.
            for (const Platform::PortalShortcut& shortcut : shortcuts) {
                QVariantMap properties;
                properties.insert(
                    QStringLiteral("description"), shortcut.properties.value(QStringLiteral("description")));
                properties.insert(QStringLiteral("trigger_description"),
                    shortcut.properties.value(QStringLiteral("preferred_trigger")));
                bound.append({ shortcut.id, properties });
            }
            respond(bus, request, 0, { { QStringLiteral("shortcuts"), QVariant::fromValue(bound) } });
            return true;
        }
        // Needs an earlier CreateSession, since m_session is empty until then. The signal is sent
        // before the reply, so a test that has its reply knows the signal is already on its way.
        if (member == QLatin1String("Activate") || member == QLatin1String("Deactivate")) {
            QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface,
                member == QLatin1String("Activate") ? QStringLiteral("Activated")
                                                    : QStringLiteral("Deactivated"));
            signal << QVariant::fromValue(QDBusObjectPath(m_session))
                   << message.arguments().value(0).toString() << qulonglong(0) << QVariantMap();
            bus.send(signal);
            bus.send(message.createReply());
            return true;
        }
        // The list in the signal holds just the one changed shortcut, with its new trigger and no
        // description.
        if (member == QLatin1String("ChangeTrigger")) {
            QVariantMap properties;
            properties.insert(QStringLiteral("trigger_description"), message.arguments().value(1).toString());
            const Platform::PortalShortcuts changed { { message.arguments().value(0).toString(),
                properties } };
            QDBusMessage signal
                = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ShortcutsChanged"));
            signal << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(changed);
            bus.send(signal);
            bus.send(message.createReply());
            return true;
        }
        // Session.Close and anything else: taken without a word.
        if (message.type() == QDBusMessage::MethodCallMessage && !message.isReplyRequired()) {
            return true;
        }
        // An empty reply spares a waiting caller the timeout, also for members this object does
        // not know.
        bus.send(message.createReply());
        return true;
    }

private:
    // Options from the bus come packed as a QDBusArgument; anything else is converted as a plain
    // variant. A missing argument gives an empty map, and the tokens read from it are then empty.
    static QVariantMap map(const QVariant& value)
    {
        QVariantMap result;
        if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            value.value<QDBusArgument>() >> result;
        } else {
            result = value.toMap();
        }
        return result;
    }
    // Built from the caller's name and its own token, so the client can work out the path and
    // listen there before it calls: sender "1_42" with token "t7" ends in "request/1_42/t7".
    static QString requestPath(const QString& sender, const QVariantMap& options)
    {
        return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
            .arg(sender, options.value(QStringLiteral("handle_token")).toString());
    }
    static void respond(
        const QDBusConnection& bus, const QString& request, uint code, const QVariantMap& results)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << code << results;
        QDBusConnection(bus).send(signal);
    }

    // Compared only with "silent" and "refuse"; any other word behaves as "answer".
    QString m_mode;
    QString m_log;
    QString m_session;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: stand_in_portal answer|refuse|silent LOG\n");
        return 2;
    }
    // Qt can send a custom type over D-Bus only once it is registered, so this comes before the
    // first call can arrive.
    Platform::registerPortalShortcutTypes();
    Portal portal(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is in place before the name is taken, so a client waiting for the name finds
    // something to talk to. SubPath also brings in calls to the session paths below kPath. Without
    // both steps the program ends with 1.
    if (!bus.registerVirtualObject(kPath, &portal, QDBusConnection::SubPath)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "stand_in_portal: cannot take the bus name\n");
        return 1;
    }
    return app.exec();
}
