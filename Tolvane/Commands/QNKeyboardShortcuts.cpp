/*
 * Gives each command its title, keys and category, and turns the key text into a Qt key sequence.
 * Two constant tables hold the data: a command indexes straight into kCommands, while a search by
 * text goes through RawValueTable. The two global commands are the exception, as their keys are
 * asked of the stored GlobalShortcuts names on each call. For the others keyEquivalent supplies
 * the text and keySequenceFor adds modifiers according to the category; keyDescription and
 * withKeys build on that to make the text for display.
 */
#include "Commands/QNKeyboardShortcuts.h"

#include "GlobalShortcuts/Name.h"
#include "GlobalShortcuts/Shortcut.h"
#include "GlobalShortcuts/Utilities.h"

#include <QHash>

#include <array>

namespace
{

// The raw text serves both ways, as the result of rawValue and as what fromRawValue looks for, so
// a changed spelling is no longer found under the old one.
struct CategoryRow {
    QNKeyboardShortcutCategory category;
    const char* raw;
};

constexpr std::array kCategories {
    CategoryRow { QNKeyboardShortcutCategory::global, "Global" },
    CategoryRow { QNKeyboardShortcutCategory::misc, "Misc" },
    CategoryRow { QNKeyboardShortcutCategory::scroll, "Scroll" },
    CategoryRow { QNKeyboardShortcutCategory::sideBar, "SideBar" },
    CategoryRow { QNKeyboardShortcutCategory::view, "View" },
    CategoryRow { QNKeyboardShortcutCategory::navigation, "Navigation" },
    CategoryRow { QNKeyboardShortcutCategory::window, "Window" },
};

// The title is also the command's raw value, so rewording it changes what fromRawValue accepts. In
// keys a capital letter stands for Shift, a leading ⌥ for Alt, and an empty text for no key.
struct CommandRow {
    QNKeyboardShortcuts command;
    const char* title;
    const char* keys; // UTF-8; unused for the two global rows
    QNKeyboardShortcutCategory category;
};

using C = QNKeyboardShortcuts;
using K = QNKeyboardShortcutCategory;

// One row per command, in declaration order.
constexpr std::array kCommands {
    CommandRow { C::keyboardShortcut, "PopUp", "", K::global },
    CommandRow { C::searchBarShortcut, "SearchBar", "", K::global },
    CommandRow { C::about, "About Tolvane", "", K::misc },
    CommandRow { C::appearance, "Appearance...", "A", K::misc },
    CommandRow { C::openBrowser, "Open In Browser", "o", K::misc },
    CommandRow { C::preferencesMenu, "Toggle Menu", ",", K::misc },
    CommandRow { C::previewMenu, "Preview", "", K::misc },
    CommandRow { C::shortcuts, "Shortcuts", "", K::misc },
    CommandRow { C::toolbar, "Show Toolbar", "⌥t", K::misc },
    CommandRow { C::experimentalEnabled, "Use Experimental Scripting", "", K::misc },
    CommandRow { C::startAtLogin, "Start at Login", "", K::misc },
    CommandRow { C::stickyMenu, "Make Menu Sticky", "S", K::misc },
    CommandRow { C::quit, "Quit", "q", K::misc },
    CommandRow { C::find, "Find", "f", K::view },
    CommandRow { C::actualSize, "Actual Size", "0", K::view },
    CommandRow { C::zoomIn, "Zoom In", "+", K::view },
    CommandRow { C::zoomOut, "Zoom Out", "-", K::view },
    CommandRow { C::back, "Back", "[", K::navigation },
    CommandRow { C::forward, "Forward", "]", K::navigation },
    CommandRow { C::reload, "Reload", "r", K::navigation },
    CommandRow { C::reloadOrigin, "Reload From Origin", "⌥r", K::navigation },
    CommandRow { C::windowTaller, "Taller", "↓", K::window },
    CommandRow { C::windowShorter, "Shorter", "↑", K::window },
    CommandRow { C::windowSlimmer, "Slimmer", "→", K::window },
    CommandRow { C::windowWider, "Wider", "←", K::window },
    CommandRow { C::windowFullScreen, "Toggle Full Screen", "f", K::window },
    CommandRow { C::clearSideBars, "Clear SideBars", "`", K::window },
    CommandRow { C::scrollUp, "Scroll Up", "pgup", K::scroll },
    CommandRow { C::scrollDn, "Scroll Down", "pgdn", K::scroll },
    CommandRow { C::sideBard, "Bard", "D", K::sideBar },
    CommandRow { C::sideBitBucket, "BitBucket", "b", K::sideBar },
    CommandRow { C::sideChatGPT, "ChatGPT", "t", K::sideBar },
    CommandRow { C::sideGitLab, "GitLab", "g", K::sideBar },
    CommandRow { C::sideHemingway, "Hemingway", "h", K::sideBar },
    CommandRow { C::sideJira, "Jira", "j", K::sideBar },
};

// The rows are looked up by the command's position.
static_assert([] {
    // Runs while compiling: row i must hold the command whose value is i, or the build stops.
    // Adding a row also means raising the count below.
    for (size_t i = 0; i < kCommands.size(); ++i) {
        if (static_cast<size_t>(kCommands[i].command) != i) {
            return false;
        }
    }
    return kCommands.size() == 35;
}());

// The command must have a row in the table, as the index is not checked at run time.
const CommandRow& rowOf(QNKeyboardShortcuts command)
{
    return kCommands[static_cast<size_t>(command)];
}

QString descriptionOfStored(const GlobalShortcuts::Name& name)
{
    // With no shortcut stored the result is an empty string, which withKeys takes to mean that
    // there are no keys to show.
    const auto shortcut = name.shortcut();
    return shortcut ? shortcut->description() : QString();
}

} // namespace

