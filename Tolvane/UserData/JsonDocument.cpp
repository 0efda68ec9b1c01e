#include "UserData/JsonDocument.h"

#include <QSaveFile>

JsonDocument JsonDocument::fromContents(const QByteArray& bytes)
{
    return JsonDocument { QString::fromUtf8(bytes) };
}

bool JsonDocument::writeTo(const QString& filePath, QString* error) const
{
    QSaveFile file(filePath);
    const QByteArray bytes = contents();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}
