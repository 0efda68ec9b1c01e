/*
 * Formats a message into one prefixed line on standard error; logLine() consults the environment
 * first, reportLine() does not.
 */
#include "Platform/Log.h"

#include <QByteArray>
#include <QFileInfo>

#include <cstdio>

namespace Platform
{

namespace
{

void writeLine(const char* file, const char* function, const QString& message)
{
    QByteArray line = "Q$: ";
    // baseName() stops at the first dot: "/src/Tray.linux.cpp" gives "Tray".
    line += QFileInfo(QString::fromUtf8(file)).baseName().toUtf8();
    line += '.';
    line += function;
    // A message with its own leading space gets no second one: "ready" and " ready" come out the
    // same.
    if (!message.startsWith(QLatin1Char(' '))) {
        line += ' ';
    }
    // One message is one line: embedded line breaks would let a value forge further log lines.
    QByteArray text = message.toUtf8();
    text.replace('\n', "\\n");
    text.replace('\r', "\\r");
    line += text;
    line += '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace

bool debugOutputEnabled()
{
    // An unset variable reads as empty, so debug output is off by default.
    const QByteArray value = qgetenv(kDebugVariable);
    return !value.isEmpty() && value != "0";
}

void logLine(const char* file, const char* function, const QString& message)
{
    if (debugOutputEnabled()) {
        writeLine(file, function, message);
    }
}

void reportLine(const char* file, const char* function, const QString& message)
{
    writeLine(file, function, message);
}

} // namespace Platform
