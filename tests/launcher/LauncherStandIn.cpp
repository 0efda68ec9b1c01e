// Stands in for the tolvane program in the launcher's end-to-end test. It records that it was
// started (its pid, one line per start, in $TOLVANE_STANDIN_RECORD), then by $TOLVANE_STANDIN_MODE:
//   record  exits at once;
//   main    does what Tolvane's start-up does: claims the program's bus name and asks a running
//           launcher to quit, then stays until terminated;
//   serve   claims the bus name and sends killLauncher for every "kill" line on stdin; ends on EOF.
#include "Platform/LauncherBus.h"
#include "Platform/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = qEnvironmentVariable("TOLVANE_STANDIN_MODE", QStringLiteral("record"));
    const QString record = qEnvironmentVariable("TOLVANE_STANDIN_RECORD");
    if (!record.isEmpty()) {
        QFile file(record);
        if (!file.open(QIODevice::Append | QIODevice::Text)) {
            return 3;
        }
        QTextStream(&file) << QCoreApplication::applicationPid() << '\n';
    }
    if (mode == QStringLiteral("record")) {
        return 0;
    }

    Platform::SingleInstance instance;
    if (!instance.claim() || !instance.ownsName()) {
        std::fprintf(stderr, "stand-in: cannot own the program's bus name\n");
        return 4;
    }
    if (mode == QStringLiteral("main")) {
        Platform::LauncherBus::killRunningLauncher();
        return app.exec();
    }

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        if (QByteArray(buffer, static_cast<int>(n)).contains("kill")) {
            const bool sent = Platform::LauncherBus::killRunningLauncher();
            std::printf("%s\n", sent ? "sent" : "no launcher");
            std::fflush(stdout);
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
