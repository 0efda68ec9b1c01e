#pragma once

#include <QByteArray>
#include <QString>

namespace Platform
{

// Writes `bytes` as the whole new content of `filePath`, all or nothing: the bytes go to a temporary
// file beside it, which replaces the old file only once every byte is on disk. A link at `filePath` is
// followed, so the file it points at is the one replaced. On failure (disk full, no such folder, no
// permission) the old file is left as it was, the reason is put in `error` and the answer is false; a
// short write never counts as success.
bool saveFile(const QString& filePath, const QByteArray& bytes, QString* error = nullptr);

// Writes a file that must be new: made under a temporary name in the folder (never through a link),
// then given the name `filePath` only if nothing has it, so nothing there is followed or replaced.
enum class NewFileOutcome { saved, nameTaken, failed };
NewFileOutcome saveNewFile(const QString& filePath, const QByteArray& bytes, QString* error = nullptr);

// The name of the file a temporary file of the two writers above was made for, when `name` is one:
// "<that name>.tolvane-temp-" and six letters or digits. Only a writer cut short leaves one behind,
// and no user picks such a name by chance. Empty for any other name.
QString targetOfTemporaryFile(const QString& name);

} // namespace Platform
