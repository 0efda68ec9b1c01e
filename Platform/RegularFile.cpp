/*
 * Reads a file through a single descriptor: it opens the path, asks fstat what was opened, and
 * only then reads in chunks up to the limit. Checking the descriptor rather than the path means
 * the file that was judged is the file that is read, even if the name is given to another one
 * meanwhile. The size helpers at the top word the limit for the problem text.
 */
#include "Platform/RegularFile.h"

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{

namespace
{

QString kindOfFile(mode_t mode)
{
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a named pipe");
    }
    if (S_ISCHR(mode)) {
        return QStringLiteral("a character device");
    }
    if (S_ISBLK(mode)) {
        return QStringLiteral("a block device");
    }
    if (S_ISDIR(mode)) {
        return QStringLiteral("a folder");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("a socket");
    }
    return QStringLiteral("no regular file");
}

QString systemReason(int error)
{
    return QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

QString byteCount(qint64 bytes)
{
    constexpr qint64 kKiB = 1024;
    constexpr qint64 kMiB = 1024 * kKiB;
    const QLocale c = QLocale::c();
    if (bytes >= kMiB) {
        const double mebibytes = double(bytes) / double(kMiB);
        // A whole number of MiB is shown without decimals: 16777216 gives "16 MiB", while one byte
        // more gives "16.0 MiB".
        return (bytes % kMiB == 0 ? c.toString(bytes / kMiB) : c.toString(mebibytes, 'f', 1))
            + QStringLiteral(" MiB");
    }
    if (bytes >= kKiB) {
        // Rounds up, so 1500 bytes become (1500 + 1023) / 1024 = 2 KiB.
        return c.toString((bytes + kKiB - 1) / kKiB) + QStringLiteral(" KiB");
    }
    return c.toString(bytes) + QStringLiteral(" bytes");
}

QString largerThan(qint64 maxBytes)
{
    return QStringLiteral("is larger than %1").arg(byteCount(maxBytes));
}

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes, FileLinks links)
{
    RegularFileRead result;
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK lets the open of a pipe with no writer return at once, and O_NOCTTY keeps a
    // terminal device from becoming the controlling terminal.
    const int fd = ::open(native.constData(),
        O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (links == FileLinks::refuse ? O_NOFOLLOW : 0));
    if (fd < 0 && errno == ELOOP && links == FileLinks::refuse) {
        result.outcome = RegularFileRead::Outcome::unusable;
        result.opened = true;
        result.problem = QStringLiteral("is a symbolic link, not a regular file");
        return result;
    }
    if (fd < 0) {
        // A folder on the way that is now a plain file: there is no such file either.
        if (errno != ENOENT && errno != ENOTDIR) {
            result.outcome = RegularFileRead::Outcome::unusable;
            result.problem = systemReason(errno);
        }
        return result;
    }
    // From here on only reaching the end of the file changes this outcome; the other ways out
    // leave it and set a problem.
    result.outcome = RegularFileRead::Outcome::unusable;
    result.opened = true;
    struct stat info {
    };
    const bool known = ::fstat(fd, &info) == 0;
    if (known) {
        result.device = info.st_dev;
        result.inode = info.st_ino;
    }
    if (!known) {
        result.problem = systemReason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.problem = QStringLiteral("is %1, not a regular file").arg(kindOfFile(info.st_mode));
    } else if (info.st_size > maxBytes) {
        result.problem = largerThan(maxBytes);
    } else {
        QByteArray bytes;
        // Only a hint: the loop reads to the end even where the reported size is 0, as for files
        // under /proc.
        bytes.reserve(qsizetype(info.st_size));
        char chunk[65536];
        while (true) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                result.problem = systemReason(errno);
                break;
            }
            if (n == 0) {
                result.outcome = RegularFileRead::Outcome::read;
                // Handed over only when complete, so a failed read leaves no partial bytes in the
                // result.
                result.bytes = std::move(bytes);
                break;
            }
            // The file may grow while it is read.
            if (bytes.size() + n > maxBytes) {
                // With a limit of 100 and 80 bytes held, 20 more are accepted but 21 end here.
                result.problem = largerThan(maxBytes);
                break;
            }
            bytes.append(chunk, n);
        }
    }
    ::close(fd);
    return result;
}

} // namespace Platform
