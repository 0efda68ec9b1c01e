#pragma once

#include "UserData/UserDefaultsHelper.h"
#include "Platform/PopoverWindow.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class MenuHelperDelegate;
class QKeyEvent;
class QNKeyboardShortcutHelperDelegate;
class QWindow;

namespace Platform
{
class Tray;
} // namespace Platform

// The in-app key commands. While the application is active it sees every modifier change, key-down
// and key-up before any window does, and runs the application's commands from a fixed first-match
// table of key combinations. A key-down that the table handles is swallowed, any other goes on to the
// focused page or field; every key-up goes on too (a focused button acts on the release of Space).
// A dialog (a file chooser, an alert) and an open menu keep every key typed into them, and Return
// submits the main page's form only while that page itself has the keyboard.
// Modifiers follow the desktop's convention: Command is Ctrl, Control is Super, Option is Alt.
//
// Each key-down is judged by its own key and modifiers alone, and everything remembered is forgotten
// when the application loses activation: a key released while another program was active can never
// turn a later key into a command. Typed characters never reach the debug output.
//
// Its code is spread over files that call one way only, each on the ones listed before it:
//   QNKeyboardShortcutHelper.cpp          what is remembered of the keys and the modifiers;
//   QNKeyboardShortcutHelperEditing.cpp   the editing keys, sent to the focused field or page;
//   QNKeyboardShortcutHelperWindow.cpp    the table's side-bar, full-screen and window-size rows;
//   QNKeyboardShortcutHelperTable.cpp     the key table, and whether a pop-up stands over the page;
//   QNKeyboardShortcutHelperDispatch.cpp  the monitors and the dispatch of a key event.
class QNKeyboardShortcutHelper : public QObject
{
    Q_OBJECT
public:
    // What the editing keys ask of the focused field or page.
    enum class EditingAction { cut, copy, paste, selectAll, undo, redo, deleteBackward, deleteForward };
    // Sends the action to the focused widget and answers whether one took it. The key event that
    // asked for it comes along for widgets that only act on keys.
    using EditingActionSender = std::function<bool(EditingAction, QKeyEvent&)>;

    // A top-level window with this property set to true closes itself on Esc: the dispatcher leaves
    // a plain Esc typed in it to the window instead of running its own Esc command.
    static constexpr const char* kClosesOnEscProperty = "tolvaneClosesOnEsc";

    // Installs the application-wide monitors at once; they stay until the dispatcher is destroyed.
    QNKeyboardShortcutHelper(QNKeyboardShortcutHelperDelegate* delegate, Platform::PopoverWindow* popover,
        Platform::Tray* menuBarItem, MenuHelperDelegate* menuDelegate, QObject* parent = nullptr);
    ~QNKeyboardShortcutHelper() override;

    // The settings reader, made with the dispatcher and never replaced.
    const UserDefaultsHelper defaults;

    QNKeyboardShortcutHelperDelegate* delegate() const { return m_delegate; }
    void setDelegate(QNKeyboardShortcutHelperDelegate* delegate) { m_delegate = delegate; }
    Platform::Tray* menuBarItem() const { return m_menuBarItem; }
    void setMenuBarItem(Platform::Tray* item) { m_menuBarItem = item; }
    MenuHelperDelegate* menuDelegate() const { return m_menuDelegate; }
    void setMenuDelegate(MenuHelperDelegate* delegate) { m_menuDelegate = delegate; }
    Platform::PopoverWindow* popover() const { return m_popover; }
    void setPopover(Platform::PopoverWindow* popover) { m_popover = popover; }

    // Whether the status item's menu is up. By default: a menu is the application's active pop-up.
    void setStatusMenuShownQuery(std::function<bool()> query) { m_statusMenuShown = std::move(query); }
    // By default the action goes to the focused widget of the window the key was typed into: text
    // fields and editors, or the web page.
    void setEditingActionSender(EditingActionSender sender) { m_sendEditingAction = std::move(sender); }

