#include "KeyCommands/QNKeyboardShortcutHelper.h"

#include "KeyCommands/QNKeyboardShortcutHelperPrivate.h"
#include "WebView/WebEngineLoader.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QWindow>

#include <optional>

// The editing keys: cut, copy, paste, select all, undo, redo and the delete keys go to the focused
// field or page of the window the key was typed into.

namespace
{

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

} // namespace

namespace KeyCommandDispatch
{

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

QWidget* focusedPage(QWindow* window)
{
    // By class name: the browser view lives in the engine module, which this code does not link.
    for (QWidget* w = keyTarget(window); w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->inherits("QWebEngineView")) {
            return w;
        }
    }
    return nullptr;
}

bool focusIsScrollingList(QWindow* window)
{
    return qobject_cast<QScrollArea*>(keyTarget(window)) != nullptr;
}

} // namespace KeyCommandDispatch

using namespace KeyCommandDispatch;

bool QNKeyboardShortcutHelper::sendEditingAction(EditingAction action, QKeyEvent& event)
{
    return m_sendEditingAction ? m_sendEditingAction(action, event)
                               : sendToFocusedWidget(action, event, m_keyWindow);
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
