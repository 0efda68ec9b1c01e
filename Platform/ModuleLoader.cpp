/*
 * Tries a module's possible paths in order: open the file, resolve its entry, then ask the
 * caller's `accept`. The first to pass all three ends the search; otherwise the collected reasons
 * become the error.
 */
#include "Platform/ModuleLoader.h"

#include "Platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Platform::ModuleLoader
{

QStringList candidatePaths(const char* fileName)
{
    // applicationDirPath() needs the application object. Without one the list is empty and load()
    // fails.
    if (QCoreApplication::instance() == nullptr) {
        return {};
    }
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString name = QString::fromLatin1(fileName);
    return { programDir.filePath(name),
        QDir::cleanPath(programDir.filePath(QStringLiteral(TOLVANE_MODULE_RELATIVE_DIR "/") + name)) };
}

bool load(const char* fileName, const char* entryName, const std::function<bool(QFunctionPointer)>& accept,
    QString& error)
{
    QStringList reasons;
    const QStringList paths = candidatePaths(fileName);
    for (const QString& path : paths) {
        // An absent file adds no reason, so an empty `reasons` after the loop means that no
        // candidate existed.
        if (!QFileInfo::exists(path)) {
            continue;
        }
        QLibrary library(path);
        // Set before load() to take effect: the object the entry returns lives in the library's
        // memory and must outlast this local QLibrary.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        const QFunctionPointer entry = library.resolve(entryName);
        if (entry == nullptr) {
            reasons << QStringLiteral("%1 has no entry point").arg(path);
            continue;
        }
        // OnDemand's `accept` calls the entry and stores the module itself, so success needs no
        // further step here.
        if (!accept(entry)) {
            reasons << QStringLiteral("%1 is of another version of the program").arg(path);
            continue;
        }
        error.clear();
        return true;
    }
    error = reasons.isEmpty() ? QStringLiteral("%1 was not found in %2")
                                    .arg(QString::fromLatin1(fileName), paths.join(QStringLiteral(", ")))
                              : reasons.join(QStringLiteral("; "));
    TOLVANE_REPORT(error);
    return false;
}

} // namespace Platform::ModuleLoader
