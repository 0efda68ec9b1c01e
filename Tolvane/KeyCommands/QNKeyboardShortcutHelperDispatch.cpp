#include "KeyCommands/QNKeyboardShortcutHelper.h"

#include "GlobalShortcuts/GlobalShortcuts.h"
#include "KeyCommands/QNKeyboardShortcutHelperPrivate.h"
#include "Platform/Dialogs.h"
#include "Platform/EventMonitor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

// The dispatch of a key event: the application-wide monitors hand each key to the dispatcher, which
// leaves a dialog and an open menu their own keys, tries the editing keys, then walks the key table.

using namespace KeyCommandDispatch;

namespace
{

// A panel closes on Esc itself (without a window manager it has no other way to be closed).
bool closesOnEsc(QWindow* window)
{
    if (window == nullptr) {
        return false;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window) {
            return widget->property(QNKeyboardShortcutHelper::kClosesOnEscProperty).toBool();
        }
    }
    return false;
}

} // namespace

QNKeyboardShortcutHelper::QNKeyboardShortcutHelper(QNKeyboardShortcutHelperDelegate* delegate,
    Platform::PopoverWindow* popover, Platform::Tray* menuBarItem, MenuHelperDelegate* menuDelegate,
    QObject* parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_menuBarItem(menuBarItem)
    , m_menuDelegate(menuDelegate)
    , m_popover(popover)
{
    resetKeyPressBools();
    resetModifierKeyBools();
    install();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
            &QNKeyboardShortcutHelper::onApplicationStateChanged);
    }
}

QNKeyboardShortcutHelper::~QNKeyboardShortcutHelper()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
    for (quint64 token : m_monitorTokens) {
        Platform::EventMonitor::remove(token);
    }
}

bool QNKeyboardShortcutHelper::eventFilter(QObject* watched, QEvent* event)
{
    // A key is offered to the focused widget (as a possible shortcut) before it is typed; an open
    // drop-down list acts on Esc or Return right then and closes.
    if (event->type() == QEvent::ShortcutOverride && popUpShown()) {
        const auto* offered = static_cast<QKeyEvent*>(event);
        m_keyTakenByPopUp = OfferedKey { offered->key(), offered->timestamp() };
    }
    return QObject::eventFilter(watched, event);
}

void QNKeyboardShortcutHelper::install()
{
    using Platform::EventMonitor;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
    // While a shortcut recorder records, every key belongs to it.
    m_monitorTokens[0] = EventMonitor::add(EventMonitor::FlagsChanged, [this](const EventMonitor::Event& e) {
        modifierKey(*static_cast<QKeyEvent*>(e.event));
        return false;
    });
    m_monitorTokens[1] = EventMonitor::add(EventMonitor::KeyDown, [this](const EventMonitor::Event& e) {
        if (GlobalShortcuts::isPaused()) {
            return false;
        }
        auto& pressed = *static_cast<QKeyEvent*>(e.event);
        const std::optional<OfferedKey> offered = std::exchange(m_keyTakenByPopUp, std::nullopt);
        // A dialog (a file chooser, an alert) answers every key typed into it itself: Esc cancels it,
        // Return accepts it even from its completion list, and no command runs behind it (Esc closed
        // the popover under an open chooser, Ctrl+S opened a second one on top).
        if (Platform::Dialogs::ownsKeysOf(e.window)) {
            return false;
        }
        // The pop-up it was offered to closed on it: the key was its own, and nothing behind the
        // pop-up acts on it as well (one Esc closes one thing).
        if (offered && offered->key == pressed.key() && offered->timestamp == pressed.timestamp()
            && !popUpShown()) {
            return true;
        }
        if (pressed.key() == Qt::Key_Escape && pressed.modifiers() == Qt::NoModifier
            && closesOnEsc(e.window)) {
            return false;
        }
        // What the key passes on goes to the window it was typed into.
        const QPointer<QWindow> previous = m_keyWindow;
        m_keyWindow = e.window;
        const bool consumed = keyDown(pressed);
        m_keyWindow = previous;
        return consumed;
    });
    m_monitorTokens[2] = EventMonitor::add(EventMonitor::KeyUp, [this](const EventMonitor::Event& e) {
        if (GlobalShortcuts::isPaused()) {
            return false;
        }
        keyUp(*static_cast<QKeyEvent*>(e.event));
        // The release goes on: a focused button or check box acts on the release of Space, and
        // swallowing it left every such control deaf to the keyboard.
        return false;
    });
}

void QNKeyboardShortcutHelper::onApplicationStateChanged(Qt::ApplicationState state)
{
    // Keys released while another program is active are never seen; forget them all now.
    if (state != Qt::ApplicationActive) {
        resetKeyPressBools();
        resetModifierKeyBools();
    }
}

void QNKeyboardShortcutHelper::hidePopover()
{
    if (m_popover) {
        m_popover->performClose();
    }
}

bool QNKeyboardShortcutHelper::keyDown(QKeyEvent& event)
{
    // The key-down is judged by itself: its own modifiers, and no key remembered from earlier, so a
    // release that was never seen cannot turn this key into another command.
    resetKeyPressBools();
    modifierKey(event);

    // An open menu has the keyboard, as a dialog does: its keys move, choose and close, an item's key
    // chooses that item, and nothing behind it acts (Backspace deleted a letter in the field under the
    // menu, Ctrl+P printed the page).
    if (statusMenuShown()) {
        return false;
    }

    if (isCutCopyPaste(event)) {
        return true;
    }
    if (isUndoRedo(event)) {
        return true;
    }
    setKeyPressBool(true, event);
    if (walkTable(event)) {
        return true;
    }
    const qint64 code = keyCodeOf(event).value_or(-1);
    // Only the key code, and only for keys held with Command, Control or Option: plain keys are text
    // (passwords and keys among it), and a key code names the character on most layouts.
    if (m_modifiers.command || m_modifiers.control || m_modifiers.option) {
        debugLine(QStringLiteral("Other key pressed %1 return false.").arg(code));
    } else {
        debugLine(QStringLiteral("Other key pressed, return false."));
    }
    return false;
}
