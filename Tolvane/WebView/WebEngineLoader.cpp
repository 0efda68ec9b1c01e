#include "WebView/WebEngineLoader.h"

#include "Platform/ModuleLoader.h"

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

} // namespace

QStringList candidatePaths()
{
    return Platform::ModuleLoader::candidatePaths(kFileName);
}

WebEngineApi::Module* module()
{
    State& s = state();
    if (s.module != nullptr || s.attempted) {
        return s.module;
    }
    s.attempted = true;
    s.module = Platform::ModuleLoader::load<WebEngineApi::Module>(
        kFileName, WebEngineApi::kEntryName, WebEngineApi::kVersion, s.error);
    return s.module;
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
