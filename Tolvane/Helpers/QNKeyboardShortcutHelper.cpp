#include "Helpers/QNKeyboardShortcutHelper.h"

#include "GlobalShortcuts/GlobalShortcuts.h"
#include "Helpers/MenuHelperDelegate.h"
#include "Helpers/QNKeyboardShortcutHelperDelegate.h"
#include "Platform/EventMonitor.h"
#include "Platform/HotKeys.h"
#include "Platform/Log.h"
#include "WebView/WebEngineLoader.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

#include <cstdio>
#include <optional>

namespace
{

// Key codes of the physical keys the table names.
namespace Code
{
constexpr qint64 a = 0, s = 1, d = 2, f = 3, h = 4, g = 5, b = 11, q = 12, r = 15, t = 17;
constexpr qint64 one = 18, two = 19, three = 20, four = 21, equal = 24, minus = 27, zero = 29;
constexpr qint64 rightBracket = 30, o = 31, leftBracket = 33, p = 35, returnKey = 36, j = 38, comma = 43;
constexpr qint64 m = 46, space = 49, backtick = 50, deleteKey = 51, escape = 53;
constexpr qint64 rightCommand = 54, command = 55, shift = 56, option = 58, control = 59;
constexpr qint64 rightShift = 60, rightOption = 61, rightControl = 62;
constexpr qint64 keypadPlus = 69, keypadEnter = 76, keypadMinus = 78;
constexpr qint64 keypad0 = 82, keypad1 = 83, keypad2 = 84, keypad3 = 85, keypad4 = 86;
constexpr qint64 pageUp = 116, deleteForward = 117, pageDown = 121;
constexpr qint64 left = 123, right = 124, down = 125, up = 126;
} // namespace Code

// The dispatcher's lines carry the prefix and the message only, and like every debug line are
// written only when debug output is on. Never pass typed text.
void debugLine(const QString& message)
{
    if (!Platform::debugOutputEnabled()) {
        return;
    }
    QByteArray line = "Q$: " + message.toUtf8();
    line.replace('\n', "\\n");
    line += '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

struct EventFlags {
    bool command = false;
    bool control = false;
    bool option = false;
    bool shift = false;
};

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

// The modifiers held once the event has happened. A modifier key's own press or release counts, so
// the result does not depend on whether the platform reports the state before or after the key.
EventFlags flagsOf(const QKeyEvent& event)
{
    Qt::KeyboardModifiers mods = event.modifiers();
    if (const Qt::KeyboardModifier own = modifierOfKey(event.key()); own != Qt::NoModifier) {
        mods.setFlag(own, event.type() == QEvent::KeyPress);
    }
    return EventFlags { mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::MetaModifier),
        mods.testFlag(Qt::AltModifier), mods.testFlag(Qt::ShiftModifier) };
}

// The letter of a key whatever the modifiers, in lower case; empty for every other key. Only the
// letters of the editing commands are ever compared, so nothing else is worth reading.
QString letterIgnoringModifiers(const QKeyEvent& event)
{
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return QString(QChar(u'a' + (key - Qt::Key_A)));
    }
    return {};
}

const char* slotName(QNKeyboardShortcutHelper::EditingAction action)
{
    using A = QNKeyboardShortcutHelper::EditingAction;
    switch (action) {
    case A::cut:
        return "cut";
    case A::copy:
        return "copy";
    case A::paste:
        return "paste";
    case A::selectAll:
        return "selectAll";
    case A::undo:
        return "undo";
    case A::redo:
        return "redo";
    case A::deleteBackward:
    case A::deleteForward:
        break;
    }
    return nullptr;
}

std::optional<WebEngineApi::EditingAction> webAction(QNKeyboardShortcutHelper::EditingAction action)
{
    using A = QNKeyboardShortcutHelper::EditingAction;
    using W = WebEngineApi::EditingAction;
    switch (action) {
    case A::cut:
        return W::cut;
    case A::copy:
        return W::copy;
    case A::paste:
        return W::paste;
    case A::selectAll:
        return W::selectAll;
    case A::undo:
        return W::undo;
    case A::redo:
        return W::redo;
    case A::deleteBackward:
    case A::deleteForward:
        break;
    }
    return std::nullopt;
}

