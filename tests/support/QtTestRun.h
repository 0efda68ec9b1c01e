#pragma once

#include <functional>

// Runs the Google tests of a Qt test binary: a QApplication on the offscreen platform with a private,
// throw-away HOME (so no test can read or write the real user's settings or keyring) and the web
// engine's switches for the test rig. `beforeApplication` runs just before the application object
// is made, for what must be set up before it (a URL scheme of the program's own, say).
int runQtTests(int argc, char** argv, const std::function<void()>& beforeApplication = {});
