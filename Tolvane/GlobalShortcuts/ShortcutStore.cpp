/*
 * Forwards shortcut values to the application's user defaults, unless a test has set a store of
 * its own.
 */
#include "GlobalShortcuts/ShortcutStore.h"

#include "Platform/UserDefaults.h"

namespace GlobalShortcuts
{
namespace
{

ShortcutStore*& testingStore()
{
    static ShortcutStore* store = nullptr;
    return store;
}

class UserDefaultsShortcutStore : public ShortcutStore
{
public:
    QVariant object(const QString& key) const override
    {
        return Platform::UserDefaults::standard().object(key);
    }
    bool set(const QString& key, const QVariant& value) override
    {
        return Platform::UserDefaults::standard().set(key, value);
    }
    bool remove(const QString& key) override { return Platform::UserDefaults::standard().remove(key); }
};

} // namespace

// The override is looked up on each call, so a reference kept from earlier still leads to the
// previous store.
ShortcutStore& ShortcutStore::standard()
{
    if (ShortcutStore* store = testingStore()) {
        return *store;
    }
    static UserDefaultsShortcutStore store;
    return store;
}

// The store is not owned and must outlive its use; null brings back the user defaults.
void ShortcutStore::setStandardForTesting(ShortcutStore* store)
{
    testingStore() = store;
}

} // namespace GlobalShortcuts