// The widget a key typed into `window` goes to: the window's own focus widget, as the window would
// deliver it. The application's focus widget need not be in that window (a page just shown in the
// popover, a panel that has not been activated yet), and a key sent there edits the wrong field.
QWidget* keyTarget(QWindow* window)
{
    if (window == nullptr) {
        window = QGuiApplication::focusWindow();
    }
    if (window == nullptr) {
        return QApplication::focusWidget();
    }
    // The widget, not the window's focus object: inside a web view that is an item of the page's
    // scene, which takes no editing action.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window) {
            return top->focusWidget() ? top->focusWidget() : top;
        }
    }
    return QApplication::focusWidget();
}

// The focused widget answers the action, or the nearest of its parents that can: a page takes the
// editing commands through its web actions, text widgets through their slots. The delete keys have
// no slot anywhere; the key itself goes to the focused widget, which deletes as it always does.
bool sendToFocusedWidget(QNKeyboardShortcutHelper::EditingAction action, QKeyEvent& event, QWindow* window)
{
    QWidget* focused = keyTarget(window);
    if (!focused) {
        return false;
    }
    const char* slot = slotName(action);
    if (!slot) {
        QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.nativeScanCode(),
            event.nativeVirtualKey(), event.nativeModifiers(), event.text(), event.isAutoRepeat(),
            event.count());
        copy.setAccepted(false);
        QCoreApplication::sendEvent(focused, &copy);
        return copy.isAccepted();
    }
    // Without a loaded engine there is no page to take the action (and none is loaded for it).
    WebEngineApi::Module* engine = WebEngineLoader::loadedModule();
    const std::optional<WebEngineApi::EditingAction> pageAction = webAction(action);
    for (QWidget* w = focused; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (engine != nullptr && pageAction && engine->triggerEditingAction(w, *pageAction)) {
            return true;
        }
        const QByteArray signature = QByteArray(slot) + "()";
        if (w->metaObject()->indexOfMethod(signature.constData()) >= 0) {
            return QMetaObject::invokeMethod(w, slot, Qt::DirectConnection);
        }
    }
    return false;
}

// Whether the keyboard is in a multi-line text editor (the notes), where Return starts a new line and
// the page keys move the caret: those keys are the editor's own, not commands for the page.
bool focusIsMultiLineEditor(QWindow* window)
{
    QWidget* focused = keyTarget(window);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focused)) {
        return !plain->isReadOnly();
    }
    if (auto* rich = qobject_cast<QTextEdit*>(focused)) {
        return !rich->isReadOnly();
    }
    return false;
}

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
    for (quint64 token : m_monitorTokens) {
        Platform::EventMonitor::remove(token);
    }
}

