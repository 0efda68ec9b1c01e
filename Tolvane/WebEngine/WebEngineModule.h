#pragma once

#include "WebView/WebEngineApi.h"

// The module's entry, for programs (tests, benchmarks) that link the module instead of loading it.
extern "C" WebEngineApi::Module* tolvane_web_engine_module();
