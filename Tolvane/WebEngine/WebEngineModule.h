#pragma once

#include "WebEngine/WebEngineApi.h"

// The module's entry, for programs (tests, benchmarks) that link the module instead of loading it.
extern "C" WebEngineApi::Module* tolvane_web_engine_module();
// Tests that link the module shorten the wait for a page archive that never starts (a minute).
extern "C" void tolvane_web_engine_set_archive_start_timeout_for_testing(int ms);
