/*
 * Saves bytes by filling a temporary file in the target's folder and then renaming it, so the name
 * leads to the old content or the complete new content, not to a half-written file. Both writers
 * share writeTemporary and differ in the last step: saveFile renames over what is there,
 * saveNewFile goes through renameIfFree. The order matters: the bytes are synced before the
 * rename, and the folder after it.
 */
#include "Platform/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{

namespace
{

// Shared by createTemporary and targetOfTemporaryFile. The six random characters are spelled out
// separately in both, so a change to their number or alphabet has to be made in both places.
const QLatin1String kTemporaryInfix(".tolvane-temp-");

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A temporary file made new beside `finalPath`, open for writing, or -1 with errno set.
int createTemporary(const QString& finalPath, QByteArray* temporaryPath)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = QFile::encodeName(finalPath + kTemporaryInfix);
        for (int i = 0; i < 6; ++i) {
            // sizeof counts the closing zero byte, hence 63 - 1 = 62; bounded excludes its limit,
            // so the index runs from 0 to 61.
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        }
        // O_EXCL makes an existing name, even a dangling link, an error instead of opening it. The
        // umask trims 0666: with 022 a new file gets 0644.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name collision is worth another try; an error such as a missing folder would come
        // back for each new name.
        if (fd >= 0 || errno != EEXIST) {
            *temporaryPath = name;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const QByteArray& bytes, QString* reason)
{
    qint64 written = 0;
    // One write may take only part of the bytes, so the loop goes on from where it stopped. Empty
    // input skips it and succeeds, leaving an empty file.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write of 0 bytes sets no errno and would repeat forever, so it is treated as a
            // full disk.
            const int error = n < 0 ? errno : ENOSPC;
            *reason = error == ENOSPC || error == EFBIG || error == EDQUOT
                ? QStringLiteral("only %1 of %2 bytes could be written (is the disk full?)")
                      .arg(written)
                      .arg(bytes.size())
                : systemError(error);
            return false;
        }
        written += n;
    }
    return true;
}

// Makes the temporary file whole on disk with `bytes` in it; its path in `temporaryPath`, which is
// removed again on failure.
bool writeTemporary(const QString& finalPath, const QByteArray& bytes, mode_t mode, bool keepMode,
    QByteArray* temporaryPath, QString* reason)
{
    const int fd = createTemporary(finalPath, temporaryPath);
    if (fd < 0) {
        *reason = systemError(errno);
        return false;
    }
    bool ok = writeAll(fd, bytes, reason);
    // fchmod is not subject to the umask, so a file that was 0664 stays so under umask 022. It
    // follows the writing because writing can clear the set-user-ID and set-group-ID bits.
    if (ok && keepMode && ::fchmod(fd, mode) != 0) {
        ok = false;
        *reason = systemError(errno);
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        *reason
            = errno == ENOSPC || errno == EDQUOT ? QStringLiteral("the disk is full") : systemError(errno);
    }
    // The close comes first in the condition so that it runs after a failure too; its own error
    // counts only when no earlier reason would be overwritten.
    if (::close(fd) != 0 && ok) {
        ok = false;
        *reason = systemError(errno);
    }
    if (!ok) {
        ::unlink(temporaryPath->constData());
    }
    return ok;
}

// The new name is on disk too, not only the bytes it names.
void syncFolderOf(const QByteArray& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures are ignored here: the rename has already happened, so the save stands.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Gives `from` the name `to` only if nothing has that name. Some file systems cannot rename that
// way or link; there the name is looked at just before the rename.
NewFileOutcome renameIfFree(const QByteArray& from, const QByteArray& to, QString* reason)
{
    // The kernel checks and renames in one step, so a file created by another program at the same
    // moment is not replaced.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return NewFileOutcome::saved;
    }
    if (errno == EEXIST) {
        return NewFileOutcome::nameTaken;
    }
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
        // A hard link also fails when the name exists, which keeps check and naming in one step.
        // The file briefly has both names until the temporary one is removed.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return NewFileOutcome::saved;
        }
        if (errno == EEXIST) {
            return NewFileOutcome::nameTaken;
        }
        if (errno == EPERM || errno == ENOTSUP || errno == ENOSYS) {
            struct stat info {
            };
            // lstat does not follow links, so a dangling link counts as a taken name.
            if (::lstat(to.constData(), &info) == 0) {
                return NewFileOutcome::nameTaken;
            }
            if (::rename(from.constData(), to.constData()) == 0) {
                return NewFileOutcome::saved;
            }
        }
    }
    *reason = systemError(errno);
    return NewFileOutcome::failed;
}

} // namespace

bool saveFile(const QString& filePath, const QByteArray& bytes, QString* error)
{
    // A link is followed to the file it names, as far as links go, even when that file does not exist.
    QFileInfo existing(filePath);
    QString finalPath = filePath;
    // The depth limit ends the walk when links form a circle. The final path also decides where
    // the temporary file goes, since a rename cannot cross from one file system to another.
    for (int depth = 0; existing.isSymLink() && depth < 128; ++depth) {
        existing.setFile(existing.symLinkTarget());
        finalPath = existing.filePath();
    }
    const QByteArray native = QFile::encodeName(finalPath);
    QString reason;
    // Said plainly, rather than as "Permission denied" for the folder.
    if (::access(native.constData(), F_OK) == 0 && ::access(native.constData(), W_OK) != 0) {
        if (error) {
            *error = errno == EROFS ? QStringLiteral("the disk that holds it is read-only")
                                    : QStringLiteral("the file is read-only");
        }
        return false;
    }
    // The file keeps its permissions; a new one gets the usual ones.
    struct stat info {
    };
    const bool exists = ::stat(native.constData(), &info) == 0;
    QByteArray temporary;
    // The mask drops the file type bits, turning 0100644 into 0644. When no file exists the mode
    // is 0 and goes unused, because keepMode is false.
    if (writeTemporary(finalPath, bytes, info.st_mode & 07777, exists, &temporary, &reason)) {
        if (::rename(temporary.constData(), native.constData()) == 0) {
            syncFolderOf(native);
            return true;
        }
        reason = systemError(errno);
        ::unlink(temporary.constData());
    }
    if (error) {
        *error = reason;
    }
    return false;
}

NewFileOutcome saveNewFile(const QString& filePath, const QByteArray& bytes, QString* error)
{
    QString reason;
    QByteArray temporary;
    if (!writeTemporary(filePath, bytes, 0, false, &temporary, &reason)) {
        if (error) {
            *error = reason;
        }
        return NewFileOutcome::failed;
    }
    const QByteArray native = QFile::encodeName(filePath);
    // For a taken name renameIfFree leaves the reason unset, so that case gets its own text below.
    const NewFileOutcome outcome = renameIfFree(temporary, native, &reason);
    if (outcome == NewFileOutcome::saved) {
        syncFolderOf(native);
        return outcome;
    }
    ::unlink(temporary.constData());
    if (error) {
        *error
            = outcome == NewFileOutcome::nameTaken ? QStringLiteral("something else has that name") : reason;
    }
    return outcome;
}

QString targetOfTemporaryFile(const QString& name)
{
    // "notes.txt.tolvane-temp-aB3xY9" gives "notes.txt". The escape makes the infix's dot literal,
    // and at least one character must stand before it.
    static const QRegularExpression temporary(QStringLiteral("^(.+)")
        + QRegularExpression::escape(kTemporaryInfix) + QStringLiteral("[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = temporary.match(name);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace Platform
