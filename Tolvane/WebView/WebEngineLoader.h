#pragma once

#include "WebEngine/WebEngineApi.h"

#include <QString>
#include <QStringList>

// Finds and loads the browser-engine module on first need. It is looked for beside the executable
// first (the build tree), then in the installation's library folder found relative to the executable
// (bin/../lib/tolvane), so a moved or packaged installation finds its own module. Never in a place
// named by the environment, so nothing but the user's own files decides which code runs. A module that is
// missing, broken or of another version is reported once and the program goes on without pages.
namespace WebEngineLoader
{

inline constexpr const char* kFileName = "libtolvane_web.so";

// The module, loaded now if it is not yet; null when it cannot be loaded (see errorString()).
WebEngineApi::Module* module();
// The module when it is loaded already; never loads it.
WebEngineApi::Module* loadedModule();
// Why the module could not be loaded (empty before a failed attempt).
QString errorString();
// The files tried, in order.
QStringList candidatePaths();

// Tests that link the module use it directly instead of loading it.
void setModuleForTesting(WebEngineApi::Module* module);

} // namespace WebEngineLoader
