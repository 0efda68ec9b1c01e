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
    // Which file was read, to tell it later from another one put under its name.
    quint64 device = 0;
    quint64 inode = 0;
};

// Whether a link at the path is followed to the file it names, or is itself the file found there.
enum class FileLinks { follow, refuse };

// Reads the file at `path` whole, but only when it is a regular file (after following links, or, with
// FileLinks::refuse, only when it is no link) of at most `maxBytes`. A named pipe in its place would block
// until something writes to it and a link to an endless device would fill the memory, so neither is read: the
// kind is checked on the opened file, before any byte is read, and the size is checked both before reading
// and while reading.
RegularFileRead readRegularFile(const QString& path, qint64 maxBytes, FileLinks links = FileLinks::follow);

// "is larger than 16 MiB", for a limit in bytes.
QString largerThan(qint64 maxBytes);

// A size for people: "17.1 MiB", "512 KiB", "300 bytes".
QString byteCount(qint64 bytes);

} // namespace Platform