QString rawValue(QNKeyboardShortcutCategory category)
{
    return RawValueTable::rawValueOf(kCategories, &CategoryRow::category, &CategoryRow::raw, category);
}

template <>
std::optional<QNKeyboardShortcutCategory> fromRawValue<QNKeyboardShortcutCategory>(const QString& raw)
{
    return RawValueTable::caseOf(kCategories, &CategoryRow::category, &CategoryRow::raw, raw);
}

template <> const std::vector<QNKeyboardShortcutCategory>& allCases<QNKeyboardShortcutCategory>()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<QNKeyboardShortcutCategory> cases
        = RawValueTable::casesOf(kCategories, &CategoryRow::category);
    return cases;
}

QString rawValue(QNKeyboardShortcuts command)
{
    return QString::fromUtf8(rowOf(command).title);
}

template <> std::optional<QNKeyboardShortcuts> fromRawValue<QNKeyboardShortcuts>(const QString& raw)
{
    return RawValueTable::caseOf(kCommands, &CommandRow::command, &CommandRow::title, raw);
}

template <> const std::vector<QNKeyboardShortcuts>& allCases<QNKeyboardShortcuts>()
{
    static const std::vector<QNKeyboardShortcuts> cases
        = RawValueTable::casesOf(kCommands, &CommandRow::command);
    return cases;
}

QString keyEquivalent(QNKeyboardShortcuts command)
{
    // The table's key text is empty for the two global rows, so they must be caught before the
    // default case.
    switch (command) {
    case QNKeyboardShortcuts::keyboardShortcut:
        return descriptionOfStored(GlobalShortcuts::Name::popUpShortcut());
    case QNKeyboardShortcuts::searchBarShortcut:
        return descriptionOfStored(GlobalShortcuts::Name::searchBarShortcut());
    default:
        return QString::fromUtf8(rowOf(command).keys);
    }
}

QNKeyboardShortcutCategory category(QNKeyboardShortcuts command)
{
    return rowOf(command).category;
}

