#include "GlobalShortcuts/ShortcutStore.h"

#if __has_include("Platform/UserDefaults.h")
#include "Platform/UserDefaults.h"
#define TOLVANE_HAS_USER_DEFAULTS 1
#endif

namespace GlobalShortcuts {
namespace {

ShortcutStore*& testingStore()
{
    static ShortcutStore* store = nullptr;
    return store;
}

#ifdef TOLVANE_HAS_USER_DEFAULTS
class UserDefaultsShortcutStore : public ShortcutStore {
public:
    QVariant object(const QString& key) const override { return Platform::UserDefaults::standard().object(key); }
    bool set(const QString& key, const QVariant& value) override
    {
        return Platform::UserDefaults::standard().set(key, value);
    }
    bool remove(const QString& key) override { return Platform::UserDefaults::standard().remove(key); }
};
#else
// Until the application's user defaults exist, shortcuts live for the process only.
class UserDefaultsShortcutStore : public ShortcutStore {
public:
    QVariant object(const QString& key) const override { return m_values.value(key); }
    bool set(const QString& key, const QVariant& value) override
    {
        m_values.insert(key, value);
        return true;
    }
    bool remove(const QString& key) override
    {
        m_values.remove(key);
        return true;
    }

private:
    QVariantMap m_values;
};
#endif

} // namespace

ShortcutStore& ShortcutStore::standard()
{
    if (ShortcutStore* store = testingStore()) {
        return *store;
    }
    static UserDefaultsShortcutStore store;
    return store;
}

void ShortcutStore::setStandardForTesting(ShortcutStore* store)
{
    testingStore() = store;
}

} // namespace GlobalShortcuts