    // A modifier key went down or up: the four modifier flags follow the event's modifiers.
    void modifierKey(const QKeyEvent& event);
    // Runs the command of a key-down; true when the key-down is swallowed.
    bool keyDown(QKeyEvent& event);
    // Clears the flag of a released key.
    void keyUp(const QKeyEvent& event);
    // Writes the one flag the key table gives for the event's key.
    void setKeyPressBool(bool value, const QKeyEvent& event);
    void resetKeyPressBools();
    void resetModifierKeyBools();

    bool isCommandOnly() const;
    bool isCommandShiftCombo() const;
    bool isCommandOptionCombo() const;
    bool isCommandControlCombo() const;
    // Hidden features on and Command alone.
    bool isEasterEggView() const;
    // Hidden features on and Control-Command.
    bool isSideBar() const;
    // Command with X, C, V, A or Z: true when a field took the editing action.
    bool isCutCopyPaste(QKeyEvent& event);
    // Command or Shift-Command with Z: true when a field took undo or redo.
    bool isUndoRedo(QKeyEvent& event);
    void hidePopover();

    // The remembered keys, for inspection.
    bool didPressCommand() const { return m_modifiers.command; }
    bool didPressControl() const { return m_modifiers.control; }
    bool didPressOption() const { return m_modifiers.option; }
    bool didPressShift() const { return m_modifiers.shift; }
    enum class KeyFlag {
        deleteBackward,
        deleteForward,
        enter,
        esc,
        backtick,
        one,
        two,
        three,
        four,
        comma,
        a,
        b,
        d,
        f,
        g,
        h,
        j,
        m,
        o,
        p,
        q,
        r,
        s,
        t,
        leftBracket,
        rightBracket,
        zero,
        plus,
        minus,
        up,
        down,
        left,
        right,
        pgUp,
        pgDn,
        count
    };
    bool didPress(KeyFlag flag) const { return m_keys[static_cast<size_t>(flag)]; }
    bool anyKeyFlagSet() const;

    // Key codes of the dispatcher's table (the physical keys of an ANSI keyboard).
    static std::optional<qint64> keyCodeOf(const QKeyEvent& event);

protected:
    // Sees each key offered to an open pop-up before it is typed (see m_keyTakenByPopUp).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Modifiers {
        bool command = false;
        bool control = false;
        bool option = false;
        bool shift = false;
    };

    void install();
    void onApplicationStateChanged(Qt::ApplicationState state);
    // The key table, walked from the top; true when a row took the key.
    bool walkTable(QKeyEvent& event);
    // The table's side-bar rows: clearing the side bars, and showing a site beside the page.
    bool walkSideBarRows();
    // The table's full-screen and window-size rows.
    bool walkWindowRows();
    bool sendEditingAction(EditingAction action, QKeyEvent& event);
    bool statusMenuShown() const;
    // Whether any of the application's pop-ups is open (a menu or a control's pop-over).
    bool popUpShown() const;
    bool& keyFlag(KeyFlag f) { return m_keys[static_cast<size_t>(f)]; }
    bool key(KeyFlag f) const { return m_keys[static_cast<size_t>(f)]; }

    QNKeyboardShortcutHelperDelegate* m_delegate;
    Platform::Tray* m_menuBarItem;
    MenuHelperDelegate* m_menuDelegate;
    QPointer<Platform::PopoverWindow> m_popover;
    Modifiers m_modifiers;
    bool m_keys[static_cast<size_t>(KeyFlag::count)] = {};
    std::function<bool()> m_statusMenuShown;
    EditingActionSender m_sendEditingAction;
    // The window the key-down being judged was typed into (none when keyDown() is called directly).
    QPointer<QWindow> m_keyWindow;
    quint64 m_monitorTokens[3] = {};
    // A key offered to an open pop-up (a drop-down list) before it is typed: the list may close on
    // it then (Esc, Return), and the key-down that follows belongs to it, not to what is behind it.
    struct OfferedKey {
        int key;
        quint64 timestamp;
    };
    std::optional<OfferedKey> m_keyTakenByPopUp;
};
