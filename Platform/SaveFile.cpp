#include "Platform/SaveFile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

namespace Platform
{

bool saveFile(const QString& filePath, const QByteArray& bytes, QString* error)
{
    QSaveFile file(filePath);
    QString reason;
    // Said plainly, rather than as "Existing file <the whole path> is not writable".
    const QByteArray native = QFile::encodeName(filePath);
    if (::access(native.constData(), F_OK) == 0 && ::access(native.constData(), W_OK) != 0) {
        if (error) {
            *error = errno == EROFS ? QStringLiteral("the disk that holds it is read-only")
                                    : QStringLiteral("the file is read-only");
        }
        return false;
    }
    // Unbuffered: a buffered write that the disk cannot take fails only in the flush on commit, which
    // commit does not check, so a cut-off file would replace the old one and count as saved.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
    } else if (const qint64 written = file.write(bytes); written != bytes.size()) {
        reason = written < 0 ? file.errorString()
                             : QStringLiteral("only %1 of %2 bytes could be written (is the disk full?)")
                                   .arg(written)
                                   .arg(bytes.size());
    } else if (!file.commit()) {
        reason = file.errorString();
    } else {
        return true;
    }
    file.cancelWriting();
    if (error) {
        *error = reason;
    }
    return false;
}

} // namespace Platform
