#pragma once

#include "Helpers/RawValue.h"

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
// a command without keys. The two global rows give the stored global shortcut's description ("⇧⌘T"),
// read anew at every call, or the empty string while none is stored.
QString keyEquivalent(QNKeyboardShortcuts command);
QNKeyboardShortcutCategory category(QNKeyboardShortcuts command);
