#pragma once

#include "GlobalShortcuts/Shortcut.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace GlobalShortcuts
{

// The name of a global shortcut; it forms the shortcut's storage key. Names are equal when their raw
// values are, whatever their defaults.
class Name
{
public:
    Name() = default;
    // With a default: when nothing at all is stored under the name yet, the default is stored and
    // registered at once (and the change is announced). The description says in a few words what the
    // shortcut does, for a desktop that lists the program's shortcuts to the user.
    explicit Name(const QString& rawValue, const std::optional<Shortcut>& defaultShortcut = std::nullopt,
        const QString& description = {});
    static Name fromRawValue(const QString& rawValue) { return Name(rawValue); }

    const QString& rawValue() const { return m_rawValue; }
    const std::optional<Shortcut>& defaultShortcut() const { return m_defaultShortcut; }
    const QString& description() const { return m_description; }
    // The stored shortcut, read anew at every call.
    std::optional<Shortcut> shortcut() const;

    bool operator==(const Name& other) const { return m_rawValue == other.m_rawValue; }

    // The application's two global shortcuts, made on first use: the pop-up hot key (default ⇧⌘T)
    // and the search-bar hot key (default ⇧⌘R).
    static const Name& popUpShortcut();
    static const Name& searchBarShortcut();

private:
    QString m_rawValue;
    std::optional<Shortcut> m_defaultShortcut;
    QString m_description;
};

inline size_t qHash(const Name& name, size_t seed = 0)
{
    return ::qHash(name.rawValue(), seed);
}

} // namespace GlobalShortcuts

Q_DECLARE_METATYPE(GlobalShortcuts::Name)
