#pragma once

#include <QByteArray>
#include <QString>

namespace Platform
{

// Writes `bytes` as the whole new content of `filePath`, all or nothing: the bytes go to a temporary
// file beside it, which replaces the old file only once every byte is on disk. On failure (disk full,
// no such folder, no permission) the old file is left as it was, the reason is put in `error` and the
// answer is false; a short write never counts as success.
bool saveFile(const QString& filePath, const QByteArray& bytes, QString* error = nullptr);

} // namespace Platform
