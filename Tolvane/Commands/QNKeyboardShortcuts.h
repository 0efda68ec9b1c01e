#pragma once

#include "Values/RawValue.h"

#include <QKeySequence>
#include <QString>

#include <optional>
#include <vector>

// The headings under which the application's commands are listed.
enum class QNKeyboardShortcutCategory {
    global,
    misc,
    scroll,
    sideBar,
    view,
    navigation,
    window,
};

template <> struct RawValueTraits<QNKeyboardShortcutCategory> {
    using Raw = QString;
    using Result = std::optional<QNKeyboardShortcutCategory>;
};

// The heading text ("Global", "Misc", "Scroll", "SideBar", "View", "Navigation", "Window").
QString rawValue(QNKeyboardShortcutCategory category);
// The category whose heading is exactly the text (letter case counts).
template <>
std::optional<QNKeyboardShortcutCategory> fromRawValue<QNKeyboardShortcutCategory>(const QString& raw);
template <> const std::vector<QNKeyboardShortcutCategory>& allCases<QNKeyboardShortcutCategory>();

// The application's commands as the user sees them, in the order the shortcut sheet lists them. The
// catalogue binds no key: the status menu takes its titles and key strings from here, the in-app keys
// are bound by the key-command dispatcher, and the two global rows describe the stored global shortcuts.
enum class QNKeyboardShortcuts {
    keyboardShortcut,
    searchBarShortcut,
    about,
    appearance,
    openBrowser,
    preferencesMenu,
    previewMenu,
    shortcuts,
    toolbar,
    experimentalEnabled,
    startAtLogin,
    stickyMenu,
    quit,
    find,
    actualSize,
    zoomIn,
    zoomOut,
    back,
    forward,
    reload,
    reloadOrigin,
    windowTaller,
    windowShorter,
    windowSlimmer,
    windowWider,
    windowFullScreen,
    clearSideBars,
    scrollUp,
    scrollDn,
    sideBard,
    sideBitBucket,
    sideChatGPT,
    sideGitLab,
    sideHemingway,
    sideJira,
};

template <> struct RawValueTraits<QNKeyboardShortcuts> {
    using Raw = QString;
    using Result = std::optional<QNKeyboardShortcuts>;
};

// The command's title, for example "Appearance...".
QString rawValue(QNKeyboardShortcuts command);
// The command whose title is exactly the text.
template <> std::optional<QNKeyboardShortcuts> fromRawValue<QNKeyboardShortcuts>(const QString& raw);
template <> const std::vector<QNKeyboardShortcuts>& allCases<QNKeyboardShortcuts>();

// The command's key string as a status-menu key equivalent reads it: a lower-case character is the key
// with Command, an upper-case letter the key with Shift and Command, "⌥" in front adds Option; empty for
// a command without keys. The two global rows give the stored global shortcut's description ("Ctrl+Shift+T"),
// read anew at every call, or the empty string while none is stored.
QString keyEquivalent(QNKeyboardShortcuts command);
QNKeyboardShortcutCategory category(QNKeyboardShortcuts command);

// The keys a catalogue key string stands for under a heading, as the key-command dispatcher binds
// them: Ctrl with every key but the page keys, Shift for an upper-case letter, Alt for "⌥"; under
// the window and side-bar headings letters and arrows add Super (so "f" there is Super+Ctrl+F, the
// full-screen key, not Find's Ctrl+F) while other signs keep Ctrl alone. Empty for an empty string or
// a key string of the global heading (those are descriptions already).
QKeySequence keySequenceFor(const QString& keyString, QNKeyboardShortcutCategory category);
// The keys of the command (the stored shortcut for the two global rows); empty when it has none.
QKeySequence keySequence(QNKeyboardShortcuts command);
// The command's keys as users see them ("Ctrl+Shift+A"); empty when it has none.
QString keyDescription(QNKeyboardShortcuts command);
// A text that names the command with its keys: "Appearance Setting (Ctrl+Shift+A)", or the text
// alone when the command has no keys.
QString withKeys(const QString& text, QNKeyboardShortcuts command);
