#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace Platform
{

// One entry of the desktop portal's shortcut lists (D-Bus type (sa{sv})): an id and its properties
// ("description", "preferred_trigger", "trigger_description").
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcuts = QList<PortalShortcut>;

inline QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// Makes the two types known to Qt's D-Bus marshalling; safe to call more than once.
void registerPortalShortcutTypes();

} // namespace Platform

Q_DECLARE_METATYPE(Platform::PortalShortcut)
Q_DECLARE_METATYPE(Platform::PortalShortcuts)
