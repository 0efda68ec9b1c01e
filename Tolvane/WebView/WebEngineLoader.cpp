#include "WebView/WebEngineLoader.h"

#include "Platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace WebEngineLoader
{

namespace
{

struct State {
    WebEngineApi::Module* module = nullptr;
    bool attempted = false;
    QString error;
};

State& state()
{
    static State s;
    return s;
}

WebEngineApi::Module* tryLoad(const QString& path, QString& error)
{
    QLibrary library(path);
    // Chromium keeps threads and state for the whole run: the module is never unloaded.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        error = library.errorString();
        return nullptr;
    }
    auto entry = reinterpret_cast<WebEngineApi::EntryFunction>(library.resolve(WebEngineApi::kEntryName));
    if (entry == nullptr) {
        error = QStringLiteral("%1 has no entry point").arg(path);
        return nullptr;
    }
    WebEngineApi::Module* module = entry();
    if (module == nullptr || module->version() != WebEngineApi::kVersion) {
        error = QStringLiteral("%1 is of another version of the program").arg(path);
        return nullptr;
    }
    return module;
}

} // namespace

QStringList candidatePaths()
{
    if (QCoreApplication::instance() == nullptr) {
        return {};
    }
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString fileName = QString::fromLatin1(kFileName);
    return { programDir.filePath(fileName),
        QDir::cleanPath(programDir.filePath(QStringLiteral(TOLVANE_MODULE_RELATIVE_DIR "/") + fileName)) };
}

WebEngineApi::Module* module()
{
    State& s = state();
    if (s.module != nullptr || s.attempted) {
        return s.module;
    }
    s.attempted = true;
    QStringList reasons;
    for (const QString& path : candidatePaths()) {
        if (!QFileInfo::exists(path)) {
            continue;
        }
        QString error;
        s.module = tryLoad(path, error);
        if (s.module != nullptr) {
            s.error.clear();
            return s.module;
        }
        reasons << error;
    }
    s.error = reasons.isEmpty()
        ? QStringLiteral("%1 was not found in %2")
              .arg(QString::fromLatin1(kFileName), candidatePaths().join(QStringLiteral(", ")))
        : reasons.join(QStringLiteral("; "));
    TOLVANE_REPORT(s.error);
    return nullptr;
}

WebEngineApi::Module* loadedModule()
{
    return state().module;
}

QString errorString()
{
    return state().error;
}

void setModuleForTesting(WebEngineApi::Module* module)
{
    State& s = state();
    s.module = module;
    s.attempted = module != nullptr;
    s.error.clear();
}

} // namespace WebEngineLoader
