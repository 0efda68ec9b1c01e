// Compiled into each test that links the web engine module: the program's loader hands out the linked
// module instead of looking for one on disk.
#include "WebEngine/WebEngineModule.h"
#include "WebView/WebEngineLoader.h"

namespace
{

const bool kLinked = [] {
    WebEngineLoader::setModuleForTesting(tolvane_web_engine_module());
    return true;
}();

} // namespace
