/*
 * Keeps the key state that the key table is matched against: four modifier flags and an array with
 * one flag per table key. On a key-down the dispatcher clears the array, copies the modifiers with
 * modifierKey, and later records the key with setKeyPressBool(true); keyUp takes the same route
 * with false. That order matters, since a flag left from an earlier key could match another row.
 * The combination queries at the end read only the stored modifiers, so they are right only after
 * modifierKey has run for the current event.
 */
#include "KeyCommands/QNKeyboardShortcutHelper.h"

#include "KeyCommands/QNKeyboardShortcutHelperDelegate.h"
#include "KeyCommands/QNKeyboardShortcutHelperPrivate.h"
#include "Platform/HotKeys/HotKeys.h"
#include "Platform/Log.h"

#include <QKeyEvent>

#include <cstdio>

// What the dispatcher remembers of the keys: the four modifier flags and the one key flag the key
// table gives for a key code.

namespace
{

// Meta and both Super keys share one modifier, since a keyboard may report any of them. Any key
// not listed gives NoModifier, which tells flagsOf to leave the event's modifiers alone.
Qt::KeyboardModifier modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

namespace KeyCommandDispatch
{

void debugLine(const QString& message)
{
    if (!Platform::debugOutputEnabled()) {
        return;
    }
    QByteArray line = "Q$: " + message.toUtf8();
    // Line breaks inside the message are escaped before the closing one is added, so each message
    // takes exactly one line and its own end stays a real line break.
    line.replace('\n', "\\n");
    line += '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

EventFlags flagsOf(const QKeyEvent& event)
{
    Qt::KeyboardModifiers mods = event.modifiers();
    // The event of a modifier key may still carry the state from before the change, so its own bit
    // is set on a press and cleared otherwise. Pressing Shift while Control is held thus gives
    // both, even if the event reports Control alone.
    if (const Qt::KeyboardModifier own = modifierOfKey(event.key()); own != Qt::NoModifier) {
        mods.setFlag(own, event.type() == QEvent::KeyPress);
    }
    return EventFlags { mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::MetaModifier),
        mods.testFlag(Qt::AltModifier), mods.testFlag(Qt::ShiftModifier) };
}

// Works from the key, not the typed text, because Control turns the text into a control character.
// Ctrl+C gives Key_C - Key_A = 2 and so "c", with or without Shift; a key outside A to Z gives an
// empty string.
QString letterIgnoringModifiers(const QKeyEvent& event)
{
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return QString(QChar(u'a' + (key - Qt::Key_A)));
    }
    return {};
}

} // namespace KeyCommandDispatch

using namespace KeyCommandDispatch;

std::optional<qint64> QNKeyboardShortcutHelper::keyCodeOf(const QKeyEvent& event)
{
    return Platform::HotKeys::shared().carbonKeyCodeForKeyEvent(event);
}

void QNKeyboardShortcutHelper::modifierKey(const QKeyEvent& event)
{
    // All four flags are overwritten, cleared ones included, so a modifier whose release was
    // missed is put right by the next event.
    const EventFlags flags = flagsOf(event);
    m_modifiers.command = flags.command;
    m_modifiers.control = flags.control;
    m_modifiers.shift = flags.shift;
    m_modifiers.option = flags.option;
}

void QNKeyboardShortcutHelper::keyUp(const QKeyEvent& event)
{
    const qint64 code = keyCodeOf(event).value_or(-1);
    const EventFlags flags = flagsOf(event);
    // Each modifier is cleared when its own left or right key is released, or when the event no
    // longer reports it; these four tests never set one. Releasing G with only Control held clears
    // shift, control and option and leaves command as it was.
    if (code == Code::shift || code == Code::rightShift || !flags.shift) {
        m_modifiers.shift = false;
    }
    if (code == Code::control || code == Code::rightControl || !flags.control) {
        m_modifiers.control = false;
    }
    if (code == Code::command || code == Code::rightCommand || !flags.command) {
        m_modifiers.command = false;
    }
    if (code == Code::option || code == Code::rightOption || !flags.option) {
        m_modifiers.option = false;
    }
    setKeyPressBool(false, event);
}

