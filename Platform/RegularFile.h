#pragma once

#include <QByteArray>
#include <QString>

namespace Platform
{

// What reading a file with readRegularFile gave: its bytes, nothing (no file there), or why it cannot
// be used.
struct RegularFileRead {
    enum class Outcome { missing, read, unusable };
    Outcome outcome = Outcome::missing;
    QByteArray bytes;
    // Why the file cannot be used, in words that follow its name ("is a named pipe, not a regular file").
    QString problem;
    // The problem is the file itself, not the way to it.
    bool opened = false;
};

// Reads the file at `path` whole, but only when it is a regular file (after following links) of at
// most `maxBytes`. A named pipe in its place would block until something writes to it and a link to
// an endless device would fill the memory, so neither is read: the kind is checked on the opened file,
// before any byte is read, and the size is checked both before reading and while reading.
RegularFileRead readRegularFile(const QString& path, qint64 maxBytes);

// "is larger than 16 MiB", for a limit in bytes.
QString largerThan(qint64 maxBytes);

// A size for people: "17.1 MiB", "512 KiB", "300 bytes".
QString byteCount(qint64 bytes);

} // namespace Platform
