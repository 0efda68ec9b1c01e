/*
 * Answers whether a site profile exists without ever loading the engine module.
 */
#include "WebEngine/SiteProfile.h"

#include "WebView/WebEngineLoader.h"

namespace SiteProfile
{

bool exists()
{
    WebEngineApi::Module* module = WebEngineLoader::loadedModule();
    return module != nullptr && module->siteProfileExists();
}

} // namespace SiteProfile
