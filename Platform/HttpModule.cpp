#include "Platform/HttpModule.h"

#include "Platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QTimer>

namespace HttpModule
{
namespace
{

struct State {
    HttpApi::Module* module = nullptr;
    bool attempted = false;
    QString error;
};

State& state()
{
    static State s;
    return s;
}

HttpApi::Module* tryLoad(const QString& path, QString& error)
{
    QLibrary library(path);
    // Qt Network keeps its own threads and caches: the module stays for the whole run.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        error = library.errorString();
        return nullptr;
    }
    auto entry = reinterpret_cast<HttpApi::EntryFunction>(library.resolve(HttpApi::kEntryName));
    if (entry == nullptr) {
        error = QStringLiteral("%1 has no entry point").arg(path);
        return nullptr;
    }
    HttpApi::Module* module = entry();
    if (module == nullptr || module->version() != HttpApi::kVersion) {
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

HttpApi::Module* module()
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

bool isLoaded()
{
    return state().module != nullptr;
}

QString errorString()
{
    return state().error;
}

void send(const HttpApi::Request& request, QObject* context, std::function<void(const HttpApi::Reply&)> done)
{
    if (HttpApi::Module* loaded = module()) {
        loaded->send(request, context, std::move(done));
        return;
    }
    HttpApi::Reply reply;
    reply.errorString = QStringLiteral("The network is not available: %1").arg(errorString());
    QTimer::singleShot(0, context, [done = std::move(done), reply] { done(reply); });
}

void setModuleForTesting(HttpApi::Module* module)
{
    State& s = state();
    s.module = module;
    s.attempted = module != nullptr;
    s.error.clear();
}

} // namespace HttpModule
