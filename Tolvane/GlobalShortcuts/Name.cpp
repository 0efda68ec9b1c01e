/*
 * Makes names, storing a default where nothing is stored yet, and holds the application's two
 * shortcuts as function-local statics, registered on first use.
 */
#include "GlobalShortcuts/Name.h"

#include "GlobalShortcuts/GlobalShortcuts.h"

namespace GlobalShortcuts
{

Name::Name(
    const QString& rawValue, const std::optional<Shortcut>& defaultShortcut, const QString& description)
    : m_rawValue(rawValue)
    , m_defaultShortcut(defaultShortcut)
    , m_description(description)
{
    // A cleared name that has a default keeps false under its key, which counts as stored, so the
    // default does not come back at the next start.
    if (m_defaultShortcut && !userDefaultsContains(*this)) {
        setShortcut(m_defaultShortcut, *this);
    }
}

std::optional<Shortcut> Name::shortcut() const
{
    return getShortcut(*this);
}

const Name& Name::popUpShortcut()
{
    static const Name name(QStringLiteral("popUpShortcut"),
        Shortcut::fromKey(Key::t, Qt::ShiftModifier | Qt::ControlModifier), QStringLiteral("Show Tolvane"));
    return name;
}

const Name& Name::searchBarShortcut()
{
    static const Name name(QStringLiteral("searchBarShortcut"),
        Shortcut::fromKey(Key::r, Qt::ShiftModifier | Qt::ControlModifier),
        QStringLiteral("Open the search bar"));
    return name;
}

} // namespace GlobalShortcuts
