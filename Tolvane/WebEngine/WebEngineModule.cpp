// The browser-engine module: every use of Qt WebEngine in the program lives in this folder, behind the
// interfaces of WebEngine/WebEngineApi.h. It links none of the program's own code; these two functions
// are all it shows to the outside.
#include "WebEngine/WebEngineModule.h"

#include "WebEngine/LocalPageSchemeHandler.h"
#include "WebEngine/ModuleImpl.h"
#include "WebEngine/PageArchive.h"

extern "C" Q_DECL_EXPORT void tolvane_web_engine_set_archive_start_timeout_for_testing(int ms)
{
    PageArchive::setStartTimeoutMs(ms);
}

extern "C" Q_DECL_EXPORT WebEngineApi::Module* tolvane_web_engine_module()
{
    static ModuleImpl* module = [] {
        LocalPageSchemeHandler::registerScheme();
        return new ModuleImpl;
    }();
    return module;
}
