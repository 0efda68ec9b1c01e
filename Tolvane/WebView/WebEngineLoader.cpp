/*
 * Holds one on-demand loader that module(), loadedModule(), errorString() and
 * setModuleForTesting() share; only module() asks for a load.
 */
#include "WebView/WebEngineLoader.h"

#include "Platform/ModuleLoader.h"

namespace WebEngineLoader
{

namespace
{

// Built on the first call rather than at program start, then kept, so every caller meets the same
// loader.
Platform::ModuleLoader::OnDemand<WebEngineApi::Module>& state()
{
    static Platform::ModuleLoader::OnDemand<WebEngineApi::Module> s(
        kFileName, WebEngineApi::kEntryName, WebEngineApi::kVersion);
    return s;
}

} // namespace

QStringList candidatePaths()
{
    return Platform::ModuleLoader::candidatePaths(kFileName);
}

WebEngineApi::Module* module()
{
    return state().module();
}

WebEngineApi::Module* loadedModule()
{
    return state().loaded();
}

QString errorString()
{
    return state().errorString();
}

void setModuleForTesting(WebEngineApi::Module* module)
{
    state().setForTesting(module);
}

} // namespace WebEngineLoader
