#pragma once

#include "Commands/MenuHelperDelegate.h"

#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QString>

class QAction;
class QKeyEvent;
enum class QNKeyboardShortcuts;

// Builds the status menu's entries: titles and keys, first check marks from the settings, and every
// entry wired to a MenuHelperDelegate. The entries are made once and kept; the caller adds them to a
// menu. Without a delegate the entries list the same titles and keys but choosing one does nothing.
class MenuHelper
{
public:
    explicit MenuHelper(MenuHelperDelegate* menuDelegate);
    ~MenuHelper();

    MenuHelper(const MenuHelper&) = delete;
    MenuHelper& operator=(const MenuHelper&) = delete;

    MenuHelperDelegate* menuDelegate() const { return m_menuDelegate; }

    QAction* versionMenuItem() const { return m_version; }
    QAction* aboutMenuItem() const { return m_about; }
    QAction* showToolbarMenuItem() const { return m_showToolbar; }
    QAction* shortcutsMenuItem() const { return m_shortcuts; }
    QAction* preferencesMenuItem() const { return m_preferences; }
    QAction* appearanceMenuItem() const { return m_appearance; }
    QAction* experimentalMenuItem() const { return m_experimental; }
    QAction* startAtLoginMenuItem() const { return m_startAtLogin; }
    QAction* stickyMenuItem() const { return m_sticky; }
    QAction* reloadMenuItem() const { return m_reload; }
    QAction* openMenuItem() const { return m_open; }
    QAction* quitMenuItem() const { return m_quit; }

    // The 16 entries in menu order, separators included.
    const QList<QAction*>& menuItems() const { return m_items; }

    // The key text shown for an entry: one character, a capital letter standing for Shift and
    // Command; the empty text when the entry has no key.
    static QString keyEquivalent(const QAction* item);

    // Check marks from the settings; the version entry disabled.
    void setDefaultStates();

    // "<short version> (<build number>)".
    static QString getVersionText();
    static QString versionText(const QString& shortVersion, const QString& buildNumber);

private:
    QAction* makeItem(QNKeyboardShortcuts command, void (MenuHelperDelegate::*action)());
    QAction* makeItem(
        const QString& title, const QString& keyEquivalent, void (MenuHelperDelegate::*command)());

    MenuHelperDelegate* m_menuDelegate;
    QObject m_owner;
    QAction* m_version = nullptr;
    QAction* m_about = nullptr;
    QAction* m_showToolbar = nullptr;
    QAction* m_shortcuts = nullptr;
    QAction* m_preferences = nullptr;
    QAction* m_appearance = nullptr;
    QAction* m_experimental = nullptr;
    QAction* m_startAtLogin = nullptr;
    QAction* m_sticky = nullptr;
    QAction* m_reload = nullptr;
    QAction* m_open = nullptr;
    QAction* m_quit = nullptr;
    QList<QAction*> m_items;
};

// The status menu: while open, the keys of its items choose them, as a click on the item does, and
// the menu closes.
class StatusMenu : public QMenu
{
public:
    using QMenu::QMenu;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
