#include "Commands/TolvaneMenuBar.h"

#include "Commands/QNKeyboardShortcuts.h"
#include "UserData/UserDefaultsHelper.h"
#include "Platform/BundleInfo.h"

#include <QAction>
#include <QKeyEvent>

namespace
{

const char* const kKeyEquivalentProperty = "keyEquivalent";

// Ctrl with the key, Shift too for a capital letter, Alt for "⌥": as the key-command dispatcher binds it.
QKeySequence sequenceFor(const QString& keyEquivalent)
{
    return keySequenceFor(keyEquivalent, QNKeyboardShortcutCategory::misc);
}

QAction* separator(QObject* owner)
{
    auto* item = new QAction(owner);
    item->setSeparator(true);
    return item;
}

// The shown, enabled item of `menu` whose key is the typed one, or none.
QAction* itemForKey(const QMenu& menu, const QKeyEvent& event)
{
    const QKeySequence typed(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    for (QAction* item : menu.actions()) {
        if (!item->isSeparator() && item->isVisible() && item->isEnabled() && !item->shortcut().isEmpty()
            && item->shortcut().matches(typed) == QKeySequence::ExactMatch) {
            return item;
        }
    }
    return nullptr;
}

} // namespace

MenuHelper::MenuHelper(MenuHelperDelegate* menuDelegate)
    : m_menuDelegate(menuDelegate)
{
    m_version = new QAction(getVersionText(), &m_owner);
    m_about = makeItem(QNKeyboardShortcuts::about, &MenuHelperDelegate::aboutClicked);
    m_shortcuts = makeItem(QNKeyboardShortcuts::shortcuts, &MenuHelperDelegate::shortcutsClicked);
    m_startAtLogin = makeItem(QNKeyboardShortcuts::startAtLogin, &MenuHelperDelegate::startAtLoginClicked);
    m_sticky = makeItem(QNKeyboardShortcuts::stickyMenu, &MenuHelperDelegate::stickyClicked);
    // The plain "t" with Option and Command, not the catalogue's display text "⌥t".
    m_showToolbar = makeItem(
        rawValue(QNKeyboardShortcuts::toolbar), QStringLiteral("t"), &MenuHelperDelegate::toolbarClicked);
    m_showToolbar->setShortcut(keySequence(QNKeyboardShortcuts::toolbar));
    m_experimental
        = makeItem(QNKeyboardShortcuts::experimentalEnabled, &MenuHelperDelegate::experimentalClicked);
    m_preferences = makeItem(QNKeyboardShortcuts::preferencesMenu, &MenuHelperDelegate::preferencesClicked);
    m_appearance = makeItem(QNKeyboardShortcuts::appearance, &MenuHelperDelegate::appearanceClicked);
    m_reload = makeItem(QNKeyboardShortcuts::reload, &MenuHelperDelegate::reloadClicked);
    m_open = makeItem(QNKeyboardShortcuts::openBrowser, &MenuHelperDelegate::openClicked);
    m_quit = makeItem(QNKeyboardShortcuts::quit, &MenuHelperDelegate::quitClicked);

    for (QAction* toggle : { m_startAtLogin, m_sticky, m_showToolbar, m_experimental }) {
        toggle->setCheckable(true);
    }
    m_experimental->setEnabled(false);
    m_experimental->setChecked(false);
    m_experimental->setVisible(false);

    m_items = { m_version, separator(&m_owner), m_about, m_shortcuts, m_startAtLogin, separator(&m_owner),
        m_sticky, m_showToolbar, m_experimental, separator(&m_owner), m_preferences, m_appearance, m_reload,
        m_open, separator(&m_owner), m_quit };
    setDefaultStates();
}

MenuHelper::~MenuHelper() = default;

QAction* MenuHelper::makeItem(QNKeyboardShortcuts command, void (MenuHelperDelegate::*action)())
{
    return makeItem(rawValue(command), ::keyEquivalent(command), action);
}

QAction* MenuHelper::makeItem(
    const QString& title, const QString& keyEquivalent, void (MenuHelperDelegate::*command)())
{
    auto* item = new QAction(title, &m_owner);
    item->setProperty(kKeyEquivalentProperty, keyEquivalent);
    item->setShortcut(sequenceFor(keyEquivalent));
    // The menu is only ever popped up; its keys act while it is open, as a menu's keys do.
    item->setShortcutContext(Qt::WidgetShortcut);
    MenuHelperDelegate* target = m_menuDelegate;
    QObject::connect(item, &QAction::triggered, item, [item, target, command] {
        // Choosing a ticked item flips its tick on its own; the menu never changes a state itself, so
        // that flip is undone and the command decides.
        if (item->isCheckable()) {
            item->setChecked(!item->isChecked());
        }
        if (target != nullptr) {
            (target->*command)();
        }
    });
    return item;
}

QString MenuHelper::keyEquivalent(const QAction* item)
{
    return item == nullptr ? QString() : item->property(kKeyEquivalentProperty).toString();
}

void MenuHelper::setDefaultStates()
{
    const UserDefaultsHelper defaults;
    m_sticky->setChecked(defaults.stickyMenu());
    m_showToolbar->setChecked(defaults.showToolBar());
    m_experimental->setChecked(defaults.experimentalEnabled());
    m_startAtLogin->setChecked(defaults.startAtLogin());
    m_version->setEnabled(false);
}

QString MenuHelper::getVersionText()
{
    return versionText(Platform::BundleInfo::shortVersion(), Platform::BundleInfo::buildNumber());
}

QString MenuHelper::versionText(const QString& shortVersion, const QString& buildNumber)
{
    return shortVersion + QStringLiteral(" (") + buildNumber + QStringLiteral(")");
}

bool StatusMenu::event(QEvent* event)
{
    // Offered as a shortcut first: an item's key is kept for the menu, which chooses the item on it.
    if (event->type() == QEvent::ShortcutOverride && itemForKey(*this, *static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QMenu::event(event);
}

void StatusMenu::keyPressEvent(QKeyEvent* event)
{
    QAction* item = itemForKey(*this, *event);
    if (item == nullptr) {
        QMenu::keyPressEvent(event);
        return;
    }
    event->accept();
    // The item runs while the menu is still open, so "Toggle Menu" sees an open menu and closes it
    // rather than opening it again; whatever the item did, the menu is closed after it.
    item->trigger();
    hide();
}