// Works in three steps: take off the ⌥, find the Qt key, then add modifiers. For example, "⌥t" in
// misc becomes Ctrl+Alt+T, "D" in sideBar becomes Ctrl+Shift+Meta+D, and "pgup" becomes Page Up
// alone.
QKeySequence keySequenceFor(const QString& keyString, QNKeyboardShortcutCategory category)
{
    using K = QNKeyboardShortcutCategory;
    // Global keys are not written in this notation; keySequence takes them from the stored
    // shortcut instead.
    if (category == K::global) {
        return {};
    }
    QString key = keyString;
    const bool option = key.startsWith(u'⌥');
    if (option) {
        // The ⌥ sign is a single UTF-16 unit, so removing one QChar takes all of it and leaves the
        // bare key for the lookup.
        key.remove(0, 1);
    }
    static const QHash<QString, Qt::Key> named {
        { QStringLiteral("↑"), Qt::Key_Up },
        { QStringLiteral("↓"), Qt::Key_Down },
        { QStringLiteral("←"), Qt::Key_Left },
        { QStringLiteral("→"), Qt::Key_Right },
        { QStringLiteral("pgup"), Qt::Key_PageUp },
        { QStringLiteral("pgdn"), Qt::Key_PageDown },
    };
    Qt::Key qtKey = Qt::Key_unknown;
    bool letter = false;
    bool upperLetter = false;
    bool arrow = false;
    if (const auto found = named.constFind(key); found != named.constEnd()) {
        qtKey = *found;
        arrow = qtKey != Qt::Key_PageUp && qtKey != Qt::Key_PageDown;
    } else if (key.size() == 1 && key.at(0).unicode() > 0x20 && key.at(0).unicode() < 0x7f) {
        // Qt's codes of the printable ASCII keys are their upper-case characters. Zoom In's "+" is the
        // key that types "=" and "+": bound without Shift, it is written as that key, Ctrl+=.
        const QChar c = key.at(0) == u'+' ? QChar(u'=') : key.at(0);
        // The case is noted before toUpper drops it: "S" and "s" both give Qt::Key_S, and
        // upperLetter is what brings Shift back.
        letter = c.isLetter();
        upperLetter = letter && c.isUpper();
        qtKey = static_cast<Qt::Key>(c.toUpper().unicode());
    } else {
        // An empty text, a lone ⌥ or an unknown name ends here with an empty sequence, so a
        // command without keys gets no shortcut.
        return {};
    }
    // The page keys scroll by themselves.
    if (qtKey == Qt::Key_PageUp || qtKey == Qt::Key_PageDown) {
        return QKeySequence(QKeyCombination(qtKey));
    }
    Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
    if (upperLetter) {
        modifiers |= Qt::ShiftModifier;
    }
    if (option) {
        modifiers |= Qt::AltModifier;
    }
    // Meta keeps these commands apart from others on the same letter: "f" is Ctrl+F for Find in
    // view but Ctrl+Meta+F for Toggle Full Screen in window. Signs and digits do not get it, so
    // "`" in window stays Ctrl+`.
    if ((category == K::window || category == K::sideBar) && (letter || arrow)) {
        modifiers |= Qt::MetaModifier;
    }
    return QKeySequence(QKeyCombination(modifiers, qtKey));
}

QKeySequence keySequence(QNKeyboardShortcuts command)
{
    const auto stored = [](const GlobalShortcuts::Name& name) {
        const auto shortcut = name.shortcut();
        // No stored shortcut gives an empty sequence, the same result as for a command without
        // keys.
        return shortcut ? shortcut->keySequence() : QKeySequence();
    };
    switch (command) {
    case QNKeyboardShortcuts::keyboardShortcut:
        return stored(GlobalShortcuts::Name::popUpShortcut());
    case QNKeyboardShortcuts::searchBarShortcut:
        return stored(GlobalShortcuts::Name::searchBarShortcut());
    default:
        return keySequenceFor(keyEquivalent(command), category(command));
    }
}

QString keyDescription(QNKeyboardShortcuts command)
{
    // A global command shows the stored shortcut's own description; the others are described from
    // the finished sequence, so the modifiers added by category appear in the text.
    if (category(command) == QNKeyboardShortcutCategory::global) {
        return keyEquivalent(command);
    }
    return GlobalShortcuts::describeKeys(keySequence(command));
}

QString withKeys(const QString& text, QNKeyboardShortcuts command)
{
    const QString keys = keyDescription(command);
    // Without keys the text comes back unchanged, with no empty brackets. Passing both strings to
    // one arg call fills the two places in a single pass, so a "%2" inside text would not be
    // replaced.
    return keys.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, keys);
}
