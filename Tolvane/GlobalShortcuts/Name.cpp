#include "GlobalShortcuts/Name.h"

#include "GlobalShortcuts/GlobalShortcuts.h"

namespace GlobalShortcuts
{

Name::Name(const QString& rawValue, const std::optional<Shortcut>& defaultShortcut)
    : m_rawValue(rawValue)
    , m_defaultShortcut(defaultShortcut)
{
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
    static const Name name(
        QStringLiteral("popUpShortcut"), Shortcut::fromKey(Key::t, Qt::ShiftModifier | Qt::ControlModifier));
    return name;
}

const Name& Name::searchBarShortcut()
{
    static const Name name(QStringLiteral("searchBarShortcut"),
        Shortcut::fromKey(Key::r, Qt::ShiftModifier | Qt::ControlModifier));
    return name;
}

} // namespace GlobalShortcuts