void QNKeyboardShortcutHelper::install()
{
    using Platform::EventMonitor;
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

std::optional<qint64> QNKeyboardShortcutHelper::keyCodeOf(const QKeyEvent& event)
{
    return Platform::HotKeyBackend::shared().carbonKeyCodeForKeyEvent(event);
}

void QNKeyboardShortcutHelper::modifierKey(const QKeyEvent& event)
{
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
    const qint64 code = keyCodeOf(event).value_or(-1);
    const EventFlags flags = flagsOf(event);
    switch (code) {
    case Code::escape:
        flag(KeyFlag::esc) = value;
        return;
    case Code::space:
        return;
    case Code::backtick:
        flag(KeyFlag::backtick) = value;
        return;
    case Code::one:
    case Code::keypad1:
        flag(KeyFlag::one) = value;
        return;
    case Code::two:
    case Code::keypad2:
        flag(KeyFlag::two) = value;
        return;
    case Code::three:
    case Code::keypad3:
        flag(KeyFlag::three) = value;
        return;
    case Code::four:
    case Code::keypad4:
        flag(KeyFlag::four) = value;
        return;
    case Code::a:
        flag(KeyFlag::a) = value;
        return;
    case Code::b:
        flag(KeyFlag::b) = value;
        return;
    case Code::d:
        flag(KeyFlag::d) = value;
        return;
    case Code::f:
        flag(KeyFlag::f) = value;
        return;
    case Code::g:
        flag(KeyFlag::g) = value;
        return;
    case Code::h:
        flag(KeyFlag::h) = value;
        return;
    case Code::j:
        flag(KeyFlag::j) = value;
        return;
    case Code::m:
        flag(KeyFlag::m) = value;
        return;
    case Code::o:
        flag(KeyFlag::o) = value;
        return;
    case Code::q:
        flag(KeyFlag::q) = value;
        return;
    case Code::r:
        flag(KeyFlag::r) = value;
        return;
    case Code::s:
        flag(KeyFlag::s) = value;
        return;
    case Code::t:
        flag(KeyFlag::t) = value;
        return;
    case Code::p:
        flag(KeyFlag::p) = value;
        return;
    case Code::comma:
        flag(KeyFlag::comma) = value;
        return;
    case Code::leftBracket:
        flag(KeyFlag::leftBracket) = value;
        return;
    case Code::rightBracket:
        flag(KeyFlag::rightBracket) = value;
        return;
    case Code::zero:
    case Code::keypad0:
        flag(KeyFlag::zero) = value;
        return;
    case Code::equal:
    case Code::keypadPlus:
        flag(KeyFlag::plus) = value;
        return;
    case Code::minus:
    case Code::keypadMinus:
        flag(KeyFlag::minus) = value;
        return;
    case Code::up:
        flag(KeyFlag::up) = value;
        return;
    case Code::down:
        flag(KeyFlag::down) = value;
        return;
    case Code::left:
        flag(KeyFlag::left) = value;
        return;
    case Code::right:
        flag(KeyFlag::right) = value;
        return;
    case Code::pageUp:
        flag(KeyFlag::pgUp) = value;
        return;
    case Code::pageDown:
        flag(KeyFlag::pgDn) = value;
        return;
    default:
        break;
    }
    if ((code == Code::keypadEnter || code == Code::returnKey) && m_defaults.experimentalEnabled()
        && m_delegate && !m_delegate->isSearchBarOpen()) {
        flag(KeyFlag::enter) = value;
        return;
    }
    // Keys of their own are done; any other key records the first modifier it comes with.
    if (code == Code::command || code == Code::rightCommand || flags.command) {
        m_modifiers.command = value;
    } else if (code == Code::option || code == Code::rightOption || flags.option) {
        m_modifiers.option = value;
    } else if (code == Code::control || code == Code::rightControl || flags.control) {
        m_modifiers.control = value;
    } else if (code == Code::shift || code == Code::rightShift || flags.shift) {
        m_modifiers.shift = value;
    } else if (code == Code::deleteKey) {
        flag(KeyFlag::deleteBackward) = value;
    } else if (code == Code::deleteForward) {
        flag(KeyFlag::deleteForward) = value;
    }
}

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

bool QNKeyboardShortcutHelper::anyKeyFlagSet() const
{
    for (bool k : m_keys) {
        if (k) {
            return true;
        }
    }
    return false;
}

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
    return m_defaults.hemingwayEnabled() && isCommandOnly();
}

bool QNKeyboardShortcutHelper::isSideBar() const
{
    return m_defaults.hemingwayEnabled() && isCommandControlCombo();
}

bool QNKeyboardShortcutHelper::sendEditingAction(EditingAction action, QKeyEvent& event)
{
    return m_sendEditingAction ? m_sendEditingAction(action, event) : sendToFocusedWidget(action, event, m_keyWindow);
}

bool QNKeyboardShortcutHelper::isCutCopyPaste(QKeyEvent& event)
{
    const qint64 code = keyCodeOf(event).value_or(-1);
    if (flagsOf(event).command || code == Code::command || code == Code::rightCommand) {
        m_modifiers.command = true;
    }
    if (!isCommandOnly()) {
        return false;
    }
    const QString letter = letterIgnoringModifiers(event);
    debugLine(QStringLiteral("checking cut, copy, paste, undo, selectAll keyCode=%1").arg(code));
    if (letter == u"x") {
        return sendEditingAction(EditingAction::cut, event);
    }
    if (letter == u"c") {
        return sendEditingAction(EditingAction::copy, event);
    }
    if (letter == u"v") {
        return sendEditingAction(EditingAction::paste, event);
    }
    if (letter == u"a") {
        debugLine(QStringLiteral("selectAll!!"));
        return sendEditingAction(EditingAction::selectAll, event);
    }
    if (letter == u"z") {
        return sendEditingAction(EditingAction::undo, event);
    }
    debugLine(QStringLiteral("ccp oops failed with keyCode=%1").arg(code));
    return false;
}

