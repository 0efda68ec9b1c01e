#pragma once

#include "GlobalShortcuts/ShortcutStore.h"

#include <QVariantMap>

// Shortcut storage in memory; `failWrites` makes every write fail as on a full disk.
class FakeShortcutStore : public GlobalShortcuts::ShortcutStore
{
public:
    QVariant object(const QString& key) const override { return values.value(key); }
    bool set(const QString& key, const QVariant& value) override
    {
        if (failWrites) {
            return false;
        }
        values.insert(key, value);
        return true;
    }
    bool remove(const QString& key) override
    {
        if (failWrites) {
            return false;
        }
        values.remove(key);
        return true;
    }

    QVariantMap values;
    bool failWrites = false;
};
