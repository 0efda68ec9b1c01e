#pragma once

#include <QString>

namespace Platform
{

// The environment variable that switches the debug lines on (TOLVANE_DEBUG=1). Without it the program
// writes only the problems a user must know about.
inline constexpr const char* kDebugVariable = "TOLVANE_DEBUG";

// True when TOLVANE_DEBUG is set to anything but the empty text or "0"; read at every call.
bool debugOutputEnabled();

// One debug line on standard error, only when debug output is on:
// "Q$: <source file name without extension>.<function> <message>".
// Callers never pass secrets, typed text or full URLs with their query.
void logLine(const char* file, const char* function, const QString& message);

// The same line, always written: a failure the user must know about (a refused hot key, a settings
// file moved aside, no keyring, a missing web-engine module).
void reportLine(const char* file, const char* function, const QString& message);

} // namespace Platform

#define TOLVANE_LOG(message) ::Platform::logLine(__FILE__, __func__, (message))
#define TOLVANE_REPORT(message) ::Platform::reportLine(__FILE__, __func__, (message))