bool QNKeyboardShortcutHelper::isUndoRedo(QKeyEvent& event)
{
    const QString letter = letterIgnoringModifiers(event);
    const qint64 code = keyCodeOf(event).value_or(-1);
    const EventFlags flags = flagsOf(event);
    if (flags.command || code == Code::command || code == Code::rightCommand) {
        m_modifiers.command = true;
    }
    if (flags.shift || code == Code::shift || code == Code::rightShift) {
        m_modifiers.shift = true;
    }
    if ((isCommandOnly() || isCommandShiftCombo()) && letter == u"z") {
        return sendEditingAction(m_modifiers.shift ? EditingAction::redo : EditingAction::undo, event);
    }
    return false;
}

void QNKeyboardShortcutHelper::hidePopover()
{
    if (m_popover) {
        m_popover->performClose();
    }
}

bool QNKeyboardShortcutHelper::popUpShown() const
{
    return QApplication::activePopupWidget() != nullptr;
}

bool QNKeyboardShortcutHelper::statusMenuShown() const
{
    if (m_statusMenuShown) {
        return m_statusMenuShown();
    }
    return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
}

namespace
{

// The keys an open menu answers itself: closing, choosing and moving between items.
bool isMenuKey(const QKeyEvent& event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    switch (event.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return false;
    }
}

} // namespace

