// Compiled into each test that links the network module: the program's loader hands out the linked
// module instead of looking for one on disk.
#include "Platform/HttpModule.h"

namespace
{

const bool kLinked = [] {
    HttpModule::setModuleForTesting(tolvane_http_module());
    return true;
}();

} // namespace
