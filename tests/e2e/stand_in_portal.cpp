// A stand-in for the desktop's settings portal, for the end-to-end tests and screenshots: owns
// org.freedesktop.portal.Desktop on the session bus, answers the colour scheme it was started with and,
// for each line "dark" or "light" read from standard input, answers that scheme from then on and sends
// the change signal a desktop sends when the user switches.
// Usage: e2e_stand_in_portal dark|light   (prints "ready" once it owns the name)
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QSocketNotifier>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
const char* const kPath = "/org/freedesktop/portal/desktop";
const char* const kInterface = "org.freedesktop.portal.Settings";
const char* const kNamespace = "org.freedesktop.appearance";
const char* const kKey = "color-scheme";

uint schemeNamed(const std::string& name)
{
    return name == "dark" ? 1u : name == "light" ? 2u : 0u;
}
} // namespace

class Portal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 0;

public slots:
    QDBusVariant Read(const QString& nameSpace, const QString& key)
    {
        // Read() answers a variant inside a variant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(valueOf(nameSpace, key))));
    }
    QDBusVariant ReadOne(const QString& nameSpace, const QString& key)
    {
        return QDBusVariant(valueOf(nameSpace, key));
    }

private:
    uint valueOf(const QString& nameSpace, const QString& key) const
    {
        return nameSpace == QLatin1String(kNamespace) && key == QLatin1String(kKey) ? scheme : 0u;
    }
};

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2 || schemeNamed(argv[1]) == 0) {
        std::fprintf(stderr, "usage: %s dark|light\n", argv[0]);
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    Portal portal;
    portal.scheme = schemeNamed(argv[1]);
    if (!bus.registerObject(QString::fromLatin1(kPath), &portal, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "cannot own org.freedesktop.portal.Desktop\n");
        return 1;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            const uint scheme = schemeNamed(line);
            if (scheme == 0) {
                continue;
            }
            portal.scheme = scheme;
            QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kPath),
                QString::fromLatin1(kInterface), QStringLiteral("SettingChanged"));
            signal << QString::fromLatin1(kNamespace) << QString::fromLatin1(kKey)
                   << QVariant::fromValue(QDBusVariant(scheme));
            bus.send(signal);
            std::printf("switched %s\n", line.c_str());
            std::fflush(stdout);
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

#include "stand_in_portal.moc"
