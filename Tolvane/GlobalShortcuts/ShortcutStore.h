#pragma once

#include <QString>
#include <QVariant>

namespace GlobalShortcuts
{

// Where named shortcuts are kept: the application's user defaults, with typed values (text, number,
// Boolean). Tests put an in-memory store in its place.
class ShortcutStore
{
public:
    virtual ~ShortcutStore() = default;
    // The stored value (bool, integer, double or text), or an invalid variant when nothing is stored.
    virtual QVariant object(const QString& key) const = 0;
    // False when the value could not be written.
    virtual bool set(const QString& key, const QVariant& value) = 0;
    virtual bool remove(const QString& key) = 0;

    static ShortcutStore& standard();
    static void setStandardForTesting(ShortcutStore* store);
};

} // namespace GlobalShortcuts
