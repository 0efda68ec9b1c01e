#include "Platform/HttpModule.h"

#include "Platform/ModuleLoader.h"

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

} // namespace

QStringList candidatePaths()
{
    return Platform::ModuleLoader::candidatePaths(kFileName);
}

HttpApi::Module* module()
{
    State& s = state();
    if (s.module != nullptr || s.attempted) {
        return s.module;
    }
    s.attempted = true;
    s.module = Platform::ModuleLoader::load<HttpApi::Module>(
        kFileName, HttpApi::kEntryName, HttpApi::kVersion, s.error);
    return s.module;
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
