// Writes values to a defaults file as fast as it can until it is killed. The crash test kills it at
// random moments and checks what is left on disk.
#include "Platform/UserDefaults.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: defaults_writer <file>\n");
        return 2;
    }
    Platform::UserDefaults defaults(QString::fromLocal8Bit(argv[1]));
    // As the program does at start: what a killed run left half-written goes.
    defaults.removeLeftoversOfInterruptedWrites();
    // Continue from what survived the last kill, so the test can tell that nothing went back.
    for (qint64 counter = defaults.integer("counter") + 1;; ++counter) {
        defaults.set(QStringLiteral("counter"), counter);
        defaults.set(
            QStringLiteral("text%1").arg(counter % 8), QString(200 + counter % 300, QLatin1Char('x')));
        defaults.set(QStringLiteral("ratio"), counter * 0.25);
        // Long enough to be kept in a file of its own; it names the round that wrote it.
        defaults.set(QStringLiteral("notes"),
            QStringLiteral("round %1\n").arg(counter) + QString(300 * 1024, QLatin1Char('n')));
    }
}