void QNKeyboardShortcutHelper::setKeyPressBool(bool value, const QKeyEvent& event)
{
    // A key without a code becomes -1, so it matches no case below and can only reach the modifier
    // chain at the end.
    const qint64 code = keyCodeOf(event).value_or(-1);
    const EventFlags flags = flagsOf(event);
    switch (code) {
    case Code::escape:
        keyFlag(KeyFlag::esc) = value;
        return;
    // Space has no flag, and returning here also keeps it out of the modifier chain.
    case Code::space:
        return;
    case Code::backtick:
        keyFlag(KeyFlag::backtick) = value;
        return;
    // The digit row and the keypad write the same flag, so a table row need not tell them apart.
    case Code::one:
    case Code::keypad1:
        keyFlag(KeyFlag::one) = value;
        return;
    case Code::two:
    case Code::keypad2:
        keyFlag(KeyFlag::two) = value;
        return;
    case Code::three:
    case Code::keypad3:
        keyFlag(KeyFlag::three) = value;
        return;
    case Code::four:
    case Code::keypad4:
        keyFlag(KeyFlag::four) = value;
        return;
    case Code::a:
        keyFlag(KeyFlag::a) = value;
        return;
    case Code::b:
        keyFlag(KeyFlag::b) = value;
        return;
    case Code::d:
        keyFlag(KeyFlag::d) = value;
        return;
    case Code::f:
        keyFlag(KeyFlag::f) = value;
        return;
    case Code::g:
        keyFlag(KeyFlag::g) = value;
        return;
    case Code::h:
        keyFlag(KeyFlag::h) = value;
        return;
    case Code::j:
        keyFlag(KeyFlag::j) = value;
        return;
    case Code::m:
        keyFlag(KeyFlag::m) = value;
        return;
    case Code::o:
        keyFlag(KeyFlag::o) = value;
        return;
    case Code::q:
        keyFlag(KeyFlag::q) = value;
        return;
    case Code::r:
        keyFlag(KeyFlag::r) = value;
        return;
    case Code::s:
        keyFlag(KeyFlag::s) = value;
        return;
    case Code::t:
        keyFlag(KeyFlag::t) = value;
        return;
    case Code::p:
        keyFlag(KeyFlag::p) = value;
        return;
    case Code::comma:
        keyFlag(KeyFlag::comma) = value;
        return;
    case Code::leftBracket:
        keyFlag(KeyFlag::leftBracket) = value;
        return;
    case Code::rightBracket:
        keyFlag(KeyFlag::rightBracket) = value;
        return;
    case Code::zero:
    case Code::keypad0:
        keyFlag(KeyFlag::zero) = value;
        return;
    // The unshifted = key counts as plus, so plus can be recorded without Shift.
    case Code::equal:
    case Code::keypadPlus:
        keyFlag(KeyFlag::plus) = value;
        return;
    case Code::minus:
    case Code::keypadMinus:
        keyFlag(KeyFlag::minus) = value;
        return;
    case Code::upArrow:
        keyFlag(KeyFlag::up) = value;
        return;
    case Code::downArrow:
        keyFlag(KeyFlag::down) = value;
        return;
    case Code::leftArrow:
        keyFlag(KeyFlag::left) = value;
        return;
    case Code::rightArrow:
        keyFlag(KeyFlag::right) = value;
        return;
    case Code::pageUp:
        keyFlag(KeyFlag::pgUp) = value;
        return;
    case Code::pageDown:
        keyFlag(KeyFlag::pgDn) = value;
        return;
    default:
        break;
    }
    // Return is recorded only with the hidden features on, a delegate set and the search panel
    // closed. Otherwise it falls through to the chain below, where without a modifier it records
    // nothing. The delegate is tested before it is asked.
    if ((code == Code::keypadEnter || code == Code::returnKey) && defaults.experimentalEnabled() && m_delegate
        && !m_delegate->isSearchBarOpen()) {
        keyFlag(KeyFlag::enter) = value;
        return;
    }
    // Keys of their own are done; any other key records the first modifier it comes with.
    if (code == Code::command || code == Code::rightCommand || flags.command) {
        // On a key-down modifierKey has already stored all four modifiers, so writing true here
        // changes nothing.
        m_modifiers.command = value;
    } else if (code == Code::option || code == Code::rightOption || flags.option) {
        m_modifiers.option = value;
    } else if (code == Code::control || code == Code::rightControl || flags.control) {
        m_modifiers.control = value;
    } else if (code == Code::shift || code == Code::rightShift || flags.shift) {
        m_modifiers.shift = value;
    } else if (code == Code::deleteKey) {
        // Reached only when the event carries no modifier: Shift with Backspace ends in the Shift
        // branch above, and this flag keeps its value.
        keyFlag(KeyFlag::deleteBackward) = value;
    } else if (code == Code::deleteForward) {
        keyFlag(KeyFlag::deleteForward) = value;
    }
}

// Leaves the modifiers alone; they have a reset of their own, and both are called when the
// application loses activation.
void QNKeyboardShortcutHelper::resetKeyPressBools()
{
    for (bool& k : m_keys) {
        k = false;
    }
}

void QNKeyboardShortcutHelper::resetModifierKeyBools()
{
    m_modifiers = Modifiers {};
}

// Held modifiers do not count here, only the keys of the table.
bool QNKeyboardShortcutHelper::anyKeyFlagSet() const
{
    for (bool k : m_keys) {
        if (k) {
            return true;
        }
    }
    return false;
}

// This and the next three queries test all four flags, so at most one of them is true at a time.
// Command with Shift satisfies isCommandShiftCombo but not this one, and three modifiers together
// satisfy none.
bool QNKeyboardShortcutHelper::isCommandOnly() const
{
    return m_modifiers.command && !m_modifiers.option && !m_modifiers.control && !m_modifiers.shift;
}

bool QNKeyboardShortcutHelper::isCommandShiftCombo() const
{
    return m_modifiers.command && m_modifiers.shift && !m_modifiers.option && !m_modifiers.control;
}

bool QNKeyboardShortcutHelper::isCommandOptionCombo() const
{
    return m_modifiers.command && m_modifiers.option && !m_modifiers.control && !m_modifiers.shift;
}

bool QNKeyboardShortcutHelper::isCommandControlCombo() const
{
    return m_modifiers.command && m_modifiers.control && !m_modifiers.option && !m_modifiers.shift;
}

bool QNKeyboardShortcutHelper::isEasterEggView() const
{
    // The setting is asked for at each call, so the answer does not rest on a value stored in this
    // class.
    return defaults.hemingwayEnabled() && isCommandOnly();
}

bool QNKeyboardShortcutHelper::isSideBar() const
{
    return defaults.hemingwayEnabled() && isCommandControlCombo();
}
