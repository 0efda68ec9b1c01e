#pragma once

#include <QString>

namespace Platform {

// One diagnostic line on standard error: "Q$: <source file name without extension>.<function> <message>".
// Callers never pass secrets, typed text or full URLs with their query.
void logLine(const char* file, const char* function, const QString& message);

} // namespace Platform

#define TOLVANE_LOG(message) ::Platform::logLine(__FILE__, __func__, (message))
