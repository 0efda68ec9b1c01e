#include "KeyCommands/QNKeyboardShortcutHelper.h"

#include "Commands/MenuHelperDelegate.h"
#include "KeyCommands/QNKeyboardShortcutHelperDelegate.h"
#include "KeyCommands/QNKeyboardShortcutHelperPrivate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWindow>

#include <optional>
#include <utility>

// The key table: which key, with which modifiers, runs which command. The rows are tried from the
// top and the first that takes the key ends the walk, so a row's place in the table matters.

using namespace KeyCommandDispatch;

bool QNKeyboardShortcutHelper::walkTable(QKeyEvent& event)
{
    QNKeyboardShortcutHelperDelegate* d = m_delegate;
    MenuHelperDelegate* menu = m_menuDelegate;
    using D = QNKeyboardShortcutHelperDelegate;
    using M = MenuHelperDelegate;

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
        // An open pop-up (a control's pop-over over the find bar or the search panel) is the innermost
        // open thing and closes itself on Esc; it sees the key only after this table, and running the
        // shell's Esc here as well closed what it stands on too.
        if (popUpShown()) {
            return false;
        }
        callOn(d, &D::handleEsc);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::q)) {
        debugLine(QStringLiteral("Quit combo pressed!"));
        callOn(menu, &M::quitClicked);
        return true;
    }
    if (isCommandShiftCombo() && key(KeyFlag::a)) {
        callOn(menu, &M::appearanceClicked);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::f)) {
        callOn(d, &D::handleWindowFindOnPage);
        return true;
    }
    const KeyFlag groups[] = { KeyFlag::one, KeyFlag::two, KeyFlag::three, KeyFlag::four };
    for (int group = 1; group <= 4; ++group) {
        if (isCommandOnly() && key(groups[group - 1])) {
            callOn(d, &D::handleSideGroupClick, group);
            return true;
        }
    }
    if (isCommandOnly() && key(KeyFlag::p)) {
        callOn(d, &D::handlePrintAction);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::s)) {
        callOn(d, &D::handleScreenCaptureAction);
        return true;
    }
    if (isCommandShiftCombo() && key(KeyFlag::s)) {
        callOn(menu, &M::stickyClicked);
        return true;
    }
    if (isCommandOptionCombo() && key(KeyFlag::t)) {
        callOn(menu, &M::toolbarClicked);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::leftBracket)) {
        callOn(d, &D::handleBack);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::rightBracket)) {
        callOn(d, &D::handleForward);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::r)) {
        callOn(menu, &M::reloadClicked);
        return true;
    }
    if (isCommandOptionCombo() && key(KeyFlag::r)) {
        callOn(d, &D::handleReloadFromOrigin);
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
                callOn(d, &D::switchWebViewsClicked, kind);
                return true;
            }
        }
    }
    if (walkSideBarRows()) {
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::zero)) {
        callOn(d, &D::handleZoomActual);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::plus)) {
        callOn(d, &D::handleZoomIn);
        return true;
    }
    if (isCommandOnly() && key(KeyFlag::minus)) {
        callOn(d, &D::handleZoomOut);
        return true;
    }
    if (walkWindowRows()) {
        return true;
    }
    if ((key(KeyFlag::pgUp) || key(KeyFlag::pgDn)) && focusIsMultiLineEditor(m_keyWindow)) {
        return false;
    }
    // A list that has the keyboard (the About panel's, when it scrolls) pages itself.
    if ((key(KeyFlag::pgUp) || key(KeyFlag::pgDn)) && focusIsScrollingList(m_keyWindow)) {
        return false;
    }
    // Return submits the main page's form only when typed into that page: in the find field it finds,
    // on a button it presses the button, in the notes it starts a new line, in a side bar's page or a
    // pop-up window it goes to that page. Submitting from there sent whatever had been half-typed into
    // the main page.
    if (key(KeyFlag::enter) && (d == nullptr || !d->isMainPage(focusedPage(m_keyWindow)))) {
        return false;
    }
    if (key(KeyFlag::pgUp)) {
        callOn(d, &D::handlePageUp);
        return true;
    }
    if (key(KeyFlag::pgDn)) {
        callOn(d, &D::handlePageDown);
        return true;
    }
    if (key(KeyFlag::enter)) {
        callOn(d, &D::handleEnter);
        return true;
    }
    if (m_modifiers.command && key(KeyFlag::comma)) {
        callOn(d, &D::handlePopOverBehaviorUpdate, std::optional<bool>(true));
        callOn(menu, &M::preferencesClicked);
        return true;
    }
    return false;
}

// Whether a pop-up stands over the page: the table leaves Esc to it, and the dispatch of a key event
// leaves an open menu every key.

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
