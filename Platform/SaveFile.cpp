#include "Platform/SaveFile.h"

#include <QSaveFile>

namespace Platform
{

bool saveFile(const QString& filePath, const QByteArray& bytes, QString* error)
{
    QSaveFile file(filePath);
    QString reason;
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
