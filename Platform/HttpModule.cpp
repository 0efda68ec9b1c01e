/*
 * Hands each request to the network module held by one process-wide on-demand loader. Only
 * module(), and send() through it, can trigger loading; isLoaded() and errorString() just read
 * what the loader already holds.
 */
#include "Platform/HttpModule.h"

#include "Platform/ModuleLoader.h"

#include <QPointer>
#include <QTimer>

namespace HttpModule
{
namespace
{

Platform::ModuleLoader::OnDemand<HttpApi::Module>& state()
{
    static Platform::ModuleLoader::OnDemand<HttpApi::Module> s(
        kFileName, HttpApi::kEntryName, HttpApi::kVersion);
    return s;
}

} // namespace

QStringList candidatePaths()
{
    return Platform::ModuleLoader::candidatePaths(kFileName);
}

HttpApi::Module* module()
{
    return state().module();
}

bool isLoaded()
{
    return state().loaded() != nullptr;
}

QString errorString()
{
    return state().errorString();
}

void send(const HttpApi::Request& request, QObject* context, std::function<void(const HttpApi::Reply&)> done)
{
    if (HttpApi::Module* loaded = module()) {
        loaded->send(request, context, std::move(done));
        return;
    }
    HttpApi::Reply reply;
    reply.errorString = QStringLiteral("The network is not available: %1").arg(errorString());
    // The zero timer delivers the failure from the event loop, so `done` never runs inside send().
    // With `context` as receiver, the call is dropped if that object dies first.
    QTimer::singleShot(0, context, [done = std::move(done), reply] { done(reply); });
}

void setModuleForTesting(HttpApi::Module* module)
{
    state().setForTesting(module);
}

} // namespace HttpModule
