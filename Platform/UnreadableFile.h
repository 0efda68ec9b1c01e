#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace Platform
{

struct RegularFileRead;

// The values of a settings file as readRegularFile gave it, or nullopt with the reason in `problem`
// ("is not a settings file (…)", "is a named pipe, not a regular file") when it cannot be used.
std::optional<QVariantMap> settingsInFile(const RegularFileRead& read, QString* problem);

// A file that cannot be used is never read again nor written over: it is moved aside under a free
// name, "<path>.corrupt-<stamp>" ("-2", "-3" … when that is taken), so the user keeps its bytes. A
// rename moves a link itself, never what it points at. The new path, or the empty text when the file
// could not be renamed (errno says why).
QString moveUnreadableFileAside(const QString& path);

} // namespace Platform
