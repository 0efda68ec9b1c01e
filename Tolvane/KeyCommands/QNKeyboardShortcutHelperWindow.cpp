/*
 * Two stretches of the key walk that walkTable calls in turn, the side bar rows after the main
 * view rows and the window rows after the zoom rows. A row checks the held modifiers and the key,
 * then runs a delegate handler through callOn, which does nothing when there is no delegate. True
 * ends the walk with the key taken, even without a delegate; false lets walkTable try its later
 * rows.
 */
#include "KeyCommands/QNKeyboardShortcutHelper.h"

#include "KeyCommands/QNKeyboardShortcutHelperDelegate.h"
#include "KeyCommands/QNKeyboardShortcutHelperPrivate.h"

#include <utility>

// The rows of the key table that change what surrounds the page: the side bars beside it, full
// screen and the window's size.

using namespace KeyCommandDispatch;

bool QNKeyboardShortcutHelper::walkSideBarRows()
{
    using D = QNKeyboardShortcutHelperDelegate;
    if (isCommandOnly() && key(KeyFlag::backtick)) {
        // Clearing the side bars does not end the walk.
        callOn(m_delegate, &D::handleWindowClearSideBarOnPage);
    }
    // Tested apart from the list below, which has no row for d. The setting is part of the
    // condition, so with it off the key is not taken here.
    if (m_modifiers.command && m_modifiers.shift && m_modifiers.control && !m_modifiers.option
        && key(KeyFlag::d) && defaults.hemingwayEnabled()) {
        callOn(m_delegate, &D::handleWindowBardOnPage);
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
                callOn(m_delegate, handler);
                return true;
            }
        }
    }
    return false;
}

bool QNKeyboardShortcutHelper::walkWindowRows()
{
    using D = QNKeyboardShortcutHelperDelegate;
    if (isCommandControlCombo() && key(KeyFlag::f)) {
        callOn(m_delegate, &D::handleWindowFullScreen);
        return true;
    }
    // The Esc row in walkTable lets both Command+Esc and Command+Control+Esc pass; only the first
    // can match here, and with the setting off it goes on untaken.
    if (isCommandOnly() && key(KeyFlag::esc) && defaults.allowCmdEscToEnterFS()) {
        callOn(m_delegate, &D::handleWindowFullScreen);
        return true;
    }
    if (isCommandControlCombo()) {
        // The window keys are swallowed during onboarding too, where the size must not change.
        const bool onboarding = defaults.lastVisibleWebView() == WebViewSwitchType::onboarding;
        const std::pair<KeyFlag, void (D::*)()> sizes[] = {
            { KeyFlag::up, &D::handleWindowTaller },
            { KeyFlag::down, &D::handleWindowShorter },
            { KeyFlag::left, &D::handleWindowSlimmer },
            { KeyFlag::right, &D::handleWindowWider },
        };
        for (const auto& [k, handler] : sizes) {
            if (key(k)) {
                // The return stays outside this test, so an arrow pressed during onboarding still
                // ends the walk.
                if (!onboarding) {
                    callOn(m_delegate, handler);
                }
                return true;
            }
        }
    }
    return false;
}
