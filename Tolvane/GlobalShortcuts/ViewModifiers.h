#pragma once

#include "GlobalShortcuts/GlobalShortcuts.h"

#include <functional>

class QWidget;

namespace GlobalShortcuts
{

// Runs the action for each key-down and key-up of the name's shortcut while the view is shown.
void onKeyboardShortcut(QWidget* view, const Name& name, std::function<void(EventType)> action);
// Runs the action for each event of one type while the view is shown.
void onKeyboardShortcut(QWidget* view, const Name& name, EventType type, std::function<void()> action);

} // namespace GlobalShortcuts
