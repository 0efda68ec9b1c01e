/*
 * Holds what the hot-key backends share: one handler that deliver calls for presses and releases,
 * a default translation of Qt key events to Carbon key codes, and the triggers the desktop
 * reported. Those triggers live in one map for the whole process, keyed by key code and modifiers,
 * so the static lookup needs no backend instance.
 */
#include "Platform/HotKeys/HotKeyBackend.h"

#include "Platform/HotKeys/HotKeysKeyMap.h"

#include <QKeyEvent>

#include <map>

namespace Platform
{
namespace
{

std::map<std::pair<qint64, qint64>, QString>& reportedTriggers()
{
    static std::map<std::pair<qint64, qint64>, QString> triggers;
    return triggers;
}

} // namespace

HotKeyBackend::HotKeyBackend(QObject* parent)
    : QObject(parent)
{
}

HotKeyBackend::~HotKeyBackend() = default;

std::optional<qint64> HotKeyBackend::carbonKeyCodeForKeyEvent(const QKeyEvent& event) const
{
    return HotKeysKeyMap::carbonKeyCodeForQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

void HotKeyBackend::setEventHandler(EventHandler handler)
{
    m_handler = std::move(handler);
}

void HotKeyBackend::deliver(quint32 id, bool pressed)
{
    // Calling an empty std::function would throw, so an event without a handler is dropped.
    if (m_handler) {
        m_handler(id, pressed);
    }
}

std::optional<QString> HotKeyBackend::reportedTrigger(qint64 carbonKeyCode, qint64 carbonModifiers)
{
    const auto& triggers = reportedTriggers();
    const auto it = triggers.find({ carbonKeyCode, carbonModifiers });
    return it == triggers.end() ? std::nullopt : std::optional<QString>(it->second);
}

// A later report for the same combination replaces the earlier one; forgetting an absent one does
// nothing.
void HotKeyBackend::setReportedTrigger(
    qint64 carbonKeyCode, qint64 carbonModifiers, const std::optional<QString>& trigger)
{
    if (trigger) {
        reportedTriggers()[{ carbonKeyCode, carbonModifiers }] = *trigger;
    } else {
        reportedTriggers().erase({ carbonKeyCode, carbonModifiers });
    }
}

} // namespace Platform
