#pragma once

#include "Platform/HotKeys/HotKeyBackend.h"

// Which hot-key backend the desktop gets: the one place that knows the backends.
namespace Platform::HotKeys
{

// A new backend, owned by `parent` (never none): on a Wayland session whose desktop portal offers global
// shortcuts, the portal's; else the X11 one when the application runs on X11; otherwise one that refuses
// every registration. Each backend keeps its own ids and its own event handler.
HotKeyBackend* create(QObject* parent);

// The process's backend, made by `create` on first use and owned by the application object, so X11
// grabs are released while its X connection still exists.
HotKeyBackend& shared();
// Tests put a backend of their own in place of the shared one; none goes back to the real one.
void setSharedForTesting(HotKeyBackend* backend);

} // namespace Platform::HotKeys
