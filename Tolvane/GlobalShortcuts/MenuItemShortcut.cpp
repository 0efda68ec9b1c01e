/*
 * Keeps the key sequence of a QAction in step with the shortcut stored for a name. A binding
 * object, made as a child of the action, listens for announced changes and reads the stored
 * shortcut again when its own name is the one announced.
 */
#include "GlobalShortcuts/MenuItemShortcut.h"

#include "GlobalShortcuts/GlobalShortcuts.h"

#include <QAction>
#include <QPointer>

namespace GlobalShortcuts
{
namespace
{

const char* const kBindingObjectName = "GlobalShortcutsMenuItemBinding";

// The item's one change observation; a child of the item, so it ends with the item.
class Binding : public QObject
{
public:
    Binding(QAction* item, const Name& name)
        : QObject(item)
        , m_name(name)
    {
        setObjectName(QLatin1String(kBindingObjectName));
        connect(&Notifications::defaultCenter(), &Notifications::shortcutByNameDidChange, this,
            [this, item](const Name& changed) {
                if (changed.rawValue() == m_name.rawValue()) {
                    setShortcut(item, Shortcut::fromName(m_name));
                }
            });
    }

private:
    Name m_name;
};

void endBinding(QAction* item)
{
    // Without a binding the search gives null, and deleting null does nothing. Deleting the
    // binding also drops its connection.
    delete item->findChild<Binding*>(QLatin1String(kBindingObjectName), Qt::FindDirectChildrenOnly);
}

} // namespace

void clearShortcut(QAction* item)
{
    item->setShortcut(QKeySequence());
}

void setShortcut(QAction* item, const std::optional<Shortcut>& shortcut)
{
    if (!shortcut) {
        clearShortcut(item);
        return;
    }
    item->setShortcut(shortcut->keySequence());
}

void setShortcutForName(QAction* item, const std::optional<Name>& name)
{
    if (!name) {
        clearShortcut(item);
        endBinding(item);
        return;
    }
    setShortcut(item, Shortcut::fromName(*name));
    // Must come before the new binding is made: both carry the same object name, so a later search
    // could find the wrong one.
    endBinding(item);
    new Binding(item, *name);
}

} // namespace GlobalShortcuts
