/*
 * Builds a document from UTF-8 bytes and saves one through Platform::saveFile(), passing its
 * result on unchanged.
 */
#include "UserData/JsonDocument.h"

#include "Platform/SaveFile.h"

JsonDocument JsonDocument::fromContents(const QByteArray& bytes)
{
    return JsonDocument { QString::fromUtf8(bytes) };
}

bool JsonDocument::writeTo(const QString& filePath, QString* error) const
{
    return Platform::saveFile(filePath, contents(), error);
}
