#pragma once

#include "GlobalShortcuts/Name.h"
#include "GlobalShortcuts/Shortcut.h"

#include <optional>

class QAction;

// A menu item whose key sequence follows the shortcut stored for a name.
namespace GlobalShortcuts
{

// Binds the item to the name (showing its stored shortcut now and after every change of it), or with
// none unbinds and clears it. Binding another name replaces the earlier binding.
void setShortcutForName(QAction* item, const std::optional<Name>& name);
// Shows the shortcut on the item, or clears it; a binding stays and overwrites this at the next change.
void setShortcut(QAction* item, const std::optional<Shortcut>& shortcut);
void clearShortcut(QAction* item);

} // namespace GlobalShortcuts
