#pragma once

#include "Platform/EventMonitor.h"
#include "Platform/HotKeys/CarbonKeyCodes.h"

#include <QIcon>
#include <QKeySequence>
#include <QMessageBox>
#include <QString>
#include <Qt>

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace GlobalShortcuts
{

// Carbon modifier bits. Command is the Ctrl key, Control the Super key, Option the Alt key.
inline constexpr qint64 kCarbonCommand = Platform::CarbonModifier::command;
inline constexpr qint64 kCarbonShift = Platform::CarbonModifier::shift;
inline constexpr qint64 kCarbonOption = Platform::CarbonModifier::option;
inline constexpr qint64 kCarbonControl = Platform::CarbonModifier::control;

// The modifiers of a key event that can be part of a shortcut: Shift, Ctrl, Alt and Super. Keypad and
// layout-group state never count.
Qt::KeyboardModifiers eventModifiers(const QKeyEvent& event);
// The same filter on the keyboard's current modifier state.
Qt::KeyboardModifiers currentModifiers();

// Carbon bits of modifiers, and back; anything outside the four modifiers is dropped both ways.
qint64 carbonModifiers(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers modifiersFromCarbon(qint64 carbon);
// "⌃" Control (Super), "⌥" Option (Alt), "⇧" Shift, "⌘" Command (Ctrl), in this order.
QString modifierSymbols(Qt::KeyboardModifiers modifiers);

// What users see of a key combination: the Linux names as Qt writes them natively, "Super" for the
// Super (Meta) key, in Qt's order: "Ctrl+Shift+T", "Super+Ctrl+F", "Ctrl+Alt+R". The one description
// of keys that menus, the Shortcuts sheet, tooltips and the shortcut recorder show.
QString describeKeys(QKeyCombination keys);
// Each combination of the sequence, separated by ", "; empty for an empty sequence.
QString describeKeys(const QKeySequence& keys);
// The modifiers alone as describeKeys() writes them in front of a key, each followed by "+".
QString describeModifiers(Qt::KeyboardModifiers modifiers);

// F1 to F35.
bool isFunctionKey(int qtKey);

// What a monitor's callback decides for an event.
enum class EventDisposition { passOn, swallow };

// One monitor of the application's input events; nothing is watched until start(), and destroying
// the object stops it.
class LocalEventMonitor
{
public:
    using Callback = std::function<EventDisposition(const Platform::EventMonitor::Event&)>;

    LocalEventMonitor(unsigned kinds, Callback callback);
    ~LocalEventMonitor();
    LocalEventMonitor(const LocalEventMonitor&) = delete;
    LocalEventMonitor& operator=(const LocalEventMonitor&) = delete;

    LocalEventMonitor& start();
    void stop();
    bool isRunning() const { return m_token != 0; }

private:
    unsigned m_kinds;
    Callback m_callback;
    quint64 m_token = 0;
};

// Gives the widget keyboard focus; false when it is not on screen.
bool focus(QWidget* view);
// Takes keyboard focus away from whatever widget of the view's window holds it; false when the view is
// not on screen.
bool blur(QWidget* view);

// A modal warning (by default) with the title as its text and the message, when given, as its details.
// With a window it is modal to that window, otherwise to the application. Returns the button pressed.
int showModal(QWidget* window, const QString& title, const std::optional<QString>& message = std::nullopt,
    QMessageBox::Icon style = QMessageBox::Warning, const QIcon& icon = QIcon());

// The text shown for a string key of the shortcut library; a key without an entry comes back unchanged.
QString localized(const QString& key);

// The bytes as UTF-8 text, or none when they are not valid UTF-8.
std::optional<QString> toString(const QByteArray& data);

// A row of the label and the control with the label in front, text baselines lined up.
QWidget* formLabel(QWidget* label, QWidget* control, QWidget* parent = nullptr);

} // namespace GlobalShortcuts