bool QNKeyboardShortcutHelper::keyDown(QKeyEvent& event)
{
    // The key-down is judged by itself: its own modifiers, and no key remembered from earlier, so a
    // release that was never seen cannot turn this key into another command.
    resetKeyPressBools();
    modifierKey(event);

    // While the status menu is open its own keys belong to it: Esc closes it, Return chooses.
    if (isMenuKey(event) && statusMenuShown()) {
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

bool QNKeyboardShortcutHelper::walkTable(QKeyEvent& event)
{
    QNKeyboardShortcutHelperDelegate* d = m_delegate;
    MenuHelperDelegate* menu = m_menuDelegate;
    auto call = [d](auto member, auto... args) {
        if (d) {
            (d->*member)(args...);
        }
    };
    auto callMenu = [menu](auto member) {
        if (menu) {
            (menu->*member)();
        }
    };
    using D = QNKeyboardShortcutHelperDelegate;
    using M = MenuHelperDelegate;
    const bool hidden = m_defaults.hemingwayEnabled();

    if (key(KeyFlag::deleteBackward)) {
        if (sendEditingAction(EditingAction::deleteBackward, event)) {
            debugLine(QStringLiteral("Delete key pressed"));
        }
        return true;
    }
    if (key(KeyFlag::deleteForward)) {
        if (sendEditingAction(EditingAction::deleteForward, event)) {
            debugLine(QStringLiteral("deleteForward key pressed"));
        }
        return true;
    }
    if (key(KeyFlag::esc) && !isCommandOnly() && !isCommandControlCombo()) {
        // An open pop-up (the status menu, a control's pop-over over the find bar or the search panel)
        // is the innermost open thing and closes itself on Esc; it sees the key only after this table,
        // and running the shell's Esc here as well closed what it stands on too.
        if (statusMenuShown() || popUpShown()) {
            return false;
        }
        call(&D::handleEsc);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::q)) {
        debugLine(QStringLiteral("Quit combo pressed!"));
        callMenu(&M::quitClicked);
        return true;
    }
    if (isCommandShiftCombo() && key(KeyFlag::a)) {
        callMenu(&M::appearanceClicked);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::f)) {
        call(&D::handleWindowFindOnPage);
        return true;
    }
    const KeyFlag groups[] = { KeyFlag::one, KeyFlag::two, KeyFlag::three, KeyFlag::four };
    for (int group = 1; group <= 4; ++group) {
        if (isCommandOnly() && key(groups[group - 1])) {
            call(&D::handleSideGroupClick, group);
            return true;
        }
    }
    if (isCommandOnly() && key(KeyFlag::p)) {
        call(&D::handlePrintAction);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::s)) {
        call(&D::handleScreenCaptureAction);
        return true;
    }
    if (isCommandShiftCombo() && key(KeyFlag::s)) {
        callMenu(&M::stickyClicked);
        return true;
    }
    if (isCommandOptionCombo() && key(KeyFlag::t)) {
        callMenu(&M::toolbarClicked);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::leftBracket)) {
        call(&D::handleBack);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::rightBracket)) {
        call(&D::handleForward);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::r)) {
        callMenu(&M::reloadClicked);
        return true;
    }
    if (isCommandOptionCombo() && key(KeyFlag::r)) {
        call(&D::handleReloadFromOrigin);
        return true;
    }
    if (isEasterEggView()) {
        const std::pair<KeyFlag, WebViewSwitchType> mainViews[] = {
            { KeyFlag::b, WebViewSwitchType::bitbucket },
            { KeyFlag::d, WebViewSwitchType::bard },
            { KeyFlag::g, WebViewSwitchType::gitlab },
            { KeyFlag::h, WebViewSwitchType::hemingway },
            { KeyFlag::j, WebViewSwitchType::jira },
            { KeyFlag::m, WebViewSwitchType::markdown },
            { KeyFlag::t, WebViewSwitchType::chatgpt },
        };
        for (const auto& [k, kind] : mainViews) {
            if (key(k)) {
                call(&D::switchWebViewsClicked, kind);
                return true;
            }
        }
    }
    if (isCommandOnly() && key(KeyFlag::backtick)) {
        // Clearing the side bars does not end the walk.
        call(&D::handleWindowClearSideBarOnPage);
    }
    if (m_modifiers.command && m_modifiers.shift && m_modifiers.control && !m_modifiers.option
        && key(KeyFlag::d) && hidden) {
        call(&D::handleWindowBardOnPage);
        return true;
    }
    if (isSideBar()) {
        const std::pair<KeyFlag, void (D::*)()> sideBars[] = {
            { KeyFlag::b, &D::handleWindowBitBucketOnPage },
            { KeyFlag::t, &D::handleWindowChatOnPage },
            { KeyFlag::g, &D::handleWindowGitLabOnPage },
            { KeyFlag::h, &D::handleWindowHemingwayOnPage },
            { KeyFlag::j, &D::handleWindowJiraOnPage },
            { KeyFlag::m, &D::handleWindowMarkdownOnPage },
        };
        for (const auto& [k, handler] : sideBars) {
            if (key(k)) {
                call(handler);
                return true;
            }
        }
    }
    if (isCommandOnly() && key(KeyFlag::zero)) {
        call(&D::handleZoomActual);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::plus)) {
        call(&D::handleZoomIn);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::minus)) {
        call(&D::handleZoomOut);
        return true;
    }
    if (isCommandControlCombo() && key(KeyFlag::f)) {
        call(&D::handleWindowFullScreen);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::esc) && m_defaults.allowCmdEscToEnterFS()) {
        call(&D::handleWindowFullScreen);
        return true;
    }
    if (isCommandControlCombo()) {
        // The window keys are swallowed during onboarding too, where the size must not change.
        const bool onboarding = m_defaults.lastVisibleWebView() == WebViewSwitchType::onboarding;
        const std::pair<KeyFlag, void (D::*)()> sizes[] = {
            { KeyFlag::up, &D::handleWindowTaller },
            { KeyFlag::down, &D::handleWindowShorter },
            { KeyFlag::left, &D::handleWindowSlimmer },
            { KeyFlag::right, &D::handleWindowWider },
        };
        for (const auto& [k, handler] : sizes) {
            if (key(k)) {
                if (!onboarding) {
                    call(handler);
                }
                return true;
            }
        }
    }
    if ((key(KeyFlag::pgUp) || key(KeyFlag::pgDn) || key(KeyFlag::enter)) && focusIsMultiLineEditor(m_keyWindow)) {
        return false;
    }
    if (key(KeyFlag::pgUp)) {
        call(&D::handlePageUp);
        return true;
    }
    if (key(KeyFlag::pgDn)) {
        call(&D::handlePageDown);
        return true;
    }
    if (key(KeyFlag::enter)) {
        call(&D::handleEnter);
        return true;
    }
    if (m_modifiers.command && key(KeyFlag::comma)) {
        if (!statusMenuShown()) {
            call(&D::handlePopOverBehaviorUpdate, std::optional<bool>(true));
            callMenu(&M::preferencesClicked);
        }
        return true;
    }
    return false;
}
