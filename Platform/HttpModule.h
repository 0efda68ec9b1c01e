#pragma once

#include "Platform/HttpApi.h"

#include <QString>
#include <QStringList>

// Finds and loads the network module on first need: beside the executable first (the build tree),
// then in the installation's library folder found relative to the executable. Never in a place named
// by the environment. A module that is missing, broken or of another version is reported once, and
// every request then fails with that reason.
namespace HttpModule
{

inline constexpr const char* kFileName = "libtolvane_http.so";

// The module, loaded now if it is not yet; null when it cannot be loaded (see errorString()).
HttpApi::Module* module();
// Whether the module has been loaded (a program that sent nothing has not).
bool isLoaded();
QString errorString();
QStringList candidatePaths();

// Sends through the module; without it, `done` hears a failure with the reason, later.
void send(const HttpApi::Request& request, QObject* context, std::function<void(const HttpApi::Reply&)> done);

// Tests that link the module use it directly instead of loading it.
void setModuleForTesting(HttpApi::Module* module);

} // namespace HttpModule

// The entry of the module, for programs (tests) that link it instead of loading it.
extern "C" HttpApi::Module* tolvane_http_module();
